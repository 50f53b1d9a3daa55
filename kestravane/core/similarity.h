// Sequence similarity as Python's difflib.SequenceMatcher computes it.
//
// similarity_ratio(a, b) equals SequenceMatcher(None, a, b).ratio() on the
// same code points: 2*M / (len(a) + len(b)), M the number of characters in
// the matching blocks found by the longest-match recursion, 1.0 for two
// empty strings. With `autojunk` (difflib's default) characters of b that
// occur more than len(b)/100 + 1 times are "popular" when b has 200 or more
// characters: they do not start matches, exactly as in difflib.
//
// Thread-safety: pure functions.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::core {

double similarity_ratio(std::u32string_view a, std::u32string_view b, bool autojunk = true);

// M above: the number of matched characters (sum of the matching blocks).
std::size_t matching_characters(std::u32string_view a, std::u32string_view b, bool autojunk = true);

}  // namespace kestravane::core

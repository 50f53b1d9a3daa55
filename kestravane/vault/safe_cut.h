// The cut position for shortening a text without splitting a protected value
// (a surrogate that must stay whole so that it can still be restored).
//
// Thread-safety: pure function.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kestravane::vault {

// With no protected values: `max_len` (never beyond the text's length).
// Otherwise starts at `max_len` and, while some occurrence of a non-empty
// protected value starts before the cut and ends after it, moves the cut to
// that occurrence's end; all occurrences are examined again after every move.
// Positions are code points.
std::size_t safe_cut(const std::u32string& text, std::size_t max_len, const std::vector<std::u32string>& protect);

}  // namespace kestravane::vault

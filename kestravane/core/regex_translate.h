// Private to regex.cpp: translation of Python's regex dialect to PCRE2
// syntax, with the compile options the translated pattern needs and a map
// from each translated position back to the Python pattern (so that PCRE2's
// error offsets name a position the author of the rule can find).
// Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::core::regex_detail {

struct Translation {
  std::u32string pattern;            // PCRE2 syntax
  std::vector<std::size_t> origin;   // origin[i]: position in the Python pattern of pattern[i]
  std::uint32_t compile_options = 0;  // PCRE2_CASELESS / MULTILINE / DOTALL from flags and leading (?imsx)
};

// Throws PatternError (message with the position in the Python pattern).
Translation translate(std::u32string_view python_pattern, unsigned flags);

// The translated pattern with a zero-width assertion that consecutive
// alternatives of one group all begin with (\b, \B, or a lookaround holding
// no group) tested once before them: \bA|\bB becomes \b(?:A|B). The
// matches and the group numbers stay the same; PCRE2 no longer tests the
// assertion again for each alternative. Alternatives inside a lookbehind or
// a condition, and any construct it does not know, are left as written.
std::u32string factor_shared_assertions(std::u32string_view pcre2_pattern);

}  // namespace kestravane::core::regex_detail

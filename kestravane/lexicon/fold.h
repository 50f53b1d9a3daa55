// Name folding: the one definition of when two texts are the same value.
//
// Real values are searched again in later texts, compared with surrogates
// and looked for in outgoing texts. All of these compare the same way:
// Unicode NFC, white space collapsed, full case folding, matched as a whole
// word whose words may be separated by any white space. The exception: a
// single word that is also an ordinary word (a stop word, an auxiliary verb,
// a caution verb, the example surname "schmidt") is case-ambiguous and is
// compared exactly, so a surname and a common word of the same letters are
// not confused.
//
// Values in a non-Latin script get no word guards (those scripts are not
// separated the same way) and are never case-ambiguous.
//
// All functions are pure and thread-safe; the word lists are folded once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestravane::lexicon {

// The plain spelling of a small German umlaut or of ß: "ae", "oe", "ue",
// "ss"; empty for every other character. Every fold that writes umlauts
// out (learned words, place and company keys, web addresses) takes it from
// here.
constexpr std::u32string_view spelled_umlaut(char32_t c) {
  switch (c) {
    case U'\u00E4': return U"ae";
    case U'\u00F6': return U"oe";
    case U'\u00FC': return U"ue";
    case U'\u00DF': return U"ss";
    default: return {};
  }
}

// Shortest value (after trimming) that echo passes search case-insensitively,
// that supersede compares by its core, and that the leak tripwire checks.
inline constexpr std::size_t MIN_LEN = 4;

// NFC, runs of white space to one blank, trimmed, full case folding.
std::u32string norm(std::u32string_view text);
std::string norm(std::string_view utf8_text);

// True when any letter of the value is outside the Latin script (ASCII
// letters count as Latin).
bool is_non_latin(std::u32string_view value);

bool is_case_ambiguous(std::u32string_view value);

// Regex flags for finding the value: none when case-ambiguous, else ignore case.
unsigned flags(std::u32string_view value);

// Whole-word pattern (Python dialect, for core::Regex): the trimmed value's
// words escaped and joined by \s+, wrapped in (?<!\w)...(?!\w) unless the
// value is non-Latin.
std::u32string pattern(std::u32string_view value);

}  // namespace kestravane::lexicon

// What every match of a pattern needs in its subject: literal fragments of
// text, combined with "all of" and "any of", derived from the syntax tree
// (pattern_tree.h) of the pattern as PCRE2 runs it. A caller that finds the fragments absent from a text knows the
// pattern cannot match there without running it (a prefilter).
//
// Literals are compared in folded form (literal_fold): ASCII letters in
// small letters, the Kelvin sign as k, the long s as s, dotted and dotless
// i as i, and every other character above U+007F as one stand-in unit
// (kLiteralOther). Every set of characters a caseless pattern treats as one
// letter folds to one unit, so a caseless literal and a text compare by
// folding both. Where the pattern fixes the case of a character, the
// literal also holds it as written (`cased`), and the text must hold that
// exact character there.
//
// The result may say less than the pattern needs (down to "nothing"), never
// more: constructs the analysis does not follow (back references,
// conditionals, large classes, lookarounds) count as "any text".
//
// Thread-safety: pure functions.
#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "kestravane/core/regex.h"

namespace kestravane::core {

// The unit every character above U+007F folds to, except the four below.
inline constexpr char32_t kLiteralOther = 0x80;

// U+212A -> k, U+017F -> s, U+0130 and U+0131 -> i, A-Z -> a-z, other ASCII
// unchanged, anything else -> kLiteralOther.
inline char32_t literal_fold(char32_t c) {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
  if (c == 0x212A) return U'k';
  if (c == 0x017F) return U's';
  if (c == 0x0130 || c == 0x0131) return U'i';
  return kLiteralOther;
}

struct RegexLiteral {
  std::u32string folded;  // literal_fold of every character
  std::u32string cased;   // same length; 0 where any case matches, else the exact character
  bool operator<(const RegexLiteral& o) const { return folded != o.folded ? folded < o.folded : cased < o.cased; }
  bool operator==(const RegexLiteral& o) const = default;
};

struct LiteralNeed {
  enum class Kind { any, literal, all_of, any_of };
  Kind kind = Kind::any;             // any: nothing is required
  RegexLiteral literal;              // Kind::literal
  std::vector<LiteralNeed> parts;    // Kind::all_of / any_of, never empty
  bool operator==(const LiteralNeed& o) const = default;
};

// What every match of `re` needs (Kind::any when nothing can be said).
LiteralNeed literal_need(const Regex& re);

// Where a match can start: every match holds one of `literals` starting at
// most `distance` characters after the match's start. A match can then only
// start within `distance` characters before an occurrence of one of them.
struct LiteralLead {
  std::vector<RegexLiteral> literals;
  std::size_t distance = 0;
};
std::optional<LiteralLead> literal_lead(const Regex& re);

// The characters a match can begin with, for a pattern that never matches
// the empty text: ASCII characters one by one; above U+007F none, only
// characters from U+0300 up (where every decimal digit but 0-9 lies, so a
// match that begins with \d is described without taking in letters such as
// "ä"), or any.
struct FirstChars {
  enum class High : unsigned char { none, from_0300, any };
  std::bitset<128> ascii;
  High high = High::none;
  bool admits(char32_t c) const {
    if (c < 0x80) return ascii[c];
    return high == High::any || (high == High::from_0300 && c >= 0x300);
  }
  bool operator==(const FirstChars&) const = default;
};
std::optional<FirstChars> first_chars(const Regex& re);

// All three at once, from one reading of the pattern.
struct LiteralFacts {
  LiteralNeed need;
  std::optional<LiteralLead> lead;
  std::optional<FirstChars> first;  // none when the pattern may match the empty text or is not followed
};
LiteralFacts literal_facts(const Regex& re);

// True when the need holds for a text in which exactly the literals for
// which `present` answers true occur.
template <class Present>
bool need_met(const LiteralNeed& need, const Present& present) {
  switch (need.kind) {
    case LiteralNeed::Kind::any: return true;
    case LiteralNeed::Kind::literal: return present(need.literal);
    case LiteralNeed::Kind::all_of:
      for (const auto& p : need.parts)
        if (!need_met(p, present)) return false;
      return true;
    case LiteralNeed::Kind::any_of:
      for (const auto& p : need.parts)
        if (need_met(p, present)) return true;
      return false;
  }
  return true;
}

// Whether `text` holds the literal at some position (folded compare, cased
// characters exact). For tests and small checks; a prefilter over many
// literals uses an automaton instead.
bool text_has_literal(std::u32string_view text, const RegexLiteral& lit);

// Readable form for diagnostics and tests: "any", "gmbh", all(...), one(...);
// cased characters are shown in brackets.
std::string describe(const LiteralNeed& need);

}  // namespace kestravane::core

/*
 * Reduces a value to a JSON object of counts, flags and a shape string. The value is split into
 * tokens, token_shape maps each of the first eight to a class, and the remaining features come
 * from character scans and lexicon lookups on the tokens. The result carries classes and booleans
 * instead of the value's own letters.
 */
#include "kestravane/corpus/value_features.h"

#include <algorithm>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/person_patterns.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::corpus {

namespace {

using Text = std::u32string;

constexpr std::u32string_view SHAPE_STRIP = U".,;:()\"'\u201E\u201C\u201D\u00BB\u00AB";
constexpr std::u32string_view WORD_STRIP = U".,;:";

// Trimming and lower-casing come first, so "Dr." is looked up as "dr".
bool honorific(const Text& token) {
  const Text w = core::lower(core::strip(token, WORD_STRIP));
  return lexicon::HONORIFIC_WORDS().count(w) || lexicon::SALUTATION_WORDS().count(w);
}

// True when either normal form changes the character: "ü" splits into "u" and a combining mark,
// whereas "ß" has no decomposition and gives false.
bool has_decomposition(char32_t c) {
  const Text one(1, c);
  return core::nfkd(one) != one || core::nfd(one) != one;
}

}  // namespace

std::string token_shape(std::u32string_view token) {
  const Text core_text = core::strip(token, SHAPE_STRIP);
  // Must precede the digit test, since all_of is true for an empty range and would report "9".
  if (core_text.empty()) return "?";
  if (core_text == U"&") return "&";
  if (std::all_of(core_text.begin(), core_text.end(), core::is_digit)) return "9";
  if (std::any_of(core_text.begin(), core_text.end(), core::is_digit)) return "X9";
  // The whole core is tested first because an all-capitals core also starts with a capital.
  std::string shape = core::isupper(core_text) ? "XX" : core::is_upper_char(core_text.front()) ? "Xx" : "xx";
  if (core_text.find(U'-') != Text::npos) shape += "-";
  // Looks at the raw token, as the core has already lost its full stop. Tokens such as "12." have
  // returned "9" by now and get no suffix.
  if (!token.empty() && token.back() == U'.') shape += ".";
  return shape;
}

core::Json value_features(std::u32string_view value) {
  const std::vector<Text> tokens = core::split(value);
  std::string shape;
  for (std::size_t i = 0; i < tokens.size() && i < 8; ++i) shape += (i ? " " : "") + token_shape(tokens[i]);
  auto contains = [&](char32_t c) { return value.find(c) != std::u32string_view::npos; };
  bool diacritic = false, non_latin = false;
  for (char32_t c : value) {
    // Skipping non-letters keeps signs with high code points, such as curly quotes, from setting
    // non_latin.
    if (!core::is_alpha(c)) continue;
    diacritic |= has_decomposition(c);
    // Letters up to code point 591 count as Latin; "Я" (1071) sets the flag.
    non_latin |= c > 591;
  }
  const bool particle = std::any_of(tokens.begin(), tokens.end(),
                                    [](const Text& t) { return engine::patterns::is_name_particle(core::lower(t)); });
  bool first_known = false;
  // The first token that is no honorific decides alone: "Dr. Hans Weber" tests "Hans". With
  // honorifics only, the flag stays false.
  for (const auto& t : tokens) {
    if (honorific(t)) continue;
    first_known = lexicon::is_known_first_name(core::strip(t, WORD_STRIP));
    break;
  }
  core::Json f = core::Json::object();
  // Counts every token, including those beyond the eighth that the shape omits.
  f["token_count"] = tokens.size();
  f["char_len"] = value.size();
  f["shape"] = shape;
  f["has_digit"] = std::any_of(value.begin(), value.end(), core::is_digit);
  f["has_ampersand"] = contains(U'&');
  f["has_hyphen"] = contains(U'-');
  f["has_dot"] = contains(U'.');
  f["has_diacritic"] = diacritic;
  f["non_latin"] = non_latin;
  f["has_particle"] = particle;
  // The emptiness checks here and below guard front() and back(), which are undefined on an empty
  // vector.
  f["starts_with_honorific"] = !tokens.empty() && honorific(tokens.front());
  f["first_core_is_known_first_name"] = first_known;
  f["last_looks_like_verb"] = !tokens.empty() && lexicon::looks_like_verb_form(tokens.back());
  f["last_is_ambiguous_surname"] = !tokens.empty() && lexicon::is_ambiguous_surname(tokens.back());
  return f;
}

}  // namespace kestravane::corpus

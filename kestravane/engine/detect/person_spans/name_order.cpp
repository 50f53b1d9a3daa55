/*
 * Tests a pair of words step by step and gives false at the first step that fails: the text's
 * language, the word before the pair, the letters of both words, then the lexicon's lists. The
 * language is no argument but is read from the lexicon, so the answer for the same pair changes
 * with it.
 */
#include "kestravane/engine/detect/person_spans/name_order.h"

#include <string>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine::person_spans {

namespace {

// Whether the word right before the end of `before` (blanks skipped, on the
// same line) is written in capital letters only.
bool capitals_word_ends(std::u32string_view before) {
  std::size_t e = before.size();
  while (e > 0 && (before[e - 1] == U' ' || before[e - 1] == U'\t')) --e;
  std::size_t b = e;
  while (b > 0 && !core::is_space(before[b - 1])) --b;
  std::size_t letters = 0;
  for (std::size_t i = b; i < e; ++i) {
    const char32_t c = before[i];
    if (core::is_digit(c)) return false;
    if (core::is_alpha(c)) {
      if (!core::is_upper_char(c)) return false;
      ++letters;
    }
  }
  // With nothing or a line break before the surname the count stays 0 and the pair is not held
  // back; a lone capital gives 1 and does not hold it back either.
  return letters >= 2;
}

}  // namespace

bool surname_in_capitals_before_given(std::u32string_view surname, std::u32string_view given,
                                      std::u32string_view before) {
  if (lexicon::dictionary_language() != "fr") return false;
  if (capitals_word_ends(before)) return false;
  if (surname.size() < 2 || given.size() < 2) return false;
  std::size_t letters = 0;
  for (char32_t c : surname) {
    if (c == U'-' || c == U'\'') continue;
    if (!core::is_alpha(c) || !core::is_upper_char(c)) return false;
    ++letters;
  }
  // Hyphens and apostrophes were not counted: "D'" passes the size test above but stops here with
  // 1.
  if (letters < 2) return false;
  if (!core::is_upper_char(given.front())) return false;
  bool small = false;
  for (char32_t c : given) {
    if (c == U'-') continue;
    if (!core::is_alpha(c)) return false;
    if (!core::is_upper_char(c)) small = true;
  }
  if (!small) return false;
  if (persons::is_title_token(surname) || lexicon::is_known_first_name(surname)) return false;
  return lexicon::is_known_first_name(given);
}

}  // namespace kestravane::engine::person_spans

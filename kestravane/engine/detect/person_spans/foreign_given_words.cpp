/*
 * Decides from the text's own spelling whether a capitalised word is a name or plain vocabulary.
 * Tests of the word's shape and the lexicon come first, then two scans of the text: one must find
 * the small form, the other rejects on the first capital its position does not explain.
 */
#include "kestravane/engine/detect/person_spans/foreign_given_words.h"

#include <string>

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine::person_spans {
namespace {

using View = std::u32string_view;

bool whole_word(View text, std::size_t at, std::size_t e) {
  return (at == 0 || !core::is_word_char(text[at - 1])) && (e == text.size() || !core::is_word_char(text[e]));
}

// True when only blanks, bullets, list marks or an opening question or
// exclamation mark stand between the line's start and `at`, or the word
// follows a sentence's end.
bool opens_line_or_sentence(View text, std::size_t at) {
  std::size_t i = at;
  while (i > 0) {
    const char32_t c = text[i - 1];
    if (c == U'\n') return true;
    if (core::is_alpha(c) || core::is_digit(c)) return false;
    // The mark counts only with something between it and the word: in "fin. Hacer" the scan has
    // stepped over the blank, so i < at holds; in "fin.Hacer" i still equals at.
    if (c == U'.' || c == U'!' || c == U'?') return i < at;
    --i;
  }
  return true;
}

}  // namespace

bool foreign_given_name_as_word(View text, View value) {
  if (value.size() < 3 || !core::is_upper_char(value.front())) return false;
  for (char32_t c : value.substr(1))
    if (!core::is_lower_char(c)) return false;
  const std::string lang = lexicon::dictionary_language();
  if (lang.empty() || lang == "tr" || !lexicon::is_tr_first_name(value)) return false;
  const std::u32string small = core::lower(value);
  if (!lexicon::dictionary_has(lang, small)) return false;
  bool small_seen = false;
  for (std::size_t at = text.find(small); at != View::npos; at = text.find(small, at + 1))
    small_seen = small_seen || whole_word(text, at, at + small.size());
  if (!small_seen) return false;
  std::size_t seen = 0;
  for (std::size_t at = text.find(value); at != View::npos; at = text.find(value, at + 1)) {
    if (!whole_word(text, at, at + value.size())) continue;
    if (!opens_line_or_sentence(text, at)) return false;
    ++seen;
  }
  // A value found nowhere as a whole word gives no evidence, so zero places must not pass as
  // "every place".
  return seen > 0;
}

}  // namespace kestravane::engine::person_spans

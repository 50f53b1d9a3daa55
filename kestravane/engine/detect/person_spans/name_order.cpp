#include "kestravane/engine/detect/person_spans/name_order.h"

#include <string>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine::person_spans {

bool surname_in_capitals_before_given(std::u32string_view surname, std::u32string_view given) {
  if (lexicon::dictionary_language() != "fr") return false;
  if (surname.size() < 2 || given.size() < 2) return false;
  std::size_t letters = 0;
  for (char32_t c : surname) {
    if (c == U'-' || c == U'\'') continue;
    if (!core::is_alpha(c) || !core::is_upper_char(c)) return false;
    ++letters;
  }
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

#include "kestravane/engine/detect/addresses/course_numbers.h"

#include "kestravane/core/unicode.h"

#include <array>
#include <string>

namespace kestravane::engine::addresses {

namespace {

bool blank_or_label(char32_t c) { return c == U' ' || c == U'\t' || c == U':' || c == U'\u00A0'; }

bool ends_with(std::u32string_view word, std::u32string_view tail) {
  return word.size() >= tail.size() && word.substr(word.size() - tail.size()) == tail;
}

}  // namespace

bool course_word_before(std::u32string_view text, std::size_t start) {
  std::size_t e = start;
  while (e > 0 && blank_or_label(text[e - 1])) --e;
  // "Nr." or "No." between the word and the digits ("Modul Nr. 07-202").
  std::size_t b = e;
  while (b > 0 && (core::is_alpha(text[b - 1]) || text[b - 1] == U'.' || text[b - 1] == U'-')) --b;
  std::u32string word = core::casefold(text.substr(b, e - b));
  if (word == U"nr." || word == U"no." || word == U"nr" || word == U"n°") {
    e = b;
    while (e > 0 && blank_or_label(text[e - 1])) --e;
    b = e;
    while (b > 0 && (core::is_alpha(text[b - 1]) || text[b - 1] == U'-')) --b;
    word = core::casefold(text.substr(b, e - b));
  }
  while (!word.empty() && (word.back() == U'.' || word.back() == U'-')) word.pop_back();
  if (word.size() < 4) return false;
  // The tail of the word names the thing: German compounds ("Modulprüfung",
  // "Pflichtmodul", "Abschlussklausur", "Lehrveranstaltung"), the English,
  // French and Spanish words of a catalogue.
  static constexpr std::array<std::u32string_view, 14> kTails = {
      U"modul",   U"modulprüfung", U"prüfung",    U"klausur", U"kurs",     U"veranstaltung", U"module",
      U"course",  U"cours",        U"épreuve",    U"asignatura", U"módulo", U"curso",        U"lehrveranstaltung"};
  for (std::u32string_view tail : kTails)
    if (ends_with(word, tail)) return true;
  return false;
}

}  // namespace kestravane::engine::addresses

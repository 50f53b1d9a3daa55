/*
 * Tells a street address from a date by what stands left of the number: one blank is checked
 * first, then a regex for the street word.
 */
#include "kestravane/engine/detect/dates/house_numbers.h"

#include <algorithm>

#include "kestravane/core/regex.h"

namespace kestravane::engine::dates {

bool street_word_before(std::u32string_view text, std::size_t start) {
  if (start == 0 || start > text.size()) return false;
  // A blank before the number first: the cheap test for most dates.
  const char32_t blank = text[start - 1];
  if (blank != U' ' && blank != U'\t' && blank != U'\u00A0') return false;
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w-])[A-ZÄÖÜ][\w-]{0,30}(?:stra(?:ß|ss)e|str\.|gasse|platz|weg|allee|ring|damm|ufer|zeile|steig|)~"
      UR"~(kai|graben|g(?:ü|ue)rtel|l(?:ä|ae)nde)[ \t\u00A0]+\Z)~"));
  // The view ends at `start`, so `\Z` ties the word to the number: "Hauptplatz 7/2/11" with start
  // 11 gives "Hauptplatz ".
  const std::size_t from = start > 48 ? start - 48 : 0;
  return re->search(text.substr(from, start - from)).has_value();
}

}  // namespace kestravane::engine::dates

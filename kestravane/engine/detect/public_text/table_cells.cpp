/*
 * Tells whether a span crosses tab-separated cells, and whether a value is two consecutive years.
 * The currency test first needs the cell test to hold; the year test parses digits only once they
 * are checked.
 */
#include "kestravane/engine/detect/public_text/table_cells.h"

#include <algorithm>

namespace kestravane::engine {
namespace {

bool all_digits(std::u32string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; });
}

// Expects digits only; season_years passes at most four, so the int cannot overflow.
int number_of(std::u32string_view s) {
  int n = 0;
  for (char32_t c : s) n = n * 10 + static_cast<int>(c - U'0');
  return n;
}

}  // namespace

bool joins_table_cells(std::u32string_view text, std::size_t start, std::size_t end) {
  if (start >= end || end > text.size()) return false;
  if (text.substr(start, end - start).find(U'\t') == std::u32string_view::npos) return false;
  const std::size_t nl = text.rfind(U'\n', start);
  const std::size_t from = nl == std::u32string_view::npos ? 0 : nl + 1;
  // Searching from the span's end keeps the whole span inside the counted range, even if it
  // crosses a line break.
  std::size_t to = text.find(U'\n', end);
  if (to == std::u32string_view::npos) to = text.size();
  const auto line = text.substr(from, to - from);
  return std::count(line.begin(), line.end(), U'\t') >= 2;
}

bool currency_leads_next_cell(std::u32string_view text, std::size_t start, std::size_t end) {
  if (!joins_table_cells(text, start, end)) return false;
  std::size_t p = end;
  while (p < text.size() && (text[p] == U' ' || text[p] == U'\u00A0')) ++p;
  return p < text.size() && text[p] >= U'0' && text[p] <= U'9';
}

bool season_years(std::u32string_view value) {
  const std::size_t sep = value.find_first_of(U"/-");
  // Also rejects a missing separator, so substr(5) below stays in range.
  if (sep != 4) return false;
  const auto first = value.substr(0, 4);
  const auto second = value.substr(5);
  if (!all_digits(first) || !all_digits(second) || (second.size() != 2 && second.size() != 4)) return false;
  const int year = number_of(first);
  if (year < 1900 || year > 2099) return false;
  const int next = number_of(second);
  // The modulo handles the century: "1999/00" gives 2000 % 100 = 0, which matches "00".
  return second.size() == 2 ? next == (year + 1) % 100 : next == year + 1;
}

}  // namespace kestravane::engine

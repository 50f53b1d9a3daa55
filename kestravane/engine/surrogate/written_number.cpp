/*
 * Reads a number in two passes: the digit groups and the separators between them are collected
 * first, and only then is it decided whether the last separator opens decimals, since that depends
 * on those before it. The result carries the separators to write_like, which lays out other digits
 * in the same notation. Neither function keeps state between calls.
 */
#include "kestravane/engine/surrogate/written_number.h"

#include <vector>

namespace kestravane::engine {
namespace {

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Blanks that group thousands: space, no-break space, thin and narrow
// no-break spaces.
bool is_blank_sep(char32_t c) { return c == U' ' || c == U'\u00A0' || c == U'\u2009' || c == U'\u202F'; }

bool is_sep(char32_t c) { return c == U'.' || c == U',' || c == U'\'' || c == U'\u2019' || is_blank_sep(c); }

// Only "." and "," can open decimals.
bool can_be_decimal(char32_t c) { return c == U'.' || c == U','; }

std::size_t digits_from(std::u32string_view text, std::size_t p) {
  std::size_t q = p;
  while (q < text.size() && is_ascii_digit(text[q])) ++q;
  return q - p;
}

}  // namespace

std::optional<WrittenNumber> read_written_number(std::u32string_view text) {
  std::size_t start = 0;
  while (start < text.size() && !is_ascii_digit(text[start])) ++start;
  if (start == text.size()) return std::nullopt;

  // Digit groups and the separator before each group after the first.
  std::vector<std::u32string_view> groups;
  std::vector<char32_t> seps;
  std::size_t p = start;
  std::size_t n = digits_from(text, p);
  groups.push_back(text.substr(p, n));
  p += n;
  // A separator counts only with a digit right behind it, so the full stop in "Total 12." stays
  // outside the number.
  while (p + 1 < text.size() && is_sep(text[p]) && is_ascii_digit(text[p + 1])) {
    const std::size_t len = digits_from(text, p + 1);
    // A blank only joins a following group of exactly three digits; "2 x 500"
    // and "Art. 3 500" stay apart.
    if (is_blank_sep(text[p]) && len != 3) break;
    seps.push_back(text[p]);
    groups.push_back(text.substr(p + 1, len));
    p += 1 + len;
  }

  WrittenNumber w;
  w.start = start;
  w.end = p;
  bool last_is_decimal = false;
  if (!seps.empty()) {
    const char32_t last = seps.back();
    if (can_be_decimal(last)) {
      bool other_before = false;
      bool same_before = false;
      for (std::size_t i = 0; i + 1 < seps.size(); ++i) (seps[i] == last ? same_before : other_before) = true;
      if (other_before) {
        last_is_decimal = true;
      } else if (!same_before) {
        // A lone separator: "89,90" has two digits behind it and "0.500" a lone 0 in front, so
        // both open decimals, while "1.500" gives the whole part 1500. A repeated one, as in
        // "1.234.567", only groups.
        last_is_decimal = groups.back().size() != 3 || groups.front() == U"0";
      }
    }
  }
  const std::size_t whole_groups = last_is_decimal ? groups.size() - 1 : groups.size();
  for (std::size_t i = 0; i < whole_groups; ++i) w.whole += groups[i];
  if (last_is_decimal) {
    w.fraction = groups.back();
    w.decimal_sep = seps.back();
  }
  if (whole_groups > 1) w.group_sep = seps.front();
  return w;
}

std::u32string write_like(const WrittenNumber& like, std::u32string_view whole, std::u32string_view fraction) {
  std::u32string out;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // Counts from the right: in "1234567" separators go before index 1 (6 digits left) and index 4
    // (3 left).
    if (like.group_sep && i > 0 && (whole.size() - i) % 3 == 0) out += like.group_sep;
    out += whole[i];
  }
  if (!fraction.empty()) {
    // Without decimals in `like` there is no separator to copy, so a comma is used.
    out += like.decimal_sep ? like.decimal_sep : U',';
    out += fraction;
  }
  return out;
}

}  // namespace kestravane::engine

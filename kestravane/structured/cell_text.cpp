/*
 * Character-level tests and edits on single cells. The Unicode tests in core decide what counts as
 * a space, letter or digit, while the ASCII helpers compare ranges directly and so reject digits
 * and letters of other scripts.
 */
#include "kestravane/structured/cell_text.h"

#include <algorithm>

#include "kestravane/core/unicode.h"

namespace kestravane::structured {

bool is_blank(TextView s) {
  return std::all_of(s.begin(), s.end(), [](char32_t c) { return core::is_space(c); });
}

// The cell "  ab " with "X" becomes "  X ". The backward scan stops at `b`, so in a blank cell
// both ends meet and the new text follows all of the blanks.
Text replace_trimmed(TextView cell, TextView trimmed_new) {
  std::size_t b = 0;
  while (b < cell.size() && core::is_space(cell[b])) ++b;
  std::size_t e = cell.size();
  while (e > b && core::is_space(cell[e - 1])) --e;
  Text out(cell.substr(0, b));
  out += trimmed_new;
  out += cell.substr(e);
  return out;
}

std::vector<Text> letter_words(TextView s) {
  std::vector<Text> out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (!core::is_alpha(s[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < s.size() && core::is_alpha(s[j])) ++j;
    // "Am Markt 12" yields only "markt": "Am" is too short and digits end a run.
    if (j - i >= 4) out.push_back(core::lower(s.substr(i, j - i)));
    i = j;
  }
  return out;
}

std::unordered_set<Text> letter_word_set(TextView s) {
  auto words = letter_words(s);
  return {words.begin(), words.end()};
}

// Agrees with a non-empty `letter_words`, but builds no strings and stops at the fourth letter in
// a row.
bool has_letter_word(TextView s) {
  std::size_t run = 0;
  for (char32_t c : s) {
    run = core::is_alpha(c) ? run + 1 : 0;
    if (run >= 4) return true;
  }
  return false;
}

std::string extra_column_name(std::size_t index) { return "Spalte " + std::to_string(index + 1); }

bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool all_ascii_digits(TextView s) { return !s.empty() && std::all_of(s.begin(), s.end(), is_ascii_digit); }

bool has_ascii_digit(TextView s) { return std::any_of(s.begin(), s.end(), is_ascii_digit); }

bool has_digit(TextView s) {
  return std::any_of(s.begin(), s.end(), [](char32_t c) { return core::is_digit(c); });
}

}  // namespace kestravane::structured

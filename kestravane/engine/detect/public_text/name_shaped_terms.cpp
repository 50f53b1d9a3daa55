#include "kestravane/engine/detect/public_text/name_shaped_terms.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine {

namespace {

// Short forms of the months in German, English, French and Spanish. "Mai"
// and "May" are the whole month, no short form, and often stand beside a
// name in a letter ("Jan zahlt im Mai"), so they do not count; nor do the
// short forms that are everyday words ("set", "ago", "mar").
bool month_short_form(std::u32string_view word) {
  static const std::unordered_set<std::u32string> forms = {
      U"jan", U"feb", U"fév", U"fev", U"ene", U"mär", U"apr", U"avr", U"abr", U"jun", U"juin", U"jul", U"juil",
      U"aug", U"aoû", U"sep", U"sept", U"okt", U"oct", U"nov", U"dez", U"dec", U"déc", U"dic"};
  return forms.count(core::lower(word)) != 0;
}

bool month_word_before(std::u32string_view line_before) {
  const std::u32string low = core::lower(line_before);
  for (const char32_t* w : {U"monat", U"month", U"mois", U"mes "})
    if (low.find(w) != std::u32string::npos) return true;
  return false;
}

// The word stands in a web or mail address ("pagesperso-orange.fr/
// sebastien.godard/", "www.juergen-ernst.de"): a person's name there is
// the person's own address, which the address rows judge.
bool in_web_address(std::u32string_view text, std::size_t at) {
  std::size_t b = at, e = at;
  while (b > 0 && !core::is_space(text[b - 1])) --b;
  while (e < text.size() && !core::is_space(text[e])) ++e;
  const std::u32string_view token = text.substr(b, e - b);
  return token.find(U"://") != std::u32string_view::npos || token.find(U"www.") != std::u32string_view::npos ||
         token.find(U'@') != std::u32string_view::npos;
}

}  // namespace

bool file_extension_follows(std::u32string_view text, std::size_t end) {
  if (end + 1 >= text.size() || text[end] != U'.') return false;
  std::size_t i = end + 1;
  const char32_t first = text[i];
  if (!((first >= U'a' && first <= U'z') || (first >= U'0' && first <= U'9'))) return false;
  while (i < text.size() && ((text[i] >= U'a' && text[i] <= U'z') || (text[i] >= U'0' && text[i] <= U'9'))) ++i;
  // An extension is short or holds a digit ("bz2", "conf", "mp3"); a longer
  // word after the dot is rather the second half of "vorname.nachname".
  const std::size_t length = i - end - 1;
  const bool digit = std::any_of(text.begin() + end + 1, text.begin() + i, [](char32_t c) { return core::is_digit(c); });
  if (length > 4 && !digit) return false;
  if (i < text.size() && (core::is_alpha(text[i]) || core::is_digit(text[i]) || text[i] == U'@')) return false;
  return !in_web_address(text, end);
}

bool manual_section_follows(std::u32string_view text, std::size_t end) {
  if (end + 2 >= text.size() || text[end] != U'(' || !(text[end + 1] >= U'1' && text[end + 1] <= U'9')) return false;
  std::size_t i = end + 2;
  while (i < text.size() && i < end + 6 && text[i] >= U'a' && text[i] <= U'z') ++i;
  return i < text.size() && text[i] == U')';
}

bool hyphen_joined_small_word(std::u32string_view text, std::size_t start, std::size_t end) {
  if (end <= start || end > text.size()) return false;
  for (std::size_t i = start; i < end; ++i)
    if (!core::is_lower_char(text[i])) return false;
  if (in_web_address(text, start)) return false;
  // The small word beside the hyphen, read as a given name with a capital.
  const auto no_given_name = [](std::u32string_view word) {
    if (word.empty()) return false;
    for (const char32_t c : word)
      if (!core::is_lower_char(c)) return false;
    std::u32string cap(word);
    cap[0] = core::upper(word.substr(0, 1)).front();
    return !lexicon::is_known_first_name(cap);
  };
  if (start >= 2 && text[start - 1] == U'-') {
    std::size_t b = start - 1;
    while (b > 0 && core::is_alpha(text[b - 1])) --b;
    if (no_given_name(text.substr(b, start - 1 - b))) return true;
  }
  if (end + 1 < text.size() && text[end] == U'-') {
    std::size_t e = end + 1;
    while (e < text.size() && core::is_alpha(text[e])) ++e;
    if (no_given_name(text.substr(end + 1, e - end - 1))) return true;
  }
  return false;
}

bool setting_key_sign_follows(std::u32string_view text, std::size_t end) {
  return end < text.size() && text[end] == U'=';
}

bool month_short_form_in_line(std::u32string_view text, std::size_t start, std::size_t end) {
  if (end <= start || end > text.size()) return false;
  // The value may carry small words after the short form ("Jan bis"), no
  // other capitalised word.
  std::size_t word_end = start;
  while (word_end < end && core::is_alpha(text[word_end])) ++word_end;
  for (std::size_t i = word_end; i < end; ++i)
    if (core::is_upper_char(text[i])) return false;
  end = word_end;
  if (end - start != 3) return false;
  if (!month_short_form(text.substr(start, end - start))) return false;
  const std::size_t line_start = [&] {
    const std::size_t nl = text.rfind(U'\n', start);
    return nl == std::u32string_view::npos ? 0 : nl + 1;
  }();
  const std::size_t line_end = std::min(text.find(U'\n', end), text.size());
  if (month_word_before(text.substr(line_start, start - line_start))) return true;
  // Another short form as a word of its own on the line.
  for (std::size_t i = line_start; i < line_end;) {
    if (!core::is_alpha(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < line_end && core::is_alpha(text[j])) ++j;
    if (i != start && (j - i == 3 || j - i == 4) && month_short_form(text.substr(i, j - i)) &&
        core::lower(text.substr(i, j - i)) != core::lower(text.substr(start, end - start)))
      return true;
    i = j;
  }
  return false;
}

}  // namespace kestravane::engine

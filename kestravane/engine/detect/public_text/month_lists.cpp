/*
 * Decides whether a month word is used as a month by looking at its neighbours in the text. Each
 * standalone occurrence is checked first to the right, then to the left, for one joining mark or
 * word with another month word beyond it. A single occurrence without such a neighbour settles the
 * answer as false, because there the word may be a person's name.
 */
#include "kestravane/engine/detect/public_text/month_lists.h"

#include <set>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/date_names.h"

namespace kestravane::engine {
namespace {

bool month_word(std::u32string_view word) {
  // Also turns away the empty word that word_before and word_after return when no letter stands at
  // the place they read.
  if (word.size() < 3) return false;
  const std::u32string w = core::lower(word);
  static const std::set<std::u32string> short_forms = {U"jan", U"feb", U"mar", U"apr", U"jun", U"jul",  U"aug",
                                                       U"sep", U"sept", U"oct", U"okt", U"nov", U"dec", U"dez"};
  return short_forms.count(w) != 0 || month_parse().count(w) != 0;
}

bool letter(char32_t c) { return core::is_alpha(c); }

// The word that ends right before `pos` (blanks and one full stop skipped).
std::u32string_view word_before(std::u32string_view text, std::size_t pos) {
  std::size_t e = pos;
  while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\t')) --e;
  std::size_t s = e;
  while (s > 0 && letter(text[s - 1])) --s;
  return text.substr(s, e - s);
}

// The word that starts right after `pos` (blanks skipped).
std::u32string_view word_after(std::u32string_view text, std::size_t pos) {
  std::size_t s = pos;
  while (s < text.size() && (text[s] == U' ' || text[s] == U'\t')) ++s;
  std::size_t e = s;
  while (e < text.size() && letter(text[e])) ++e;
  return text.substr(s, e - s);
}

bool joining_word(std::u32string_view w) {
  static const std::set<std::u32string> words = {U"and", U"or",  U"to", U"und", U"oder", U"bis", U"y",  U"o",
                                                 U"a",   U"et",  U"ou", U"au", U"ve",   U"ile", U"ila", U"e"};
  return words.count(core::lower(w)) != 0;
}

bool joining_mark(char32_t c) { return c == U',' || c == U'/' || c == U'-' || c == U'–' || c == U'&'; }

// True when a month word stands after the word that ends at `end`, joined
// to it.
bool month_follows(std::u32string_view text, std::size_t end) {
  std::size_t p = end;
  if (p < text.size() && text[p] == U'.') ++p;
  while (p < text.size() && (text[p] == U' ' || text[p] == U'\t')) ++p;
  // A mark decides alone, with no joining word read after it: "Juli/August" passes, while in
  // "July, and August" the word after the comma is "and", so July fails on this side.
  if (p < text.size() && joining_mark(text[p])) return month_word(word_after(text, p + 1));
  const auto joint = word_after(text, p);
  if (!joining_word(joint)) return false;
  // The blanks before the joint are already skipped, so p + joint.size() is its exact end: from
  // "August" in "August and Sept." this reads "Sept".
  return month_word(word_after(text, p + joint.size()));
}

// True when a month word stands before the word that starts at `start`,
// joined to it.
bool month_precedes(std::u32string_view text, std::size_t start) {
  std::size_t p = start;
  while (p > 0 && (text[p - 1] == U' ' || text[p - 1] == U'\t')) --p;
  auto month_ends_at = [&](std::size_t e) {
    // word_before stops at a full stop and would return an empty word, so the one closing a short
    // form is stepped over here, as in "Jan. and July".
    if (e > 0 && text[e - 1] == U'.') --e;
    return month_word(word_before(text, e));
  };
  if (p > 0 && joining_mark(text[p - 1])) return month_ends_at(p - 1);
  const auto joint = word_before(text, p);
  if (!joining_word(joint)) return false;
  return month_ends_at(p - joint.size());
}

}  // namespace

bool month_in_month_list(std::u32string_view text, std::u32string_view word) {
  if (!month_word(word)) return false;
  bool seen = false;
  for (std::size_t at = text.find(word); at != std::u32string_view::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    // Skips hits inside a longer word, such as "Jan" in "January"; they neither prove nor spoil
    // the list.
    if ((at > 0 && letter(text[at - 1])) || (end < text.size() && letter(text[end]))) continue;
    if (!month_follows(text, end) && !month_precedes(text, at)) return false;
    seen = true;
  }
  // Stays false when the text never writes the word on its own.
  return seen;
}

}  // namespace kestravane::engine

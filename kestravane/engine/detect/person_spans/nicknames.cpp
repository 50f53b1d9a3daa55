/*
 * Judges by spelling, neighbours and word lists whether a word belongs to a person's name. Where
 * the dictionary language is French, Spanish or English, a capital counts as a sign of a name;
 * otherwise the nickname test rests on the name tests alone and the sentence test gives false. The
 * sentence test ends with the handle search, which callers can also use by itself.
 */
#include "kestravane/engine/detect/person_spans/nicknames.h"

#include <string>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/person_spans/person_spans.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"

namespace kestravane::engine::person_spans {
namespace {

using View = std::u32string_view;

// A capital, then small letters; a hyphen between such parts.
bool name_shaped(View w) {
  std::size_t a = 0;
  // The bound includes w.size() so that an empty last part is still tested: "Saint-" leaves a at
  // 6, the part is empty and the word fails, as does an empty word. "Saint-Martin" ends the loop
  // with a at 13.
  while (a <= w.size()) {
    std::size_t b = w.find(U'-', a);
    if (b == View::npos) b = w.size();
    const View part = w.substr(a, b - a);
    if (part.size() < 2 || !core::is_upper_char(part.front())) return false;
    for (std::size_t i = 1; i < part.size(); ++i)
      if (!core::is_alpha(part[i]) || core::is_upper_char(part[i])) return false;
    a = b + 1;
  }
  return true;
}

// Whether the text's language writes its nouns in small letters.
bool nouns_in_small_letters() {
  const std::string lang = lexicon::dictionary_language();
  return lang == "fr" || lang == "es" || lang == "en";
}

}  // namespace

bool nickname_in_name(View nick, View surname, bool surname_found) {
  const bool small_nouns = nouns_in_small_letters();
  const bool nick_ok = may_be_given_name(nick, false) || (small_nouns && name_shaped(nick));
  if (!nick_ok) return false;
  // The nickname is tested before this, so a found surname does not let a badly shaped one
  // through.
  if (surname_found) return true;
  return may_be_given_name(surname, false) || lexicon::is_common_surname(surname) ||
         (small_nouns && name_shaped(surname));
}

bool written_in_handle(View text, View word) {
  if (word.empty()) return false;
  for (std::size_t at = text.find(word); at != View::npos; at = text.find(word, at + 1)) {
    const std::size_t stop = at + word.size();
    // A match inside a longer word is passed over ("Caro" in "Caroline"). An underscore is neither
    // letter nor digit, so "Caro_2024" gets as far as the test of its neighbours.
    if (stop < text.size() && (core::is_alpha(text[stop]) || core::is_digit(text[stop]))) continue;
    if (at > 0 && (core::is_alpha(text[at - 1]) || core::is_digit(text[at - 1]))) continue;
    const char32_t left = at > 0 ? text[at - 1] : U' ';
    const char32_t right = stop < text.size() ? text[stop] : U' ';
    if (left == U'@' || left == U'_' || left == U'#' || left == U'/' || right == U'_' || right == U'@') return true;
  }
  return false;
}

bool capitalised_inside_sentence(View text, std::size_t start, std::size_t end) {
  // German capitalises its nouns: a capital there tells no name.
  if (!nouns_in_small_letters()) return false;
  // Keeps substr within the text and asks for three letters at least, so front() below has a
  // character to read.
  if (end > text.size() || end < start + 3) return false;
  const View word = text.substr(start, end - start);
  if (!core::is_upper_char(word.front())) return false;
  for (std::size_t i = 1; i < word.size(); ++i)
    if (!core::is_alpha(word[i]) || core::is_upper_char(word[i])) return false;
  std::size_t p = start;
  while (p > 0 && (text[p - 1] == U' ' || text[p - 1] == U'\t')) --p;
  if (p == start || p == 0) return false;
  const char32_t before = text[p - 1];
  if (!core::is_alpha(before) && before != U',' && before != U'(') return false;
  // A month's short form before a year or a day ("Mar 2021") is none.
  std::size_t q = end;
  while (q < text.size() && (text[q] == U' ' || text[q] == U'\t')) ++q;
  // A digit counts even after blanks, a full stop only where it touches the word.
  if (q < text.size() && (core::is_digit(text[q]) || (q == end && text[q] == U'.'))) return false;
  const std::u32string low = core::lower(word);
  static const std::u32string_view months[] = {U"jan", U"feb", U"mar", U"apr", U"jun", U"jul", U"aug", U"sep",
                                               U"sept", U"oct", U"nov", U"dec", U"janv", U"févr", U"avr",
                                               U"juil", U"déc", U"ene", U"abr", U"ago", U"dic"};
  for (const auto m : months)
    if (low == m) return false;
  // The first list is asked for the word as written, the English and Spanish ones for its small
  // letters, as in may_be_given_name.
  if (lexicon::STOPWORDS().count(std::u32string(word)) || lexicon::STOPWORDS_EN().count(low) ||
      lexicon::STOPWORDS_ES().count(low) || persons::is_title_token(word) || lexicon::is_role_title(word))
    return false;
  // Last, as it reads the whole text.
  return !written_in_handle(text, word);
}

}  // namespace kestravane::engine::person_spans

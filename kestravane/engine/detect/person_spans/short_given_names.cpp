#include "kestravane/engine/detect/person_spans/short_given_names.h"

#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine::person_spans {
namespace {

using View = std::u32string_view;
using Text = std::u32string;

// Given names that are also English words or short forms; "May", "Will"
// and "Hope" are left out, they open too many sentences before a name.
constexpr View NAMES[] = {U"Pat", U"Jo",  U"Val",   U"Meg",  U"Sally", U"Norma", U"Di",    U"Viv",
                          U"Mo",  U"Bob", U"Ray",   U"Bill", U"Dawn",  U"Joy",   U"Pearl", U"Ivy",
                          U"Holly", U"Robin", U"June", U"April"};

bool month_name(View w) { return w == U"June" || w == U"April"; }

// Words before a month's name that make it a date ("in June", "early
// April").
bool date_word_before(View w) {
  static const View words[] = {U"in",    U"of",    U"on",   U"by",     U"from",   U"until", U"till",
                               U"since", U"early", U"late", U"mid",    U"end",    U"before", U"after",
                               U"during", U"next", U"last", U"this",   U"each",   U"every", U"to"};
  const Text low = core::lower(w);
  for (View x : words)
    if (low == x) return true;
  return false;
}

bool marker_at(View s) { return s.starts_with(U"__KQ_") && s.size() > 7 && s.ends_with(U"__"); }

// One capitalised word of letters with small letters (a hyphen between two
// capitalised parts) that is no ordinary English word, title or office.
bool surname_word(View w) {
  if (w.size() < 2 || !core::is_upper_char(w.front())) return false;
  bool lower = false;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (core::is_alpha(w[i])) {
      lower = lower || core::is_lower_char(w[i]);
      continue;
    }
    if (w[i] == U'-' && i > 0 && i + 1 < w.size() && core::is_upper_char(w[i + 1])) continue;
    return false;
  }
  if (!lower) return false;
  if (persons::is_title_token(w) || lexicon::is_role_title(w)) return false;
  if (lexicon::is_ordinary_word(w, "en")) return false;
  return !short_given_name(w);
}

bool name_char(char32_t c) { return core::is_alpha(c) || c == U'-'; }
bool marker_char(char32_t c) { return core::is_upper_char(c) || core::is_digit(c) || c == U'_'; }

}  // namespace

bool short_given_name(View word) {
  for (View n : NAMES)
    if (word == n) return true;
  return false;
}

std::vector<ShortGivenName> short_given_names(View text, const std::function<bool(View)>& surname_marker,
                                              const std::function<bool(View)>& person_marker) {
  std::vector<ShortGivenName> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!core::is_upper_char(text[i]) || (i > 0 && (core::is_alnum(text[i - 1]) || text[i - 1] == U'_' ||
                                                    text[i - 1] == U'.' || text[i - 1] == U'-' || text[i - 1] == U'@')))
      continue;
    std::size_t e = i;
    while (e < text.size() && core::is_alpha(text[e])) ++e;
    const View word = text.substr(i, e - i);
    if (!short_given_name(word)) {
      i = e;
      continue;
    }
    // One blank, then the surname; a dot after the word makes it a short
    // form ("Pat.").
    if (e + 1 >= text.size() || text[e] != U' ') {
      i = e;
      continue;
    }
    const std::size_t s = e + 1;
    std::size_t se = s;
    bool marker = false;
    if (text.substr(s).starts_with(U"__KQ_")) {
      se = s + 5;
      while (se < text.size() && marker_char(text[se])) ++se;
      if (!marker_at(text.substr(s, se - s)) || !surname_marker(text.substr(s, se - s))) {
        i = e;
        continue;
      }
      marker = true;
    } else {
      while (se < text.size() && name_char(text[se])) ++se;
      while (se > s && text[se - 1] == U'-') --se;
      if (!surname_word(text.substr(s, se - s))) {
        i = e;
        continue;
      }
    }
    // Nothing glued after the surname but a possessive or punctuation.
    if (se < text.size() && (core::is_alnum(text[se]) || text[se] == U'@' || text[se] == U'_')) {
      i = e;
      continue;
    }
    const bool month = month_name(word);
    if (month) {
      // "14 June", "in June", "June 2025" are dates.
      std::size_t b = i;
      while (b > 0 && (text[b - 1] == U' ' || text[b - 1] == U'\t')) --b;
      if (b > 0 && core::is_digit(text[b - 1])) {
        i = e;
        continue;
      }
      std::size_t pb = b;
      while (pb > 0 && core::is_alpha(text[pb - 1])) --pb;
      // "in June", "22nd June".
      if (pb < b && (date_word_before(text.substr(pb, b - pb)) || (pb > 0 && core::is_digit(text[pb - 1])))) {
        i = e;
        continue;
      }
    }
    if (!marker) {
      // A capitalised word counts where the line names other persons.
      std::size_t ls = text.rfind(U'\n', i);
      ls = ls == View::npos ? 0 : ls + 1;
      std::size_t le = text.find(U'\n', se);
      if (le == View::npos) le = text.size();
      bool persons = false;
      for (std::size_t k = text.find(U"__KQ_", ls); k != View::npos && k < le && !persons;
           k = text.find(U"__KQ_", k + 1)) {
        std::size_t ke = k + 5;
        while (ke < text.size() && marker_char(text[ke])) ++ke;
        persons = marker_at(text.substr(k, ke - k)) && person_marker(text.substr(k, ke - k));
      }
      if (!persons) {
        i = e;
        continue;
      }
    }
    out.push_back(ShortGivenName{i, se, s, marker, month});
    i = se;
  }
  return out;
}

}  // namespace kestravane::engine::person_spans

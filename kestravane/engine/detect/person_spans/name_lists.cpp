#include "kestravane/engine/detect/person_spans/name_lists.h"

#include <string>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine::person_spans {
namespace {

using View = std::u32string_view;

struct ListWord {
  std::size_t start, end;
};

struct ListPart {
  std::size_t start, end;
  std::vector<ListWord> words;
};

bool initial(View w) { return w.size() == 2 && core::is_upper_char(w[0]) && w[1] == U'.'; }

// The small particles of a surname ("von", "van", "de", "Ó" is written
// capitalised and passes as a word).
bool particle(View w) {
  static const std::u32string_view ps[] = {U"von", U"van", U"vom", U"zu", U"de", U"der", U"den", U"del",
                                            U"la",  U"le",  U"da",  U"di", U"du", U"ten", U"ter", U"mac"};
  for (View p : ps)
    if (w == p) return true;
  return false;
}

// A word of a name: capitalised, then letters with a hyphen or an
// apostrophe between them, or an initial with its dot.
bool name_word(View w) {
  if (initial(w)) return true;
  // A letter alone is a spelled letter ("O, K, O, N"), no name.
  if (w.size() < 2 || !core::is_upper_char(w.front())) return false;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const char32_t c = w[i];
    if (core::is_alpha(c)) continue;
    if ((c == U'-' || c == U'\'' || c == U'’') && i > 0 && i + 1 < w.size()) continue;
    return false;
  }
  return true;
}

// The part's words, or false when one is no word of a name.
bool read_part(View value, ListPart& part) {
  std::size_t i = part.start;
  while (i < part.end) {
    while (i < part.end && (value[i] == U' ' || value[i] == U'\t')) ++i;
    const std::size_t s = i;
    while (i < part.end && value[i] != U' ' && value[i] != U'\t') ++i;
    if (s == i) break;
    const View w = value.substr(s, i - s);
    if (!name_word(w) && !particle(w)) return false;
    if (persons::is_title_token(w) || lexicon::is_role_title(w)) return false;
    part.words.push_back({s, i});
  }
  return !part.words.empty() && part.words.size() <= 4 && !particle(value.substr(part.words[0].start,
                                                                                   part.words[0].end -
                                                                                       part.words[0].start));
}

}  // namespace

std::vector<NameCore> listed_names(View value) {
  if (value.find(U',') == View::npos) return {};
  std::vector<ListPart> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = value.find(U',', from);
    const std::size_t end = comma == View::npos ? value.size() : comma;
    // Only a comma followed by a blank separates persons.
    if (comma != View::npos && (comma + 1 >= value.size() || value[comma + 1] != U' ')) return {};
    ListPart p{from, end, {}};
    if (!read_part(value, p)) return {};
    parts.push_back(std::move(p));
    if (comma == View::npos) break;
    from = comma + 1;
  }
  if (parts.size() < 2) return {};
  bool full_name = false;
  for (const ListPart& p : parts) full_name = full_name || p.words.size() >= 2;
  // "Surname, Given" or "Surname, Given Given" ("Vang, Mai Xiong"): one
  // person, as registers and forms write it.
  if (parts.size() == 2 && parts[0].words.size() == 1) return {};
  // A list of lone words is a list of surnames only with three or more.
  if (!full_name && parts.size() < 3) return {};
  std::vector<NameCore> out;
  for (const ListPart& p : parts) out.push_back({p.words.front().start, p.words.back().end});
  return out;
}

}  // namespace kestravane::engine::person_spans

#include "kestravane/engine/detect/person_spans/listed_persons.h"

#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine::person_spans {
namespace {

using View = std::u32string_view;
using Text = std::u32string;

// The words of a label that say its list holds persons.
bool attendance_label_word(View w) {
  static const View words[] = {U"anwesend",   U"anwesende",  U"abwesend",   U"entschuldigt", U"unentschuldigt",
                               U"teilnehmer", U"teilnehmende", U"besatzung", U"fehlend",     U"fehlten",
                               U"present",    U"absent",     U"apologies", U"attendees",    U"attendance",
                               U"attending",  U"excused",    U"regrets"};
  const Text low = core::lower(w);
  for (View x : words)
    if (low == x) return true;
  return false;
}

// A Turkish label word naming those who do something: a participle in
// -(y)An with the plural ending ("ödemeyenler", those who have not paid;
// "gelenler", "katılmayanlar"). Taken in a text with no dictionary
// language (Turkish and the others the dictionaries lack), and only where
// the word is no noun the name lists know.
bool tr_participle_plural(View w, std::string_view lang) {
  if (!lang.empty() || w.size() < 7) return false;
  const Text low = core::lower(w);
  const View l(low);
  if (!l.ends_with(U"enler") && !l.ends_with(U"anlar")) return false;
  for (char32_t c : l)
    if (!core::is_alpha(c)) return false;
  return !lexicon::is_tr_first_name(w) && !lexicon::is_tr_surname(w);
}

bool marker_at(View s) { return s.starts_with(U"__KQ_") && s.size() > 7 && s.ends_with(U"__"); }

bool initial(View w) { return w.size() == 2 && core::is_upper_char(w[0]) && w[1] == U'.'; }

// One capitalised word of letters (a hyphen between two parts).
bool bare_word(View w) {
  if (w.size() < 2 || !core::is_upper_char(w.front())) return false;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (core::is_alpha(w[i])) continue;
    if (w[i] == U'-' && i > 0 && i + 1 < w.size() && core::is_upper_char(w[i + 1])) continue;
    return false;
  }
  return true;
}

bool surname_like(View w, std::string_view lang) {
  if (!bare_word(w)) return false;
  // All capitals is a short form ("HLF", "ILS"), no surname.
  bool lower = false;
  for (char32_t c : w) lower = lower || core::is_lower_char(c);
  if (!lower) return false;
  if (persons::is_title_token(w) || lexicon::is_role_title(w)) return false;
  if (!lang.empty() && lexicon::is_ordinary_word(w, lang)) return false;
  if (lang != "en" && lexicon::is_ordinary_word(w, "en") && !lexicon::is_common_surname(w)) return false;
  return true;
}

View trim(View s) {
  while (!s.empty() && (s.front() == U' ' || s.front() == U'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == U' ' || s.back() == U'\t')) s.remove_suffix(1);
  return s;
}

// The writer among the persons of a list ("Laura Kim, Greg S. and me"):
// no one to replace, and no word that makes the list one of things.
bool first_person(View w) {
  static const View words[] = {U"me", U"I", U"myself", U"ich", U"mir", U"mich", U"moi", U"yo", U"mí"};
  for (View x : words)
    if (w == x) return true;
  return false;
}

// Persons found and joined by "&", "and", "und" ("Derek & Irene
// Catterall" read as two values).
bool joined_persons(View item, const std::function<bool(View)>& person_marker) {
  bool any = false;
  for (std::size_t i = 0; i < item.size();) {
    while (i < item.size() && item[i] == U' ') ++i;
    std::size_t j = i;
    while (j < item.size() && item[j] != U' ') ++j;
    if (j == i) break;
    const View w = item.substr(i, j - i);
    if (marker_at(w)) {
      if (!person_marker(w)) return false;
      any = true;
    } else if (w != U"&" && w != U"and" && w != U"und" && !first_person(w)) {
      return false;
    }
    i = j;
  }
  return any;
}

// A title or a form of address with its dot ("Sres.", "Dña.", "Hr."): a
// known title, or a capitalised word of two to four letters.
bool abbreviation_with_dot(View w) {
  if (w.size() < 3 || w.back() != U'.') return false;
  if (persons::is_title_token(w)) return true;
  return w.size() <= 5 && core::is_upper_char(w.front());
}

struct Item {
  std::size_t start, end;  // in the text
  bool person = false;     // a marker of a person
  bool word = false;       // an ordinary word, an office or a title
  bool weak = false;       // a person only beside persons found
};

bool german_non_noun(View w, std::string_view lang) {
  if (lang != "de" || !bare_word(w) || persons::is_title_token(w) || lexicon::is_role_title(w)) return false;
  return !lexicon::dictionary_has("de", w) && lexicon::dictionary_has("de", core::lower(w));
}

// Reads one list (the part of a line after its label's colon); appends the
// bare persons to `out` when the list names persons.
void read_list(View text, std::size_t from, std::size_t to, bool label_cue,
               const std::function<bool(View)>& person_marker, std::string_view lang,
               std::vector<ListedPerson>& out) {
  std::vector<Item> items;
  std::size_t at = from;
  while (at <= to) {
    std::size_t comma = text.find(U',', at);
    if (comma == View::npos || comma > to) comma = to;
    View raw = text.substr(at, comma - at);
    std::size_t lead = 0;
    while (lead < raw.size() && (raw[lead] == U' ' || raw[lead] == U'\t')) ++lead;
    View item = trim(raw);
    const std::size_t start = at + lead;
    // The full stop closing the list, unless it closes an initial; a title
    // with its dot is no name.
    if (item.size() > 2 && item.back() == U'.' && !initial(item.substr(item.size() - 2))) {
      std::size_t w = item.size() - 1;
      while (w > 0 && core::is_alpha(item[w - 1])) --w;
      if (abbreviation_with_dot(item.substr(w))) return;
      item.remove_suffix(1);
    }
    // A note in brackets after the item ("(VP)", "(Gast)") is no part of it.
    if (const std::size_t open = item.find(U'('); open != View::npos && item.back() == U')')
      item = trim(item.substr(0, open));
    if (item.empty()) return;
    if (marker_at(item)) {
      if (!person_marker(item)) return;
      items.push_back({start, start + item.size(), true});
    } else if (joined_persons(item, person_marker)) {
      items.push_back({start, start + item.size(), true});
    } else {
      // "Huber", "Ketterer M.", "M. Armbruster".
      std::vector<View> words;
      for (std::size_t i = 0; i < item.size();) {
        while (i < item.size() && item[i] == U' ') ++i;
        std::size_t j = i;
        while (j < item.size() && item[j] != U' ') ++j;
        if (j > i) words.push_back(item.substr(i, j - i));
        i = j;
      }
      bool ok = false;
      if (words.size() == 1) ok = surname_like(words[0], lang);
      else if (words.size() == 2) ok = (surname_like(words[0], lang) && initial(words[1])) ||
                                       (initial(words[0]) && surname_like(words[1], lang));
      // A given name no list knows and a surname ("Caoimhe Dunleavy",
      // "Ravi Mehta"): a person only beside persons found in the same list.
      const bool full_name = words.size() == 2 && surname_like(words[0], lang) && surname_like(words[1], lang);
      if (ok) {
        items.push_back({start, start + item.size(), false});
      } else if (full_name) {
        items.push_back({start, start + item.size(), false, false, true});
      } else if (words.size() == 1 && german_non_noun(words[0], lang)) {
        // German writes its nouns capitalised: a word the list holds in
        // small letters only ("rasch"), capitalised as an item of a list of
        // persons, is a surname there.
        items.push_back({start, start + item.size(), false, false, true});
      } else if (words.size() == 1 && bare_word(words[0])) {
        // A word of the language, an office or a title: no one by its
        // word alone ("Gäste", "Kassierer").
        items.push_back({start, start + item.size(), false, true});
      } else {
        return;
      }
    }
    at = comma + 1;
    if (comma == to) break;
  }
  if (items.size() < 2) return;
  std::size_t persons = 0, words = 0;
  for (const Item& it : items) {
    persons += it.person ? 1 : 0;
    words += it.word ? 1 : 0;
  }
  if (persons + words == items.size()) return;
  if (!label_cue && persons < 2) return;
  // Without a person found among them, a word of the language makes the
  // list one of things or offices ("Anwesend: Vorstand, Kassierer,
  // Müllerhof").
  if (persons == 0 && words > 0) return;
  for (const Item& it : items)
    if (!it.person && !it.word && (!it.weak || persons > 0)) out.push_back({it.start, it.end});
}

// Whether every comma item of `list` is a marker or words the Turkish
// given-name or surname lists hold.
bool tr_names_only(View list) {
  std::size_t at = 0;
  while (at <= list.size()) {
    std::size_t comma = list.find(U',', at);
    if (comma == View::npos) comma = list.size();
    View item = trim(list.substr(at, comma - at));
    if (!item.empty() && item.back() == U'.') item.remove_suffix(1);
    if (item.empty()) return false;
    if (!marker_at(item)) {
      for (std::size_t i = 0; i < item.size();) {
        std::size_t j = item.find(U' ', i);
        if (j == View::npos) j = item.size();
        const View w = item.substr(i, j - i);
        if (!w.empty() && !lexicon::is_tr_first_name(w) && !lexicon::is_tr_surname(w)) return false;
        i = j + 1;
      }
    }
    at = comma + 1;
  }
  return true;
}

// The end of a sentence or a chat message before a label: a full stop, a
// question or exclamation mark, a semicolon, or an emoji.
bool sentence_break(char32_t c) {
  return c == U'.' || c == U'!' || c == U'?' || c == U';' || c >= 0x1F000 || (c >= 0x2600 && c <= 0x27BF);
}

// Reads the list after the label l[from, colon) of the line `l` that starts
// at `line` in `text`.
void read_labelled(View text, std::size_t line, View l, std::size_t from, std::size_t colon,
                   const std::function<bool(View)>& person_marker, std::string_view lang,
                   std::vector<ListedPerson>& out) {
  if (l.find(U',', colon) == View::npos) return;
  bool cue = false, tr_cue = false;
  std::size_t words = 0;
  for (std::size_t i = from; i < colon;) {
    while (i < colon && (l[i] == U' ' || l[i] == U'\t')) ++i;
    std::size_t j = i;
    while (j < colon && l[j] != U' ' && l[j] != U'\t') ++j;
    if (j > i) {
      ++words;
      const View w = l.substr(i, j - i);
      cue = cue || attendance_label_word(w);
      tr_cue = tr_cue || tr_participle_plural(w, lang);
    }
    i = j;
  }
  // The list ends where a sentence after it starts (". Absent: ...").
  std::size_t to = l.size();
  for (std::size_t k = colon + 1; k + 1 < l.size(); ++k)
    if ((l[k] == U'.' || l[k] == U';') && l[k + 1] == U' ' && !(k >= 2 && l[k - 2] == U' ')) {
      // The dot of a title or a form of address ("Sres. Pizarro") ends
      // no sentence.
      std::size_t w = k;
      while (w > colon + 1 && core::is_alpha(l[w - 1])) --w;
      if (l[k] == U'.' && w < k && abbreviation_with_dot(l.substr(w, k - w + 1))) continue;
      to = k + (l[k] == U'.' ? 1 : 0);
      break;
    }
  // A participle's label names persons where every item is a person found
  // or a given name or surname the Turkish lists hold ("Departmanlar:
  // Finans, Pazarlama" lists departments).
  if (tr_cue && !cue) cue = tr_names_only(l.substr(colon + 1, to - colon - 1));
  if (words >= 1 && words <= 4) read_list(text, line + colon + 1, line + to, cue, person_marker, lang, out);
}

}  // namespace

std::vector<ListedPerson> listed_persons(View text, const std::function<bool(View)>& person_marker,
                                         std::string_view lang) {
  std::vector<ListedPerson> out;
  std::size_t line = 0;
  while (line < text.size()) {
    std::size_t eol = text.find(U'\n', line);
    if (eol == View::npos) eol = text.size();
    const View l = text.substr(line, eol - line);
    // A label of up to four words, a colon, and a list with a comma.
    std::size_t colon = l.find(U':');
    if (colon != View::npos && l.substr(0, colon).find(U'(') != View::npos) colon = View::npos;
    if (colon == View::npos && l.find(U", ") != View::npos) {
      // A team sheet's or a rota's cell: a part of the line between tabs or
      // runs of blanks, persons found among its items.
      std::size_t c = 0;
      while (c < l.size()) {
        std::size_t e = c;
        while (e < l.size() && l[e] != U'\t' && !(l[e] == U' ' && e + 1 < l.size() && l[e + 1] == U' ')) ++e;
        if (l.substr(c, e - c).find(U", ") != View::npos)
          read_list(text, line + c, line + e, false, person_marker, lang, out);
        while (e < l.size() && (l[e] == U'\t' || l[e] == U' ')) ++e;
        c = e;
      }
    }
    if (colon != View::npos && colon > 0) read_labelled(text, line, l, 0, colon, person_marker, lang, out);
    // A later colon of the line opens a list too where its label follows
    // the end of a sentence ("Sinem: aldım, teşekkürler 🙏 Hâlâ ödemeyenler:
    // Alp, Duru, Yağız").
    for (std::size_t later = l.find(U':'); later != View::npos; later = l.find(U':', later + 1)) {
      if (later == l.find(U':')) continue;
      std::size_t from = later;
      while (from > 0 && l[from - 1] != U':' && !sentence_break(l[from - 1])) --from;
      if (from == 0 || l[from - 1] == U':' || l.substr(from, later - from).find(U'(') != View::npos) continue;
      read_labelled(text, line, l, from, later, person_marker, lang, out);
    }
    line = eol + 1;
  }
  return out;
}

}  // namespace kestravane::engine::person_spans

#include "kestravane/engine/detect/person_spans/devotional_names.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine::person_spans {
namespace {

using Text = std::u32string;
using View = std::u32string_view;
using WordSet = std::unordered_set<Text>;

bool in(const WordSet& s, View w) { return s.count(core::casefold(w)) > 0; }

// The words of a devotion. `honoured`: the one a feast honours, as a
// feast's name writes it after "de la"/"du" ("Asunción de la Virgen",
// "Assomption de la Vierge", "Exposition du Saint-Sacrement"); found in a
// value in the case written, a blank between two words and a blank or a
// hyphen where the entry has a hyphen. `alone`: the word makes a value a
// devotion's name wherever it stands in it, in any case.
struct DevotionWord {
  const char32_t* word;
  bool honoured;
  bool alone;
};
constexpr DevotionWord kDevotionWords[] = {
    {U"Virgen", true, true},          {U"Vierge", true, true},          {U"Santísimo", true, true},
    {U"Santisimo", true, true},       {U"Nuestra Señora", true, false}, {U"Notre-Dame", true, false},
    {U"Saint-Sacrement", true, false}, {U"santísima", false, true},      {U"santisima", false, true},
    {U"nazareno", false, true},       {U"nazarena", false, true},       {U"jesucristo", false, true},
    {U"cristo", false, true},         {U"sacramento", false, true},     {U"dolorosa", false, true},
    {U"resucitado", false, true},     {U"crucificado", false, true},    {U"sacré-cœur", false, true},
    {U"sacre-coeur", false, true},    {U"sagrado", false, true},
};

// Words that make a value a devotion's name wherever they stand in it.
const WordSet& devotion_words() {
  static const WordSet s = [] {
    WordSet out;
    for (const auto& d : kDevotionWords)
      if (d.alone) out.insert(core::casefold(d.word));
    return out;
  }();
  return s;
}

// The honoured words as one group of a pattern.
const Text& honoured_group() {
  static const Text g = [] {
    Text out = U"(?:";
    bool first = true;
    for (const auto& d : kDevotionWords) {
      if (!d.honoured) continue;
      if (!first) out += U'|';
      first = false;
      for (const char32_t* p = d.word; *p; ++p) {
        if (*p == U' ') out += U"[ \\t]+";
        else if (*p == U'-') out += U"[ \\t-]+";
        else out += *p;
      }
    }
    return out + U")";
  }();
  return g;
}

const core::Regex& honoured_in_value() {
  static const auto re = core::Regex::compile(U"(?<!\\w)" + honoured_group() + U"(?!\\w)", core::RE_NONE);
  return *re;
}

// What follows a feast's name: the one it honours, the devotion's
// adjective or the word for its month or feast day.
const core::Regex& feast_after() {
  static const auto re = core::Regex::compile(
      UR"~(\A[ \t]+(?:de(?:[ \t]+la)?|del|du|de[ \t]+l')[ \t]*)~" + honoured_group() +
          UR"~((?!\w)|\A[ \t]+(?:eucar[íi]stic[ao]s?|eucharisti(?:que|c)s?|ayı\w*|bayram\w*)(?!\w))~",
      core::RE_IGNORECASE);
  return *re;
}

// A saint's or a devotion's title before the name: the patron of a parish,
// a church, a brotherhood or a feast ("Pfarre Hl. Florian", "Kirche hl.
// Michael", "Fest des heiligen Martin", "Cofradía de Nuestro Padre Jesús
// Nazareno", "Nuestra Señora del Carmen", "FIESTAS DE SANTIAGO").
const core::Regex& saint_title_before() {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<![\w.])(?:hl\.|hll\.|heilige[nrs]?|nuestr[oa][ \t]+(?:padre|señora)(?:[ \t]+de(?:l|[ \t]+la)?)?|)~"
          UR"~((?:virgen|cristo|fiestas(?:[ \t]+patronales)?|festividad)[ \t]+de(?:l|[ \t]+la)?)[ \t]*\Z)~"),
      core::RE_IGNORECASE);
  return *re;
}

// A value that opens with a saint's title ("Heilige Elisabeth").
const core::Regex& saint_title_leading() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~(\A(?:Hl\.|Hll\.|Heilige[nrs]?)[ \t]+\w)~"), core::RE_NONE);
  return *re;
}

// Words after which a devotional given name names the devotion itself
// ("Adoración eucarística", "Adoración al Santísimo", "adoration
// eucharistique").
const WordSet& devotion_after() {
  static const WordSet s = {U"eucarística", U"eucaristica", U"perpetua",     U"nocturna",
                            U"eucharistique", U"perpétuelle", U"perpetuelle", U"al",
                            U"du"};
  return s;
}

// Words that name a feast, a rite or a pilgrimage, before "de" and the
// saint's or the devotion's name ("Fiestas de Santiago", "fête de la
// Saint-Jean").
const WordSet& feast_words() {
  static const WordSet s = {U"fiesta",   U"fiestas",  U"festividad", U"solemnidad", U"romería",  U"romeria",
                            U"procesión", U"procesion", U"novena",   U"triduo",     U"cofradía", U"cofradia",
                            U"hermandad", U"parroquia", U"ermita",   U"fête",       U"fêtes",    U"fete",
                            U"fetes",    U"pèlerinage", U"neuvaine", U"paroisse",  U"chapelle"};
  return s;
}

// The words that open a devotion's title before its name, and the title's
// own words after them: "Nuestra Señora del Carmen", "Nuestro Padre Jesús",
// "Notre Dame de Lourdes". The opener before a value that opens otherwise
// is a possessive before a person ("nuestra María").
const WordSet& devotion_openers() {
  static const WordSet s = {U"nuestra", U"nuestro", U"notre"};
  return s;
}
const WordSet& devotion_titles() {
  static const WordSet s = {U"señora", U"padre", U"dame"};
  return s;
}

const WordSet& offices() {
  static const WordSet s = {
      U"presidente", U"presidenta", U"vicepresidente", U"vicepresidenta", U"secretario", U"secretaria",
      U"tesorero", U"tesorera", U"administrador", U"administradora", U"vocal", U"alcalde", U"alcaldesa",
      U"director", U"directora", U"párroco", U"parroco", U"hermano mayor", U"président", U"présidente",
      U"vice-président", U"vice-présidente", U"secrétaire", U"trésorier", U"trésorière", U"directeur",
      U"directrice", U"maire", U"curé", U"syndic", U"gérant", U"gérante"};
  return s;
}

bool word_char(char32_t c) { return core::is_alpha(c) || core::is_digit(c) || c == U'-' || c == U'_'; }
bool letter(char32_t c) { return core::is_alpha(c); }

// True when `text` writes `value` at least once as a word of its own (no
// `joins` character right before or after it) and `holds(at, end)` is true
// at every such place.
template <typename Holds>
bool every_place(View text, View value, bool (*joins)(char32_t), Holds holds) {
  bool seen = false;
  for (std::size_t at = text.find(value); at != View::npos; at = text.find(value, at + 1)) {
    const std::size_t end = at + value.size();
    if ((at > 0 && joins(text[at - 1])) || (end < text.size() && joins(text[end]))) continue;
    if (!holds(at, end)) return false;
    seen = true;
  }
  return seen;
}

// The word that ends right before `at` (blanks skipped), as written.
View word_before(View text, std::size_t at) {
  std::size_t e = at;
  while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\u00A0')) --e;
  std::size_t b = e;
  while (b > 0 && (core::is_alpha(text[b - 1]) || text[b - 1] == U'-')) --b;
  return text.substr(b, e - b);
}

// The word that starts right after `at` (blanks skipped), as written.
View word_after(View text, std::size_t at) {
  std::size_t b = at;
  while (b < text.size() && (text[b] == U' ' || text[b] == U'\u00A0')) ++b;
  std::size_t e = b;
  while (e < text.size() && (core::is_alpha(text[e]) || text[e] == U'-')) ++e;
  return text.substr(b, e - b);
}

// The start of the word before the one that ends at `at`.
std::size_t start_of_word_before(View text, std::size_t at) {
  std::size_t e = at;
  while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\u00A0')) --e;
  while (e > 0 && (core::is_alpha(text[e - 1]) || text[e - 1] == U'-')) --e;
  return e;
}

bool feast_before(View text, std::size_t at) {
  // "Fiestas de Santiago", "fête de la Saint-Jean", "Hermandad del Rocío".
  std::size_t p = at;
  View w = word_before(text, p);
  if (w.empty()) return false;
  const Text lw = core::casefold(w);
  if (lw == U"la" || lw == U"el") {
    p = start_of_word_before(text, p);
    w = word_before(text, p);
  }
  const Text link = core::casefold(w);
  if (link != U"de" && link != U"del" && link != U"des" && link != U"du") return false;
  p = start_of_word_before(text, p);
  return in(feast_words(), word_before(text, p));
}

// A town after its post code in an address ("15702 Santiago de
// Compostela", "33700 Mérignac"): one blank between them, the post code
// after a comma or at a line's start, and the line ending after the town
// or going on with its "de ..." or a comma. A year or a staff number before
// a name ("1939 Margarete", "4410  Zimmermann, Jana") is none.
bool post_code_before(View text, std::size_t at, std::size_t end) {
  if (at < 6 || text[at - 1] != U' ') return false;
  const std::size_t e = at - 1;
  std::size_t b = e;
  while (b > 0 && core::is_digit(text[b - 1])) --b;
  if (e - b < 4 || e - b > 5) return false;
  const bool opens = b == 0 || text[b - 1] == U'\n' || (b >= 2 && text[b - 1] == U' ' && text[b - 2] == U',');
  if (!opens) return false;
  if (end >= text.size() || text[end] == U'\n' || text[end] == U',') return true;
  return text.substr(end).starts_with(U" de ") || text.substr(end).starts_with(U" del ");
}

// A date in digits that ends its line ("20/11/2024", "3.5.25"): the day,
// the month and the year, nothing after them but blanks.
bool numeric_date_ends_line(View text, std::size_t p) {
  for (int part = 0; part < 3; ++part) {
    const std::size_t from = p;
    while (p < text.size() && core::is_digit(text[p])) ++p;
    const std::size_t n = p - from;
    if (n == 0 || (part < 2 && n > 2) || (part == 2 && n != 2 && n != 4)) return false;
    if (part < 2) {
      if (p >= text.size() || (text[p] != U'/' && text[p] != U'.' && text[p] != U'-')) return false;
      ++p;
    }
  }
  while (p < text.size() && (text[p] == U' ' || text[p] == U'\t' || text[p] == U'\r')) ++p;
  return p >= text.size() || text[p] == U'\n';
}

// A town before the comma of a dateline: at the line's start ("Santiago,
// 28 de agosto de 2024") or set off by a wide gap after a signature on the
// same line ("Firma: R. Domínguez        Oviedo, 20/11/2024"). The date
// after the comma is the day, its month's name and the year, or, where the
// town is no given name, a date in digits that ends the line.
bool dateline_place(View text, std::size_t at, std::size_t end) {
  std::size_t b = at;
  while (b > 0 && (text[b - 1] == U' ' || text[b - 1] == U'\t')) --b;
  const bool gap = at - b >= 3 || (at > b && text[at - 1] == U'\t');
  if (b > 0 && text[b - 1] != U'\n' && !gap) return false;
  if (end >= text.size() || text[end] != U',') return false;
  std::size_t p = end + 1;
  while (p < text.size() && text[p] == U' ') ++p;
  if (p < text.size() && core::is_digit(text[p]) && numeric_date_ends_line(text, p) &&
      !lexicon::is_known_first_name(text.substr(at, end - at)))
    return true;
  // "Santiago, 28 de agosto", "Bordeaux, le 7 avril".
  if (p + 3 < text.size() && core::casefold(text.substr(p, 3)) == U"le ") p += 3;
  const std::size_t day = p;
  while (p < text.size() && core::is_digit(text[p])) ++p;
  if (p == day || p - day > 2) return false;
  if (p + 2 < text.size() && text.substr(p, 2) == U"er") p += 2;  // "le 1er mars"
  // The day, its month's name and the year: a date, no age or list entry.
  View month = word_after(text, p);
  if (core::casefold(month) == U"de") month = word_after(text, text.find(month, p) + month.size());
  static const WordSet months = {U"enero", U"febrero", U"marzo", U"abril", U"mayo", U"junio", U"julio",
                                 U"agosto", U"septiembre", U"setiembre", U"octubre", U"noviembre", U"diciembre",
                                 U"janvier", U"février", U"mars", U"avril", U"mai", U"juin", U"juillet",
                                 U"août", U"septembre", U"octobre", U"novembre", U"décembre"};
  if (!in(months, month)) return false;
  p = text.find(month, p) + month.size();
  const std::size_t line_end = std::min(text.find(U'\n', p), text.size());
  const View rest = text.substr(p, std::min<std::size_t>(line_end - p, 12));
  int digits = 0;
  for (char32_t c : rest) {
    if (core::is_digit(c)) {
      if (++digits == 4) return true;
    } else {
      digits = 0;
    }
  }
  return false;
}

// Whether the occurrence of `value` at [at, end) is a devotion, a feast or
// a place. `titled`: the value opens with a title's own word ("Señora del
// Carmen").
bool devotional_at(View text, std::size_t at, std::size_t end, bool single_word, bool titled) {
  if (titled && in(devotion_openers(), word_before(text, at))) return true;
  if (feast_before(text, at)) return true;
  if (single_word && post_code_before(text, at, end)) return true;
  if (single_word && dateline_place(text, at, end)) return true;
  if (single_word) {
    const View after = word_after(text, end);
    if (in(devotion_after(), after)) {
      // "al"/"du" only before the sacrament ("Adoración al Santísimo").
      const Text la = core::casefold(after);
      if (la != U"al" && la != U"du") return true;
      const std::size_t next = text.find(after, end) + after.size();
      return in(devotion_words(), word_after(text, next));
    }
  }
  return false;
}

// A feast named with the one it honours, its adjective or its month's
// word ("Asunción de la Virgen", "Adoración eucarística", "Ramazan ayı").
bool feast_name(View text, View value) {
  if (honoured_in_value().search(value)) return true;
  return every_place(text, value, letter, [&](std::size_t, std::size_t end) {
    return feast_after().search(text.substr(end, 40)).has_value();
  });
}

// A saint or a devotion after its title ("Pfarre Hl. Florian", "Nuestra
// Señora del Carmen", "FIESTAS DE SANTIAGO").
bool saint_name(View text, View value) {
  if (saint_title_leading().search(value)) return true;
  return every_place(text, value, letter, [&](std::size_t at, std::size_t) {
    const std::size_t from = at > 40 ? at - 40 : 0;
    return saint_title_before().search(text.substr(from, at - from)).has_value();
  });
}

// A devotion, a feast or a place told by the words around each place the
// text writes the value, or by a devotion's word inside it.
bool devotion_or_place(View text, View value) {
  const std::vector<Text> words = core::split(value);
  if (words.empty() || words.size() > 6) return false;
  for (const Text& w : words)
    if (in(devotion_words(), w)) return true;
  const bool titled = in(devotion_titles(), words.front());
  return every_place(text, value, word_char, [&](std::size_t at, std::size_t end) {
    return devotional_at(text, at, end, words.size() == 1, titled);
  });
}

// The link of a Persian compound's first word: a word of three letters or
// more (an apostrophe inside, as in "Kur'an"), a hyphen and one vowel. A
// name spelled letter by letter ("S-Z-Y-M-A-N-S-K-I") has no such word.
bool izafet_link(View w) {
  if (w.size() < 5 || w[w.size() - 2] != U'-') return false;
  const char32_t v = w.back();
  if (!(v == U'i' || v == U'ı' || v == U'u' || v == U'ü' || v == U'İ' || v == U'I' || v == U'U' || v == U'Ü'))
    return false;
  std::size_t letters = 0;
  for (char32_t c : w.substr(0, w.size() - 2)) {
    if (core::is_alpha(c)) ++letters;
    else if (c != U'\'' && c != U'’') return false;
  }
  return letters >= 3;
}

}  // namespace

bool devotional_name(View text, View value) {
  if (value.empty()) return false;
  return devotion_or_place(text, value) || feast_name(text, value) || saint_name(text, value);
}

bool office_after_title(View value) {
  const std::vector<Text> words = core::split(value);
  if (words.size() < 2 || words.size() > 4) return false;
  std::size_t i = 0;
  while (i < words.size() && persons::is_title_token(words[i])) ++i;
  if (i == 0 || i == words.size()) return false;
  // "M. le Président", "Sr. el Presidente".
  const Text article = core::casefold(words[i]);
  if ((article == U"le" || article == U"la" || article == U"el") && i + 1 < words.size()) ++i;
  Text office;
  for (std::size_t k = i; k < words.size(); ++k) office += (office.empty() ? U"" : U" ") + words[k];
  return in(offices(), office);
}

bool izafet_compound(View text, View value) {
  std::size_t tail = value.size();
  while (tail > 0 && (value[tail - 1] == U' ' || value[tail - 1] == U'\t')) --tail;
  std::size_t head = tail;
  while (head > 0 && value[head - 1] != U' ' && value[head - 1] != U'\t') --head;
  if (izafet_link(value.substr(head, tail - head))) return true;
  return every_place(text, value, letter, [&](std::size_t at, std::size_t) {
    if (at == 0 || text[at - 1] != U' ') return false;
    const std::size_t e = at - 1;
    std::size_t b = e;
    while (b > 0 && !core::is_space(text[b - 1])) --b;
    return izafet_link(text.substr(b, e - b));
  });
}

}  // namespace kestravane::engine::person_spans

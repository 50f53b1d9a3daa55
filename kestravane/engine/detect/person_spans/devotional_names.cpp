#include "kestravane/engine/detect/person_spans/devotional_names.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/person_registry.h"

namespace kestravane::engine::person_spans {
namespace {

using Text = std::u32string;
using View = std::u32string_view;
using WordSet = std::unordered_set<Text>;

bool in(const WordSet& s, View w) { return s.count(core::casefold(w)) > 0; }

// Words that make a value a devotion's name wherever they stand in it.
const WordSet& devotion_words() {
  static const WordSet s = {U"virgen",     U"nazareno",   U"nazarena",  U"santísimo", U"santísima",
                            U"santisimo",  U"santisima",  U"jesucristo", U"cristo",   U"sacramento",
                            U"dolorosa",   U"resucitado", U"crucificado", U"vierge",
                            U"sacré-cœur", U"sacre-coeur", U"sagrado"};
  return s;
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

// The words that open a devotion's title before its name.
const WordSet& devotion_openers() {
  static const WordSet s = {U"nuestra", U"nuestro", U"notre"};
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

bool dateline_place(View text, std::size_t at, std::size_t end) {
  std::size_t b = at;
  while (b > 0 && (text[b - 1] == U' ' || text[b - 1] == U'\t')) --b;
  if (b > 0 && text[b - 1] != U'\n') return false;
  if (end >= text.size() || text[end] != U',') return false;
  std::size_t p = end + 1;
  while (p < text.size() && text[p] == U' ') ++p;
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
// a place.
bool devotional_at(View text, std::size_t at, std::size_t end, bool single_word) {
  if (in(devotion_openers(), word_before(text, at))) return true;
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

}  // namespace

bool devotional_name(View text, View value) {
  const std::vector<Text> words = core::split(value);
  if (words.empty() || words.size() > 6) return false;
  for (const Text& w : words)
    if (in(devotion_words(), w)) return true;
  bool seen = false;
  for (std::size_t at = text.find(value); at != View::npos; at = text.find(value, at + 1)) {
    const std::size_t end = at + value.size();
    if ((at > 0 && word_char(text[at - 1])) || (end < text.size() && word_char(text[end]))) continue;
    seen = true;
    if (!devotional_at(text, at, end, words.size() == 1)) return false;
  }
  return seen;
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

}  // namespace kestravane::engine::person_spans

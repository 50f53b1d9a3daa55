#include "kestravane/engine/detect/public_text/teaching_text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/date_names.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/word_lists.h"

namespace kestravane::engine {
namespace {

using View = std::u32string_view;
using Text = std::u32string;

struct Span {
  std::size_t start = 0;
  std::size_t end = 0;
  bool person = false;  // a name whose repeats stay too
};

bool letter(char32_t c) { return core::is_alpha(c); }

// True when `cue` (case-folded) stands in `folded` at the start of a word.
bool has_word_start(View folded, View cue) {
  for (std::size_t at = folded.find(cue); at != View::npos; at = folded.find(cue, at + 1))
    if (at == 0 || !letter(folded[at - 1])) return true;
  return false;
}

bool has_any(View folded, std::initializer_list<View> cues) {
  return std::any_of(cues.begin(), cues.end(), [&](View c) { return has_word_start(folded, c); });
}

// Cue words of lessons, lesson notes, worksheets, reading lists and course
// texts, searched in one pass over the text as written (most texts hold
// none, and are then not folded at all).
bool teaching_cue(View text) {
  static const auto& re = core::Regex::pinned(
      // English
      UR"~((?<![^\W\d_])(?:lesson|worksheet|reading[ \t]+list|set[ \t]+texts|wider[ \t]+reading|reading[ \t]+log|)~"
      UR"~(homework|revision[ \t]+notes|study[ \t]+guide|key[ \t]+question|)~"
      // German
      UR"~(arbeitsblatt|unterrichtseinheit|lektüre|leseliste|hausaufgabe|tafelbild|merksatz|lernziel|stundenbild|)~"
      // French
      UR"~(cours[ \t]+d(?:'|’|e[ \t])|fiche[ \t]+méthode|fiche[ \t]+d'activité|liste[ \t]+de[ \t]+lectures|)~"
      UR"~(lecture[ \t]+cursive|œuvres[ \t]+intégrales|leçon|activité[ \t]*:|repères|séquence|)~"
      // Spanish
      UR"~(actividades|unidad[ \t]+didáctica|lecturas[ \t]+(?:obligatorias|recomendadas)|plan[ \t]+lector|)~"
      UR"~(apuntes|ficha[ \t]+de[ \t]+trabajo|lección|)~"
      // Turkish
      // (a capital dotted İ has no simple case pair: written out as [iİ])
      UR"~(konu[ \t]+özet[iİ]|etk[iİ]nl[iİ](?:k|ğ[iİ])|çalışma[ \t]+k[âa]ğıdı|ders[ \t]+notu|)~"
      UR"~(okuma[ \t]+l[iİ]stes[iİ]|k[iİ]tap[ \t]+l[iİ]stes[iİ]))~",
      core::RE_IGNORECASE);
  return re.contains(text);
}

// A salutation or a closing line: the text is a letter.
bool letter_lines(View folded) {
  static const std::vector<View> openings = {
      U"dear ",     U"sehr geehrte", U"liebe ",    U"lieber ",      U"hallo ",         U"madame",
      U"monsieur",  U"chers ",       U"chère ",    U"cher ",        U"estimad",        U"querid",
      U"sayın ",    U"değerli ",     U"merhaba"};
  static const std::vector<View> closings = {
      U"kind regards",      U"yours sincerely", U"yours faithfully", U"best wishes",    U"mit freundlichen",
      U"mit besten grüßen", U"viele grüße",     U"cordialement",     U"veuillez agréer", U"atentamente",
      U"un saludo",         U"saygılarımla",    U"saygılarımızla"};
  std::size_t line = 0;
  while (line < folded.size()) {
    std::size_t end = folded.find(U'\n', line);
    if (end == View::npos) end = folded.size();
    std::size_t s = line;
    while (s < end && (folded[s] == U' ' || folded[s] == U'\t')) ++s;
    const View l = folded.substr(s, end - s);
    for (View o : openings)
      if (l.substr(0, o.size()) == o) return true;
    for (View c : closings)
      if (l.substr(0, c.size()) == c) return true;
    line = end + 1;
  }
  return false;
}

// A form's label of a birth date, or a person field filled with a value.
bool form_about_a_person(View text, View folded) {
  if (has_any(folded, {U"date of birth", U"d.o.b", U"dob:", U"geburtsdatum", U"date de naissance",
                       U"fecha de nacimiento", U"doğum tarihi", U"doğum yeri"}))
    return true;
  if (text.find(U':') == View::npos) return false;
  static const auto& field = core::Regex::pinned(
      UR"~((?im)^[ \t]*(?:name|full name|pupil|student|vorname|nachname|schüler(?:in)?|nom|prénom|élève|)~"
      UR"~(nombre|apellidos|alumno|alumna|adı soyadı|adı|soyadı|öğrenci(?: adı)?)[ \t]*:[ \t]*[^\W\d_])~");
  return field.contains(text);
}

// The particles between the words of a name ("Antoni van Leeuwenhoek",
// "Isabel de Castilla y Fernando de Aragón", "Felipe el Hermoso").
bool particle(View w) {
  static const std::vector<View> words = {U"von", U"van", U"der", U"den", U"de", U"del", U"la", U"le", U"du",
                                          U"da",  U"di",  U"dos", U"y",   U"el", U"ibn", U"bin", U"al"};
  return std::find(words.begin(), words.end(), w) != words.end();
}

// The word that starts at `s`: letters, joined by a hyphen to more letters
// ("Saint-Exupéry") or by an apostrophe to a capital ("O'Connell").
std::size_t word_end(View text, std::size_t s) {
  std::size_t e = s;
  while (e < text.size()) {
    if (letter(text[e])) {
      ++e;
      continue;
    }
    if (e + 1 < text.size() && e > s && text[e] == U'-' && letter(text[e + 1])) {
      ++e;
      continue;
    }
    if (e + 1 < text.size() && e > s && (text[e] == U'\'' || text[e] == U'’') && core::is_upper_char(text[e + 1])) {
      ++e;
      continue;
    }
    break;
  }
  return e;
}

bool word_start(View text, std::size_t p) { return p == 0 || !(letter(text[p - 1]) || text[p - 1] == U'-'); }

bool capitalised_at(View text, std::size_t p) {
  return p < text.size() && core::is_upper_char(text[p]) && word_end(text, p) > p + 1;
}

// A run of capitalised words from `s`, joined by single blanks and
// particles: the word spans.
std::vector<std::pair<std::size_t, std::size_t>> name_run(View text, std::size_t s, std::size_t limit) {
  std::vector<std::pair<std::size_t, std::size_t>> words;
  if (!capitalised_at(text, s)) return words;
  std::size_t p = s;
  while (words.size() < 6) {
    const std::size_t e = word_end(text, p);
    words.emplace_back(p, e);
    std::size_t q = e;
    if (q >= limit || (text[q] != U' ' && text[q] != U'\t')) break;
    ++q;
    // Particles, then a capitalised word.
    std::size_t r = q;
    while (r < limit && !core::is_upper_char(text[r])) {
      const std::size_t pe = word_end(text, r);
      if (pe == r || !particle(text.substr(r, pe - r)) || pe >= limit || text[pe] != U' ') return words;
      r = pe + 1;
    }
    if (!capitalised_at(text, r)) break;
    p = r;
  }
  return words;
}

bool given_name(View w) { return lexicon::is_known_first_name(w) || lexicon::is_tr_first_name(w); }

// Four digits of a year between 1000 and `until`, standing alone.
const core::Regex& year_re() {
  static const auto& re = core::Regex::pinned(UR"~((?<![\d,.])(1\d{3})(?!\d|[.,]\d))~");
  return re;
}

bool old_year(View y, int until) {
  int v = 0;
  for (char32_t c : y) v = v * 10 + static_cast<int>(c - U'0');
  return v >= 1000 && v <= until;
}

// A date with a month name (a day before it, a range of days, an optional
// year), an English month-day-year date, or a numeric date with a year.
const core::Regex& date_re() {
  static const auto re = core::Regex::compile(
      UR"~((?<![\w.])(?:[0-3]?\d(?:er|\.)?(?:[ \t]*(?:–|—|-|and|et|und|y|ve|au|bis|to)[ \t]*[0-3]?\d(?:er|\.)?)?))~"
      UR"~([ \t]+(?:de[ \t]+)?(?:)~" +
          MONTH_ALT_REGEX_FRAGMENT() + U"|" + TR_MONTH_ALT_REGEX_FRAGMENT() +
          UR"~()(?![\w])(?:[ \t]+(?:de[ \t]+)?(?P<y1>\d{4})(?!\d))?)~"
          UR"~(|(?<![\w.])(?:January|February|March|April|May|June|July|August|September|October|November|)~"
          UR"~(December)[ \t]+[0-3]?\d(?:st|nd|rd|th)?,?[ \t]+(?P<y2>\d{4})(?!\d))~"
          UR"~(|(?<![\w.])[0-3]?\d\.[01]?\d\.(?P<y3>\d{4})(?!\d))~",
      core::RE_IGNORECASE);
  return *re;
}

// A label of a birth right before `pos` on its line ("geb.", "born", "né
// le", "nacido el", "doğum").
bool after_birth_label(View text, std::size_t pos) {
  std::size_t from = pos > 40 ? pos - 40 : 0;
  const std::size_t nl = pos == 0 ? View::npos : text.rfind(U'\n', pos - 1);
  if (nl != View::npos && nl + 1 > from) from = nl + 1;
  const Text before = core::casefold(text.substr(from, pos - from));
  for (View l : {U"geb.", U"geboren", U"born", U"né ", U"née ", U"né le", U"nacid", U"naissance", U"birth",
                 U"doğum"})
    if (before.find(l) != Text::npos) return true;
  // A birth's star inside brackets or after a comma ("(* 9. Juni 1843"),
  // not a bullet that opens the line ("* 14 juillet 1789 : ...").
  const std::size_t star = before.rfind(U'*');
  if (star == Text::npos) return false;
  std::size_t q = star;
  while (q > 0 && (before[q - 1] == U' ' || before[q - 1] == U'\t')) --q;
  return q > 0 && (before[q - 1] == U'(' || before[q - 1] == U',' || before[q - 1] == U';');
}

// The persons of the list, by their first word.
const std::map<Text, std::vector<Text>>& listed_persons() {
  static const std::map<Text, std::vector<Text>> by_first = [] {
    std::map<Text, std::vector<Text>> m;
    for (Text& n : lexicon::load_list("public_persons.txt")) {
      const std::size_t sp = n.find(U' ');
      m[n.substr(0, sp)].push_back(n);
    }
    for (auto& [k, v] : m) std::sort(v.begin(), v.end(), [](const Text& a, const Text& b) { return a.size() > b.size(); });
    return m;
  }();
  return by_first;
}

// The end of a listed person's name at `s`, or 0: the name ends at a word
// boundary or before a genitive "s" or an apostrophe's suffix.
std::size_t listed_at(View text, std::size_t s) {
  const std::size_t e = word_end(text, s);
  const auto& m = listed_persons();
  auto it = m.find(Text(text.substr(s, e - s)));
  // A German genitive of a one-word entry ("Goethes Faust").
  if (it == m.end() && e > s + 1 && text[e - 1] == U's') it = m.find(Text(text.substr(s, e - 1 - s)));
  if (it == m.end()) return 0;
  for (const Text& n : it->second) {
    if (text.substr(s, n.size()) != n) continue;
    const std::size_t end = s + n.size();
    if (end == text.size() || !letter(text[end])) return end;
    if (text[end] == U's' && (end + 1 == text.size() || !letter(text[end + 1]))) return end;
  }
  return 0;
}

// A regnal number of one to twenty-three.
#define KV_TT_REGNAL UR"~((?:X{1,2}(?:IX|IV|V?I{0,3})|IX|IV|V?I{1,3}|V))~"

void regnal_names(View text, std::vector<Span>& out) {
  if (text.find_first_of(U"IVX") == View::npos) return;
  // The number first, as Turkish writes it ("II. Mehmed", "XI.
  // Konstantinos Paleologos").
  static const auto& before = core::Regex::pinned(
      UR"~((?<![\w.])(?<![^\W\d_][ ])(?P<num>)~" KV_TT_REGNAL
      UR"~()\.[ \t]+(?P<name>[A-ZÄÖÜÀ-ÖØ-ÞÇŞİĞ][^\W\d_]+(?:[ \t]+[A-ZÄÖÜÀ-ÖØ-ÞÇŞİĞ][^\W\d_]+){0,2}))~");
  for (const auto& m : before.finditer(text)) out.push_back({m.start(), m.end("name"), true});
  // A given name, then the number ("Louis XVI", "Carlos V").
  static const auto& after = core::Regex::pinned(
      UR"~((?<![\w'’.-])(?P<name>[A-ZÄÖÜÀ-ÖØ-ÞÇŞİĞ][^\W\d_]+)[ \t]+)~" KV_TT_REGNAL UR"~((?![\w'’-]))~");
  for (const auto& m : after.finditer(text))
    if (given_name(m.group("name"))) out.push_back({m.start(), m.end(), true});
}

// The lines (as [start, end)) of `text`.
std::vector<std::pair<std::size_t, std::size_t>> lines_of(View text) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::size_t s = 0;
  while (s <= text.size()) {
    std::size_t e = text.find(U'\n', s);
    if (e == View::npos) e = text.size();
    out.emplace_back(s, e);
    s = e + 1;
  }
  return out;
}

// True when the name at `pos` is a field's value after a label of a person
// and a colon ("Lehrerin: Anna Berg", "Professeur : ...", "Öğretmen:"); a
// heading's colon ("Rappel historique : Robert Hooke ...") is none.
bool after_person_label(View text, std::size_t line_start, std::size_t pos) {
  const View head = text.substr(line_start, pos - line_start);
  const std::size_t colon = head.rfind(U':');
  if (colon == View::npos) return false;
  const View rest = head.substr(colon + 1);
  if (!std::all_of(rest.begin(), rest.end(), [](char32_t c) { return c == U' ' || c == U'\t'; })) return false;
  std::size_t e = colon;
  while (e > 0 && !letter(head[e - 1])) --e;
  std::size_t s = e;
  while (s > 0 && letter(head[s - 1])) --s;
  const Text label = core::casefold(head.substr(s, e - s));
  static const std::vector<View> roles = {
      U"name",  U"teacher",   U"tutor",   U"contact", U"lehrer", U"klassenleitung", U"ansprechpartner",
      U"schüler", U"nom",     U"prénom",  U"élève",   U"professeur", U"enseignant", U"nombre", U"alumn",
      U"profesor", U"öğretmen", U"öğrenci", U"adı",   U"soyadı", U"pupil", U"student", U"von", U"by", U"par",
      U"por",   U"hazırlayan", U"dozent", U"lecturer", U"instructor", U"leitung", U"leiter", U"responsable",
      U"coordinat", U"koordinat", U"verantwortlich", U"kontakt", U"prüfer", U"betreuer", U"encargad",
      U"coordinador", U"sorumlu", U"danışman", U"mentor", U"parent", U"eltern", U"veli"};
  return std::any_of(roles.begin(), roles.end(), [&](View r) {
    return label.substr(0, r.size()) == r || (label.size() > r.size() && label.substr(label.size() - r.size()) == r);
  });
}

// A Turkish word of origin: a place name with "-lı", "-li", "-lu", "-lü".
bool turkish_origin_word(View w) {
  if (w.size() < 5) return false;
  const View tail = w.substr(w.size() - 2);
  return tail == U"lı" || tail == U"li" || tail == U"lu" || tail == U"lü";
}

// True when a courtesy or academic title stands right before `pos` ("Frau
// Anna Berg", "Prof. Dr. Jonas Weber", "Mme Claire Roy", "Sra. Ana Gil"):
// the text addresses or names a living person.
bool after_title(View text, std::size_t line_start, std::size_t pos) {
  std::size_t e = pos;
  while (e > line_start && (text[e - 1] == U' ' || text[e - 1] == U'\t')) --e;
  if (e > line_start && text[e - 1] == U'.') --e;
  std::size_t s = e;
  while (s > line_start && letter(text[s - 1])) --s;
  const Text w = core::casefold(text.substr(s, e - s));
  static const std::vector<View> titles = {
      U"herr", U"frau", U"dr",   U"prof", U"mr",  U"mrs",  U"ms",   U"miss", U"sir",  U"m",    U"mme", U"mlle",
      U"monsieur", U"madame", U"sr", U"sra", U"srta", U"don", U"doña", U"dña", U"d", U"hoca", U"mag", U"dipl"};
  return std::find(titles.begin(), titles.end(), w) != titles.end();
}

// Names of a given name and more words on the line [from, to), except a
// field's value and a name after a title.
void history_names(View text, std::size_t from, std::size_t to, std::vector<Span>& out) {
  for (std::size_t p = from; p < to; ++p) {
    if (!word_start(text, p) || !capitalised_at(text, p)) continue;
    const auto words = name_run(text, p, to);
    const std::size_t run_end = words.empty() ? p + 1 : words.back().second;
    // A name begins with a known given name, also after a capitalised noun
    // ("Komponist Felix Brandauer"), or joins its words by a particle
    // ("Antoni van Leeuwenhoek").
    std::size_t first = 0;
    while (first < words.size() && !given_name(text.substr(words[first].first, words[first].second - words[first].first)))
      ++first;
    const bool joined = words.size() >= 2 && words[1].first > words[0].second + 1;
    if (first + 2 > words.size() && joined) first = 0;
    // Turkish names a figure of history by the place of origin before the
    // given name ("Ulubatlı Hasan", "Kaşgarlı Mahmut").
    if (first + 1 == words.size() && first > 0 &&
        turkish_origin_word(text.substr(words[first - 1].first, words[first - 1].second - words[first - 1].first)))
      --first;
    if (first + 2 <= words.size() && !after_title(text, from, words[first].first) &&
        !after_person_label(text, from, words[first].first))
      out.push_back({words[first].first, run_end, true});
    p = run_end;
  }
}

bool reading_list_cue(View folded) {
  return has_any(folded, {U"reading list", U"set texts", U"wider reading", U"leseliste", U"lektüreliste",
                          U"lektüre", U"liste de lectures", U"lecture cursive", U"œuvres intégrales",
                          U"lecturas", U"plan lector", U"okuma listesi", U"kitap listesi"});
}

bool separator_at(View text, std::size_t p, std::size_t limit, std::size_t& after) {
  std::size_t q = p;
  if (q < limit && text[q] == U',') {
    after = q + 1;
  } else {
    while (q < limit && text[q] == U' ') ++q;
    if (q >= limit || (text[q] != U'–' && text[q] != U'—' && text[q] != U'-' && text[q] != U':')) return false;
    if (q == p && text[q] != U':') return false;  // a hyphen inside a word
    after = q + 1;
  }
  while (after < limit && text[after] == U' ') ++after;
  return after < limit && (core::is_upper_char(text[after]) || text[after] == U'«' || text[after] == U'"' ||
                           text[after] == U'„' || text[after] == U'“');
}

// Entries of a reading list: "Author – Title (year)", "Author, Title",
// several to a line after a colon and between semicolons; and "Title
// (Author)".
void reading_list_entries(View text, std::vector<Span>& out) {
  for (const auto& [ls, le] : lines_of(text)) {
    std::size_t seg = ls;
    while (seg < le) {
      std::size_t seg_end = seg;
      while (seg_end < le && text[seg_end] != U';') ++seg_end;
      // The entry begins after a bullet or a label's colon.
      std::size_t s = seg;
      const View segment = text.substr(seg, seg_end - seg);
      const std::size_t colon = segment.find(U" : ") != View::npos ? segment.find(U" : ") + 2 : segment.find(U": ");
      if (colon != View::npos && colon < 60) s = seg + colon + 1;
      while (s < seg_end && !letter(text[s])) ++s;
      const auto words = name_run(text, s, seg_end);
      std::size_t title = 0;
      if (!words.empty() && words.size() <= 4 && separator_at(text, words.back().second, seg_end, title)) {
        // One word names an author only in "Author, Title (year)".
        const bool dated = text.substr(title, seg_end - title).find(U'(') != View::npos;
        if (words.size() >= 2 || dated) {
          out.push_back({s, words.back().second, true});
          std::size_t title_end = title;
          while (title_end < seg_end && text[title_end] != U'(' && text[title_end] != U'\n') ++title_end;
          while (title_end > title && (text[title_end - 1] == U' ' || text[title_end - 1] == U'.')) --title_end;
          if (title_end > title) out.push_back({title, title_end, false});
        }
      }
      seg = seg_end + 1;
    }
  }
  static const auto& by_title = core::Regex::pinned(
      UR"~((?<=[^\W\d_])[ \t]+\((?P<author>[A-ZÄÖÜÀ-ÖØ-ÞÇŞİĞ][^\W\d_]+)\))~");
  for (const auto& m : by_title.finditer(text)) out.push_back({m.start("author"), m.end("author"), true});
}

}  // namespace

bool text_is_teaching_material(std::u32string_view text) {
  if (text.size() < 40 || !teaching_cue(text)) return false;
  const Text folded = core::casefold(text);
  // A record about a pupil (meeting notes, a report, a conference's
  // minutes) names the pupil beside the lesson's subjects.
  if (has_any(folded, {U"gesprächsnotiz", U"gesprächsprotokoll", U"elterngespräch", U"protokoll", U"zeugnis",
                       U"meeting notes", U"minutes of", U"meeting minutes", U"parent-teacher", U"parents' evening", U"report card",
                       U"school report", U"compte rendu", U"compte-rendu", U"entretien", U"bulletin",
                       U"acta", U"reunión", U"boletín", U"görüşme", U"tutanak", U"karne"}))
    return false;
  return !letter_lines(folded) && !form_about_a_person(text, folded);
}

std::vector<HistoricalFigure> teaching_text_figures(std::u32string_view text, int history_until) {
  std::vector<HistoricalFigure> result;
  const Text folded = core::casefold(text);
  std::vector<Span> spans;

  // Listed persons.
  for (std::size_t p = 0; p < text.size(); ++p) {
    if (!word_start(text, p) || !core::is_upper_char(text[p])) continue;
    if (const std::size_t e = listed_at(text, p)) {
      spans.push_back({p, e, true});
      p = e;
    }
  }
  regnal_names(text, spans);

  // Years of history, the lines that hold them, and dates.
  int old_years = 0;
  std::vector<std::size_t> old_year_at;
  for (const auto& m : year_re().finditer(text))
    if (old_year(m.group(1), history_until)) {
      ++old_years;
      old_year_at.push_back(m.start());
    }
  bool recent_date = false;
  std::vector<std::pair<std::size_t, std::size_t>> undated, dated;
  if (old_years > 0) {
    for (const auto& m : date_re().finditer(text)) {
      View year;
      for (const char* g : {"y1", "y2", "y3"})
        if (m.matched(g)) year = m.group(g);
      if (year.empty()) {
        undated.emplace_back(m.start(), m.end());
      } else if (old_year(year, history_until)) {
        dated.emplace_back(m.start(), m.end());
      } else {
        recent_date = true;
      }
    }
  }
  const bool history_text = old_years >= 2 && !recent_date;
  auto birth = [&](std::size_t pos) { return after_birth_label(text, pos); };
  for (const auto& [s, e] : dated)
    if (!birth(s)) spans.push_back({s, e, false});
  if (history_text)
    for (const auto& [s, e] : undated)
      if (!birth(s)) spans.push_back({s, e, false});

  // Names on the lines of history, or anywhere in a history text.
  for (const auto& [ls, le] : lines_of(text)) {
    const bool line_old = std::any_of(old_year_at.begin(), old_year_at.end(),
                                      [&, ls = ls, le = le](std::size_t y) { return y >= ls && y < le; });
    if (line_old || history_text) history_names(text, ls, le, spans);
  }

  if (reading_list_cue(folded)) reading_list_entries(text, spans);

  // In text order; of overlapping spans the one that starts first (the
  // longer at the same start) stays.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
    return a.start != b.start ? a.start < b.start : a.end > b.end;
  });
  std::size_t last_end = 0;
  for (const Span& s : spans) {
    if (s.end <= s.start || (!result.empty() && s.start < last_end)) continue;
    HistoricalFigure f;
    f.start = s.start;
    f.end = s.end;
    if (s.person) f.forms.emplace_back(text.substr(s.start, s.end - s.start));
    result.push_back(std::move(f));
    last_end = s.end;
  }
  return result;
}

}  // namespace kestravane::engine

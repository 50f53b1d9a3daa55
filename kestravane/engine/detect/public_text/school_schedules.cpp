#include "kestravane/engine/detect/public_text/school_schedules.h"

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/public_text/paper_heading.h"

namespace kestravane::engine {
namespace {

using View = std::u32string_view;

// The kinds of a public school paper as its heading names them, in German,
// English, French, Spanish and Turkish. A heading of a pupil's own paper
// ("Zeugnis", "Report", "Bulletin", "Boletín", "Karne") names no kind here.
const core::Regex& school_paper_kind() {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:\w*speiseplan\w*|\w*menüplan\w*|wochenmenü|speisekarte|)~"
          UR"~(\w*ferien(?:kalender|termine|ordnung|plan|regelung)|schulferien|ferien|)~"
          UR"~(\w*stundenpl[äa]n\w*|\w*wochenpl[äa]n\w*|klingelzeiten|pausenzeiten|unterrichtszeiten|)~"
          UR"~(\w*(?:klausur|prüfungs|schul|semester|vorlesungs|jahres|termin)(?:plan|pläne|termine|kalender|zeiten)\w*|)~"
          UR"~(vorlesungsverzeichnis|\w*gebührenreglement|)~"
          // Worksheets and exercise sheets: their sums and dates are a
          // word problem's (a numbered "Ficha 7", not a "Ficha de
          // inscripción", which is a pupil's form).
          UR"~(\w*arbeitsbl[äa]tt\w*|\w*übungsbl[äa]tt\w*|arbeitsauftrag|worksheet|(?:exercise|problem)[ \t]+sheet|)~"
          UR"~(fiche[ \t]+(?:d['’]exercices|méthode|de[ \t]+travail)|ficha[ \t]+(?:\d+|de[ \t]+(?:ejercicios|trabajo|repaso))|)~"
          UR"~(hoja[ \t]+de[ \t]+(?:ejercicios|trabajo)|)~"
          UR"~(problemas[ \t]+de|çalışma[ \t]+(?:kağıdı|yaprağı|KAĞIDI|YAPRAĞI)|problemler[iİ]|PROBLEMLER[iİ]|)~"
          UR"~(akademischer[ \t]+kalender|\w*(?:gebühren|entgelt|beitrags|elternbeitrags)(?:ordnung|tabelle|satzung|übersicht)|)~"
          UR"~(term[ \t]+(?:and[ \t]+holiday[ \t]+)?dates|tuition[ \t]+and[ \t]+fees|(?:school|academic|term|holiday|exam(?:ination)?s?|semester|university)[ \t]+)~"
          UR"~((?:calendar|dates|schedule|timetable)s?|bell[ \t]+(?:times|schedule)|)~"
          UR"~((?:lunch|school|canteen|cafeteria|weekly)[ \t]+menus?|menus?|fee[ \t]+schedule|schedule[ \t]+of[ \t]+fees|)~"
          UR"~((?:tuition[ \t]+)?fees[ \t]+(?:and|&)[ \t]+charges|tuition[ \t]+fees|class[ \t]+schedule|key[ \t]+dates|)~"
          UR"~(calendrier[ \t]+(?:scolaire|universitaire|des[ \t]+(?:vacances|examens|épreuves))|vacances[ \t]+scolaires|)~"
          UR"~(emploi[ \t]+du[ \t]+temps|planning[ \t]+des[ \t]+(?:examens|épreuves)|horaires[ \t]+des[ \t]+cours|)~"
          UR"~(frais[ \t]+de[ \t]+scolarité|droits[ \t]+d['’]inscription|circulaire|)~"
          UR"~(communiqué[ \t]+aux[ \t]+(?:parents|familles)|)~"
          UR"~(calendario[ \t]+(?:escolar|acad[ée]mico|de[ \t]+(?:ex[áa]menes|evaluaciones))|)~"
          UR"~(men[úu](?:[ \t]+(?:escolar|del[ \t]+comedor|semanal|mensual))?|horario[ \t]+de[ \t]+clases|)~"
          UR"~(precios[ \t]+p[úu]blicos|tasas[ \t]+(?:acad[ée]micas|universitarias)|)~"
          UR"~((?:circular|comunicado)[ \t]+a[ \t]+las[ \t]+familias|)~"
          UR"~(akadem[iİ]k[ \t]+takv[iİ]m|(?:okul|sınav|SINAV|tat[iİ]l)[ \t]+takv[iİ]m[iİ]|)~"
          UR"~((?:ders|DERS|sınav|SINAV)[ \t]+program[ıI]|yemek[ \t]+(?:l[iİ]stes[iİ]|menüsü|MENÜSÜ)|)~"
          UR"~(z[iİ]l[ \t]+saatler[iİ]|ders[ \t]+saatler[iİ]|DERS[ \t]+SAATLER[iİ]|ücret[ \t]+tar[iİ]fes[iİ]|ÜCRET[ \t]+TAR[iİ]FES[iİ])(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

// A greeting to all parents opening a line: the parents, the families or
// the guardians in the plural, never a named one.
const core::Regex& all_parents_greeting() {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~(\A[ \t]*(?:(?:liebe|sehr[ \t]+geehrte|werte)[ \t]+(?:eltern|erziehungsberechtigte|familien)|)~"
          UR"~(dear[ \t]+(?:parents|families|parents?/carers?|parents?[ \t]+(?:and|&)[ \t]+(?:carers|guardians))|)~"
          UR"~((?:chers|chères)[ \t]+(?:parents|familles)|madame,?[ \t]+monsieur,?[ \t]+chers[ \t]+parents|)~"
          UR"~((?:queridas|estimadas|apreciadas)[ \t]+familias|(?:estimados|queridos)[ \t]+padres|)~"
          UR"~((?:sayın|SAYIN|sevgili|SEVGİLİ|değerli|DEĞERLİ)[ \t]+(?:veli|VELİ)(?:ler(?:imiz)?|LER(?:İMİZ)?|miz|MİZ)))~"
          // Nothing but a mark or the plural's qualifier after it ("der
          // Klasse 3b", "of Year 5", "y alumnos"); "Liebe Eltern von
          // Jonas" greets one family.
          UR"~((?=[ \t]*(?:[,!:;.]|\Z|(?:und|and|&|et|y|ve|der|des|of|de|du|del|in)(?!\w))))~"),
      core::RE_IGNORECASE);
  return *re;
}

// A word the greeting's line must hold, checked before its pattern runs.
bool parents_cue(View text) {
  for (const char32_t* cue : {U"ltern", U"LTERN", U"rziehungsber", U"arent", U"ARENT", U"amil", U"AMIL", U"adres",
                              U"eli", U"ELİ", U"ELI"})
    if (text.find(cue) != View::npos) return true;
  return false;
}

// A son or a daughter of the one family a letter is written to.
const core::Regex& one_familys_child() {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:ihr(?:em|es)?[ \t]+sohn(?:es)?|ihre[rm]?[ \t]+tochter|your[ \t]+(?:son|daughter)|)~"
          UR"~(votre[ \t]+(?:fils|fille)|(?:su|vuestr[oa])[ \t]+(?:hijo|hija)|oğlunuz\w*|kızınız\w*)(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

// A line that names its code letters as allergens or additives.
bool legend_line(View line) {
  const std::u32string lower = core::lower(line);
  for (const char32_t* cue : {U"allerg", U"alerg", U"alérg", U"zusatzstoff", U"additi", U"kennzeichnung"})
    if (lower.find(cue) != std::u32string::npos) return true;
  return false;
}

// The value a code of one or two capitals, a space and a capitalised word.
bool code_and_word(View value) {
  std::size_t code = 0;
  while (code < value.size() && core::is_upper_char(value[code])) ++code;
  if (code == 0 || code > 2 || code + 1 >= value.size() || value[code] != U' ') return false;
  return core::is_upper_char(value[code + 1]);
}

}  // namespace

bool public_school_paper(std::u32string_view text) { return school_paper_kind().search(heading_line(text)).has_value(); }

bool circular_to_all_parents(std::u32string_view text) {
  if (!parents_cue(text) ||
      !any_line(text, [](View line) { return all_parents_greeting().search(line).has_value(); }))
    return false;
  return !one_familys_child().search(text);
}

bool code_legend_entry(std::u32string_view text, std::u32string_view value) {
  if (!code_and_word(value)) return false;
  bool seen = false;
  for (std::size_t at = text.find(value); at != View::npos; at = text.find(value, at + 1)) {
    const std::size_t start = text.rfind(U'\n', at) == View::npos ? 0 : text.rfind(U'\n', at) + 1;
    std::size_t end = text.find(U'\n', at);
    if (end == View::npos) end = text.size();
    // Between the legend's separators: after a colon, a comma or a
    // semicolon (or the line's start), before a comma, a semicolon, a
    // bracket or the line's end.
    std::size_t before = at;
    while (before > start && (text[before - 1] == U' ' || text[before - 1] == U'\t')) --before;
    const bool opens = before == start || text[before - 1] == U',' || text[before - 1] == U';' || text[before - 1] == U':';
    std::size_t after = at + value.size();
    while (after < end && text[after] == U' ') ++after;
    const bool closes = after == end || text[after] == U',' || text[after] == U';' || text[after] == U'(';
    if (!opens || !closes || !legend_line(text.substr(start, end - start))) return false;
    seen = true;
  }
  return seen;
}

}  // namespace kestravane::engine

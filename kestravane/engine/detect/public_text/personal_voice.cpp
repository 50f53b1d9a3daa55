#include "kestravane/engine/detect/public_text/personal_voice.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "kestravane/core/letter_runs.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"

namespace kestravane::engine {
namespace {

using View = std::u32string_view;
using Words = std::set<std::u32string, std::less<>>;

// First- and second-person words, written in small letters; a word counts
// in small letters or with a capital first letter.
const Words* person_words(std::string_view language) {
  static const Words de = {U"ich",   U"mich",   U"mir",     U"mein",    U"meine",   U"meinen", U"meinem",
                           U"meiner", U"meines", U"wir",     U"uns",     U"unser",   U"unsere", U"unseren",
                           U"unserem", U"unserer", U"unseres", U"du",     U"dich",    U"dir",    U"dein",
                           U"deine",  U"deinen", U"deinem",  U"deiner",  U"deines"};
  static const Words en = {U"me",  U"my",   U"mine",  U"myself", U"we",    U"our",   U"ours",
                           U"you", U"your", U"yours", U"yourself"};
  // "j" is the "j'" of "j'ai".
  static const Words fr = {U"je",   U"j",     U"moi", U"mon", U"ma",  U"mes", U"nous", U"notre", U"nos",
                           U"vous", U"votre", U"vos", U"tu",  U"toi", U"ton", U"ta",   U"tes"};
  static const Words es = {U"yo",       U"mi",       U"mis",      U"conmigo",  U"nosotros", U"nosotras",
                           U"nuestro",  U"nuestra",  U"nuestros", U"nuestras", U"tú",       U"tus",
                           U"contigo",  U"usted",    U"ustedes",  U"vosotros", U"vuestro",  U"vuestra"};
  static const Words tr = {U"ben", U"beni", U"bana", U"benim", U"biz",  U"bize", U"bizi", U"bizim",
                           U"sen", U"seni", U"sana", U"senin", U"size", U"sizi", U"sizin"};
  if (language == "de") return &de;
  if (language == "en") return &en;
  if (language == "fr") return &fr;
  if (language == "es") return &es;
  if (language == "tr") return &tr;
  return nullptr;
}

// The word in small letters when it is written in small letters or with a
// capital first letter only; empty otherwise ("US", "MY" are codes).
std::u32string plain_form(View word) {
  std::u32string out(word);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (!core::is_upper_char(out[i])) continue;
    if (i > 0) return U"";
    out[i] = core::lower(std::u32string(1, out[i])).front();
  }
  return out;
}

// The character before `from`, skipping blanks: a letter, digit or comma
// there means the word stands inside a sentence.
bool inside_sentence(View text, std::size_t from) {
  std::size_t i = from;
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\t')) --i;
  if (i == 0) return false;
  const char32_t c = text[i - 1];
  return core::is_alpha(c) || core::is_digit(c) || c == U',';
}

bool mail_header(View text) {
  // "From: ...", "Von: ...", and a mail's "Date: Tue, 14 Jan 2025 ...".
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~(^[ \t>]*(?:(?:From|Von|De|Kimden|Sent|Gesendet|Envoyé|Enviado|Gönderen)\s?:[ \t]*\S|Date:[ \t]*(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun),))~"),
      core::RE_MULTILINE);
  return re->search(text).has_value();
}

}  // namespace

namespace {
// Whether `pos` of `text` stands inside quotation marks: a mark opened on
// its line before it («, „, “, ") is not closed before it. "“" closes a
// German „ and opens an English quote.
bool inside_quotes(View text, std::size_t pos) {
  std::size_t from = pos;
  while (from > 0 && text[from - 1] != U'\n') --from;
  int guillemets = 0, low = 0, curly = 0;
  bool straight = false;
  for (std::size_t i = from; i < pos; ++i) {
    const char32_t c = text[i];
    if (c == U'«') ++guillemets;
    if (c == U'»' && guillemets > 0) --guillemets;
    if (c == U'„') ++low;
    if (c == U'“') {
      if (low > 0) --low;
      else ++curly;
    }
    if (c == U'”' && curly > 0) --curly;
    if (c == U'"') straight = !straight;
  }
  return guillemets > 0 || low > 0 || curly > 0 || straight;
}
}  // namespace

bool text_in_personal_voice(std::u32string_view text, const std::vector<std::string>& languages,
                            bool reference_reading) {
  std::vector<const Words*> lists;
  bool german = false, english = false;
  for (const std::string& l : languages) {
    if (const Words* w = person_words(l)) lists.push_back(w);
    german = german || l == "de";
    english = english || l == "en";
  }
  bool found = false;
  core::for_each_letter_run(text, [&](std::size_t from, std::size_t to) {
    const View w = text.substr(from, to - from);
    if (reference_reading && inside_quotes(text, from)) return true;
    // "I", "I'm", "I've": the capital I alone, not a numbered "I." or "I)".
    if (english && w == U"I" && !(to < text.size() && (text[to] == U'.' || text[to] == U')'))) {
      found = true;
      return false;
    }
    if (german) {
      static constexpr std::array<View, 7> kPolite = {U"Ihr", U"Ihre", U"Ihren", U"Ihrem", U"Ihrer", U"Ihres",
                                                      U"Ihnen"};
      for (View p : kPolite)
        if (w == p && (!reference_reading || inside_sentence(text, from))) {
          found = true;
          return false;
        }
      if (w == U"Sie" && inside_sentence(text, from)) {
        found = true;
        return false;
      }
    }
    const std::u32string plain = plain_form(w);
    if (plain.empty()) return true;
    for (const Words* l : lists)
      if (l->count(plain)) {
        found = true;
        return false;
      }
    return true;
  });
  return found;
}

bool text_has_mail_header(std::u32string_view text) { return mail_header(text); }

namespace {
// The word right before `pos` (past blanks), and whether a comma stands
// right before that word.
struct WordBefore {
  View word;
  bool after_comma = false;
};
WordBefore word_before(View text, std::size_t pos) {
  std::size_t i = pos;
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\t')) --i;
  const std::size_t word_end = i;
  while (i > 0 && core::is_alpha(text[i - 1])) --i;
  WordBefore out;
  out.word = text.substr(i, word_end - i);
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\t')) --i;
  out.after_comma = i > 0 && text[i - 1] == U',';
  return out;
}

bool has_capital(View text) {
  return std::any_of(text.begin(), text.end(), [](char32_t c) { return core::is_upper_char(c); });
}

// A bare preposition before a date ("am", "vom", "zum", "on", "le", "el")
// ties it to an event or a document of the case ("Termin am", "Kündigung
// vom", "signed on", "Commande livrée le"), but not where it only bounds a
// span or opens a relative clause of public prose: after a conjunction or
// a preposition of a span ("entre le 12 mars et le 28 octobre", "hasta el
// 20/01/2026", "between ... and on") or a verb that ends a period ("el plazo
// termina el ...", "the offer ends on ..."), after a relative pronoun behind a
// comma ("der Windpark, der am 30. September 2024 in Betrieb ging"), nor
// "zum" after a verb in small letters ("die Quote lag zum 31.12.2024 bei";
// "Kündigung zum 31.03." names a document), nor in a dateline after a
// place and its comma ("Bordeaux, le 14 août 2025"). A weekday named with the date
// ("am Donnerstag, 6. März") and "dated" always tie.
bool bare_preposition_ties(View text, std::size_t at, View preposition, View sentence) {
  static const Words kSpanWords = {
      U"und", U"oder", U"sowie", U"bis", U"ab", U"zwischen",                  // de
      U"and", U"or", U"between", U"until", U"till", U"before", U"after",      // en
      U"et", U"ou", U"entre", U"avant", U"après", U"dès",                     // fr
      U"y", U"e", U"o", U"u", U"hasta", U"antes", U"después",                 // es (entre above)
      // The end of a period or a deadline ("Die Frist endet am", "the offer
      // ends on", "l'inscription se termine le", "el plazo termina el").
      U"endet", U"ends", U"expires", U"closes", U"termine", U"expire", U"termina", U"finaliza", U"vence",
      U"concluye"};
  static const Words kRelative = {U"der",   U"die",   U"das",  U"welcher", U"welche", U"welches",
                                  U"which", U"that",  U"qui",  U"que",     U"lequel", U"laquelle",
                                  U"cual",  U"cuales"};
  // A rate's, price's or rule's validity ("vigentes desde 01/03/2025",
  // "valable depuis le", "gültig seit", "valid since", "in force since",
  // "en vigor desde") and the stamp a program writes on a file it made
  // ("Fichier généré le 2025-03-31 par le module", "generated on", "exportiert
  // am", "impreso el") date a list or a file, no one's event.
  static const Words kIssueWords = {
      U"gültig", U"gültige", U"gültigen", U"kraft", U"generiert", U"exportiert", U"gedruckt",             // de
      U"valid", U"effective", U"applicable", U"force", U"generated", U"exported", U"printed",             // en
      U"valable", U"valables", U"vigueur", U"applicables", U"généré", U"générée", U"générés", U"générées",  // fr
      U"exporté", U"exportée", U"imprimé", U"imprimée",
      U"vigente", U"vigentes", U"válido", U"válida", U"válidos", U"válidas", U"vigor", U"aplicable",       // es
      U"aplicables", U"generado", U"generada", U"exportado", U"exportada", U"impreso", U"impresa"};
  const WordBefore before = word_before(text, at);
  if (kIssueWords.count(core::lower(std::u32string(before.word)))) return false;
  // A dateline, "Bordeaux, le 14 août 2025", dates the page as "Oldenburg,
  // den 11. März 2025" does: the place's comma right before the preposition.
  if (before.word.empty() && before.after_comma) {
    std::size_t i = at;
    while (i > 0 && text[i - 1] != U',') --i;
    const WordBefore place = i > 0 ? word_before(text, i - 1) : WordBefore{};
    if (!place.word.empty() && core::is_upper_char(place.word.front())) return false;
  }
  const std::u32string word = core::lower(std::u32string(before.word));
  if (kSpanWords.count(word)) return false;
  if (before.after_comma && kRelative.count(word)) return false;
  const std::u32string prep = core::lower(std::u32string(preposition));
  if (prep == U"zum" && !before.word.empty() && !core::is_upper_char(before.word.front()) && has_capital(sentence))
    return false;
  return true;
}

// A word that ties a date to an event or a document of the case ("Termin
// am", "Kündigung vom", "signed on", "dated", "le", "el"), read before the
// date past a weekday and a comma ("am Donnerstag, 6. März"); Turkish
// "tarihinde" and "tarihli" follow the date. French "du" and Spanish "del"
// date anything ("cours de clôture du 13/11/2026", "el cierre del
// 12/11/2026") and tie nothing by themselves; a bare preposition ties as
// bare_preposition_ties says, and never in a sentence that tells when
// something is, was or will be published or issued by a body ("Die Zahlen
// werden am 29. August veröffentlicht", "published on", "La Banque publie
// le 10 février", "el instituto publica el", "ausgegeben vom Wetterdienst
// am ...", "issued by the Met Office on ..."): a publication's date is
// public.
bool tied_to_an_event(View text, std::size_t start, std::size_t end, View sentence) {
  static const auto before = core::Regex::compile(std::u32string_view(
      UR"~((?<!\w)(?:(dated)|(am|vom|v\.|seit|zum|on|since|le|depuis|el|desde))[ \t]+)~"
      UR"~(((?:Montag|Dienstag|Mittwoch|Donnerstag|Freitag|Samstag|Sonntag|Monday|Tuesday|Wednesday|Thursday|)~"
      UR"~(Friday|Saturday|Sunday|lundi|mardi|mercredi|jeudi|vendredi|samedi|dimanche|lunes|martes|miércoles|)~"
      UR"~(jueves|viernes|sábado|domingo),?[ \t]+)?(?:the[ \t]+)?\Z)~"),
      core::RE_IGNORECASE);
  static const auto after = core::Regex::compile(std::u32string_view(UR"~(\A[ \t]+tarih(?:inde|li)(?!\w))~"));
  static const auto published = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:veröffentlich\w*|publish\w*|publi(?:é|e|ent|era|eront|ait|aient)\w*|)~"
                          UR"~(public(?:ad[oa]s?|a|an|ó|ará|arán)|yayımla\w*|)~"
                          UR"~((?:her)?ausgegeben[ \t]+(?:vo[mn]|durch)|issued[ \t]+by|émise?s?[ \t]+par|)~"
                          UR"~(emitid[oa]s?[ \t]+por)(?!\w))~"),
      core::RE_IGNORECASE);
  const std::size_t from = start > 40 ? start - 40 : 0;
  const View window = text.substr(from, start - from);
  if (const auto m = before->search(window)) {
    if (m->matched(1)) return true;
    if (!published->search(sentence) &&
        (m->matched(3) || bare_preposition_ties(text, from + m->start(2), m->group(2), sentence)))
      return true;
  }
  return after->search(text.substr(end, std::min<std::size_t>(text.size() - end, 20))).has_value();
}
// A public body, or an act or figure it publishes, named in German
// ("Landkreis", "Bundesamt", "Stadtwerke", "Gemeinderat", "Bauausschuss",
// "Kreisverwaltung", "EZB", "Eidgenössische Vorlage", "Allgemeinverfügung",
// "Referenzkurse"): its "am", "vom" or "zum" dates the body's act (a
// session, a notice, a rate, a vote, a price change), not a party's event.
// Read by the end of the word, so compounds count ("Bauordnungsamt",
// "Landesregierung"); a private manager's "Hausverwaltung" is none.
// A federal or state agency counts whatever stands between its parts
// ("Bundesnetzagentur"), and so does a federal ministry by its short form
// ("BMF-Schreiben", "BMAS"). Courts are left out: the date of a hearing or
// a decision is the case's own unless it is cited as published.
bool names_public_body_de(View sentence) {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w-])(?:(?=[A-ZÄÖÜ])\w*(?i:amt|ämter|amtes|amts|behörde|behörden|ministerium|ministeriums|ausschuss|)~"
      UR"~(ausschusses|parlament|parlaments|regierung|zentralbank|bundesbank|stadtwerke|verkehrsbetriebe|landkreis|)~"
      UR"~(landkreises|bundestag|landtag|kreistag|stadtrat|gemeinderat|bundesrat|kreisrat|magistrat|bekanntmachung|)~"
      UR"~(allgemeinverfügung|amtsblatt|referenzkurse?|leitzins|einlagesatz|volksabstimmung|niederschrift|)~"
      UR"~(tagesordnung)|TOP[ \t]+\d{1,2}|Beschluss[ \t]*:|)~"
      UR"~((?:Bundes|Landes|Kantons|Stadt|Gemeinde|Kreis|Bezirks|Kommunal)\w*(?:verwaltung|agentur|versammlung)\w*|)~"
      UR"~(Eidgen(?:ö|oe)ssisch\w*|Kanton(?:s|e)?|Gemeinde|Stadt[ \t]+[A-ZÄÖÜ]\w+|EZB|EU-Kommission)(?![\w-])|(?<![\w-])BM[A-Z]{1,4}(?![\w]))~"));
  return re->search(sentence).has_value();
}

// A treaty between states named in the sentence, in any language
// ("Doppelbesteuerungsabkommen", "Übereinkommen", "the double tax treaty",
// "le traité", "el Convenio", "Lozan Antlaşması"): its "vom", "since" or
// "signed on" dates the states' act, not a party's event. A private
// contract ("Vertrag", "agreement", "contrat", "convention de stage") is
// none.
bool names_a_treaty(View sentence) {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w-])(?:\w*(?i:abkommens?|übereinkommens?|staatsvertrag\w*)|(?i:treaty|treaties|traité|traités|tratado|)~"
      UR"~(tratados)|Convention|Convenio|Konvention|Antlaşması)(?![\w-]))~"));
  return re->search(sentence).has_value();
}

}  // namespace

namespace {
// The sentence around [start, end): back to a line feed or to ".", "!" or
// "?" after a letter and before a blank (a day's "12. März" ends none), on
// to the same.
View sentence_around(View text, std::size_t start, std::size_t end) {
  constexpr std::size_t kReach = 300;
  // A short word's point before a number ("Nr. 287", "S. 1213", "Abs. 2",
  // "No. 4") abbreviates the word and ends no sentence.
  const auto abbreviation = [&](std::size_t i) {
    std::size_t j = i + 1;
    while (j < text.size() && (text[j] == U' ' || text[j] == U'\t')) ++j;
    if (j >= text.size() || !core::is_digit(text[j])) return false;
    std::size_t b = i;
    while (b > 0 && core::is_alpha(text[b - 1])) --b;
    return i - b <= 3;
  };
  const auto ends_sentence = [&](std::size_t i) {
    const char32_t c = text[i];
    if (c != U'.' && c != U'!' && c != U'?') return false;
    const bool blank_after = i + 1 >= text.size() || core::is_space(text[i + 1]);
    return blank_after && i > 0 && core::is_alpha(text[i - 1]) && !(c == U'.' && abbreviation(i));
  };
  std::size_t from = start;
  while (from > 0 && start - from < kReach && text[from - 1] != U'\n' && !ends_sentence(from - 1)) --from;
  std::size_t to = end;
  while (to < text.size() && to - end < kReach && text[to] != U'\n' && !ends_sentence(to)) ++to;
  return text.substr(from, to - from);
}
}  // namespace

namespace {
// The first line of `text` with letters, when it stands above `pos` (a
// list's or an agenda's heading); empty when `pos` is on it.
View heading_line(View text, std::size_t pos) {
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t to = text.find(U'\n', from);
    if (to == View::npos) to = text.size();
    const View line = text.substr(from, to - from);
    if (std::any_of(line.begin(), line.end(), [](char32_t c) { return core::is_alpha(c); }))
      return pos >= to ? line : View();
    from = to + 1;
  }
  return View();
}
}  // namespace

namespace {
// The text before `start` on its line and the two lines above (at most
// `reach` characters back), the line breaks read as commas: an address
// block writes the office, the street and the place on lines of their own
// ("Landgericht Köln\nLuxemburger Straße 101\n50939 Köln").
std::u32string address_block_before(View text, std::size_t start, std::size_t reach) {
  std::size_t from = start;
  int lines = 0;
  while (from > 0 && start - from < reach) {
    if (text[from - 1] == U'\n' && ++lines > 2) break;
    --from;
  }
  std::u32string window;
  for (char32_t c : text.substr(from, start - from)) {
    if (c != U'\n') {
      window += c;
      continue;
    }
    while (!window.empty() && (window.back() == U' ' || window.back() == U'\t' || window.back() == U'\r')) window.pop_back();
    if (!window.empty() && window.back() != U',') window += U',';
  }
  return window;
}
}  // namespace

bool public_body_address(std::u32string_view text, std::size_t start) {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w-])(?:(?=[A-ZÄÖÜ])\w*(?i:gericht|gerichts|gerichtshof|amt|ämter|amtes|amts|behörde|ministerium|)~"
      UR"~(rathaus|ratssaal|bürgerbüro|bürgeramt|kreishaus|landkreis|stadtwerke|staatsanwaltschaft|polizeipräsidium|)~"
      UR"~(polizeidirektion|polizeiinspektion)|(?:Bundes|Landes|Kantons|Stadt|Gemeinde|Kreis|Bezirks|Kommunal)verwaltung|)~"
      UR"~(Gemeinde|Stadt)(?:[ \t]+[A-ZÄÖÜ][\w-]*){0,2}[ \t]*,[ \t]*)~"
      UR"~((?:(?=[A-ZÄÖÜ])[\w.\-]*(?:[ \t]+[\w.\-]+){0,2}?(?i:saal|raum|zimmer|gebäude|haus|etage|stock|geschoss|foyer|)~"
      UR"~(halle|trakt|flügel)(?:[ \t]+[\w.\-]+)?[ \t]*,[ \t]*){0,2})~"
      UR"~((?:[A-ZÄÖÜ][\w.\-]*(?:[ \t]+[\w.\-]+){0,3}[ \t]+\d{1,4}[a-z]?[ \t]*,[ \t]*)?\Z)~"));
  if (start > text.size()) return false;
  return re->search(address_block_before(text, start, 160)).has_value();
}

namespace {

// A public office named by its kind, in the languages the product reads. A
// bare "office", "court" or "council" is left out: firms have offices,
// streets are named "... Court". German compounds count by their end, with
// a capital and across hyphens ("Kraftfahrt-Bundesamt", "Landgericht").
#define KV_PUBLIC_OFFICE                                                                                        \
  UR"~((?<![\w-])(?i:consulate(?:-general)?|embassy|high[ \t]+commission|ministry|city[ \t]+hall|town[ \t]+hall|)~" \
  UR"~(courthouse|(?:high|county|district|crown|magistrates['’]?|supreme|circuit|family|federal|superior)[ \t]+court|)~" \
  UR"~(court[ \t]+of[ \t]+appeals?|(?:city|county|borough|district|town|parish)[ \t]+council|justice[ \t]+cent(?:re|er)|)~" \
  UR"~((?:passport|tax|registry|register|records|foreign|home|consular|visa|immigration|patent|press|)~"            \
  UR"~(land[ \t]+registry)[ \t]+office|police[ \t]+station|garda[ \t]+station|)~"                                  \
  UR"~(consulat(?:[ \t]+général)?|ambassade|section[ \t]+consulaire|mairie|hôtel[ \t]+de[ \t]+ville|)~"              \
  UR"~((?:sous-)?préfecture|tribunal|cour[ \t]+d['’]appel|cour[ \t]+de[ \t]+cassation|ministère|commissariat|)~"      \
  UR"~(gendarmerie|trésorerie|centre[ \t]+des[ \t]+finances[ \t]+publiques|service[ \t]+des[ \t]+impôts|rectorat|)~"  \
  UR"~(conseil[ \t]+(?:départemental|régional|municipal)|)~"                                                          \
  UR"~(consulado|embajada|sección[ \t]+consular|ayuntamiento|juzgado|audiencia|ministerio|)~"                         \
  UR"~((?:sub)?delegación[ \t]+del[ \t]+gobierno|comisaría|registro[ \t]+(?:civil|mercantil|de[ \t]+la[ \t]+propiedad)|)~" \
  UR"~(oficina[ \t]+de[ \t]+extranjer[ií]a|agencia[ \t]+tributaria|diputación|jefatura|)~"                             \
  UR"~((?:general)?konsulat|botschaft|konsularabteilung|)~"                                                           \
  UR"~(\w*(?:konsolosluğu|konsolosluk|büyükelçiliği|elçiliği|bakanlığı|müdürlüğü|valiliği|kaymakamlığı|)~"            \
  UR"~(belediyesi|mahkemesi|adliyesi|müşavirliği)|)~"                                                                 \
  UR"~((?-i:(?=[A-ZÄÖÜ])(?:\w+-)*\w*(?:amt|ämter|amtes|behörde|gericht|gerichts|ministerium|direktion))))~"

// One comma-separated part of an address block: no comma, no line break,
// no colon but the one of a house number ("No: 22").
#define KV_BLOCK_PART UR"~((?:[^,:\n]|:(?=[ \t]*\d)))~"

// A person named by a title ("Mr", "Mme", "Sra.", "Herrn", "Bay") or a
// line that labels a person or a letter's addressee ("Re:", "To:", "DOB:",
// "Patient:", "Nombre:"): the text is to or about someone.
bool names_someone(View text) {
  static const auto re = core::Regex::compile(
      std::u32string_view(
          UR"~((?<![\w.])(?:Mr|Mrs|Ms|Miss|Dr|Herr|Herrn|Frau|Mme|Mlle|M\.|Sr|Sra|Srta|D\.|Dña|Dª|Bay|Bayan|Sayın)\.?[ \t]+[A-ZÀ-ÖØ-ÞŞİĞ]|)~"
          UR"~(^[ \t>]*(?i:re|to|an|à|para|dob|patient|patientin|applicant|name|nom|nombre|ad[ıi][ \t]+soyad[ıi]|)~"
          UR"~(destinataire|destinatario|empfänger|betreff|objet|asunto|konu)[ \t]*:)~"),
      core::RE_MULTILINE);
  return re->search(text).has_value();
}

bool names_public_office(View line) {
  static const auto re = core::Regex::compile(std::u32string_view(KV_PUBLIC_OFFICE UR"~((?![\w-]))~"));
  return re->search(line).has_value();
}

// A public body whose acts the sentence dates, in English, French, Spanish
// or Turkish: an office by its kind, a government, a parliament, a
// commission, an authority, a central bank ("The Ministry announced on
// ...", "le Gouvernement a publié le ...", "el Ayuntamiento aprobó el ...").
// Courts are left out, as in German text: the date of a hearing or a
// decision is the case's own unless it is cited as published.
// The head of a text (its first three lines) names it a press release or
// an official gazette ("Medienmitteilung des Bundesgerichts", "Mitteilung
// der Pressestelle", "Press release", "Communiqué de presse", "Nota de
// prensa", "Basın açıklaması", "Amtsblatt", "Official Journal", "Boletín
// Oficial"): what it dates, a decision or an act, is published.
bool headed_as_publication(View text) {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w-])(?:(?i:\w*mitteilung|pressestelle|amtsblatt|press[ \t]+release|news[ \t]+release|news[ \t]+story|)~"
      UR"~(official[ \t]+journal|gazette|communiqué|journal[ \t]+officiel|nota[ \t]+de[ \t]+prensa|comunicado|)~"
      UR"~(boletín[ \t]+oficial|resm[iî][ \t]+gazete|basın[ \t]+(?:açıklaması|bülteni|duyurusu))|BOE)(?![\w-]))~"));
  std::size_t end = 0;
  for (int lines = 0; lines < 3 && end != View::npos; ++lines) end = text.find(U'\n', end == 0 ? 0 : end + 1);
  return re->search(text.substr(0, end == View::npos ? text.size() : end)).has_value();
}

// An office by its kind that is no court, or a government, a parliament, a
// commission, an authority or a central bank. Whether a court's word
// begins where an office's word does is asked only where the office's word
// was found: asked at every place of the sentence, its run of words and
// blanks before "court" cost a pass to the end of the run at each of them.
bool names_public_body_any(View sentence) {
  static const auto body = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w-])(?i:government|gouvernement|gobierno|hükümet\w*|parliament|parlement|)~"
      UR"~(parlamento|meclis\w*|commission|comisión|komisyon\w*|authority|autorité|autoridad|)~"
      UR"~((?:central[ \t]+bank|banque[ \t]+centrale|banco[ \t]+central|merkez[ \t]+bankası))(?![\w-]))~"));
  static const auto office = core::Regex::compile(std::u32string_view(KV_PUBLIC_OFFICE));
  static const auto court = core::Regex::compile(std::u32string_view(
      UR"~((?i:tribunal|juzgado|audiencia|cour[ \t]|courthouse|[\w ]*court(?!\w)|\w*mahkemesi|adliyesi))~"));
  if (body->search(sentence)) return true;
  for (std::size_t from = 0; from < sentence.size();) {
    const auto m = office->search(sentence, from);
    if (!m) return false;
    if (!court->match(sentence, m->start())) return true;
    from = m->start() + 1;
  }
  return false;
}
}  // namespace

namespace {
// A text of several sentences or lines: a line or two alone tells nothing
// of whose address or number it gives.
bool several_sentences(View text) {
  std::size_t breaks = 0;
  for (std::size_t i = 2; i < text.size() && breaks < 3; ++i)
    if (text[i] == U'\n' || ((text[i - 1] == U'.' || text[i - 1] == U'!' || text[i - 1] == U'?') &&
                              core::is_space(text[i]) && (core::is_alpha(text[i - 2]) || text[i - 2] == U')')))
      ++breaks;
  return breaks >= 3;
}
}  // namespace

bool public_office_address(std::u32string_view text, std::size_t start, bool mail_text,
                           const std::vector<std::string>& languages) {
  if (start > text.size()) return false;
  // The office's name (up to eight words of it after its kind: "Consulate
  // General of Mexico in San Antonio"), a comma, colon or dash, and the
  // address: right there, or after a first part with a number (the street
  // before its place) or with a word of a unit or a building ("Service état
  // civil", "Government Offices") and up to three more parts.
  static const auto after_office = core::Regex::compile(std::u32string_view(
      KV_PUBLIC_OFFICE UR"~((?:[ \t]+[\w'’\-]+){0,8}[ \t]*(?:[,:·|]|[–—-](?=[ \t]))[ \t]*)~"
      UR"~((?:(?:)~" KV_BLOCK_PART UR"~(*\d|)~" KV_BLOCK_PART UR"~(*(?<!\w)(?i:offices?|building|house|centre|center|)~"
      UR"~(floor|room|suite|section|service|division|unit|department|dienststelle|abteilung|referat|gebäude|étage|)~"
      UR"~(bâtiment|planta|edificio|sede|bina|binası|kat)(?!\w)))~" KV_BLOCK_PART UR"~(*,[ \t]*)~"
      UR"~((?:)~" KV_BLOCK_PART UR"~({1,40},[ \t]*){0,3})?\Z)~"));
  static const auto after_label = core::Regex::compile(std::u32string_view(
      UR"~((?:\A|,)[ \t]*(?i:address|postal[ \t]+address|visiting[ \t]+address|adresse(?:[ \t]+postale)?|)~"
      UR"~(dirección|direccion|domicilio|adres|anschrift|postanschrift|besucheradresse)[ \t]*:[ \t]*)~"
      UR"~((?:)~" KV_BLOCK_PART UR"~(*\d)~" KV_BLOCK_PART UR"~(*,[ \t]*(?:)~" KV_BLOCK_PART UR"~({1,40},[ \t]*){0,3})?\Z)~"));
  // An office's contact block after its label ("Kontakt: Medienstelle,
  // ...", "Auskunft: Ausgleichskasse ..., ...", "FOR FURTHER INFORMATION
  // CONTACT: Division of ..., ...", "Ayrıntılı bilgi: ... Müşavirliği, ...").
  static const auto after_contact = core::Regex::compile(std::u32string_view(
      UR"~((?:\A|,)[ \t]*(?i:kontakt|pressekontakt|medienkontakt|auskunft|auskünfte|(?:weitere[ \t]+)?informationen|)~"
      UR"~((?:medien)?anfragen|contacts?|(?:media|press)[ \t]+(?:enquiries|inquiries|contact)|enquiries|inquiries|)~"
      UR"~((?:for[ \t]+)?further[ \t]+information(?:[ \t]+contact)?|renseignements|contact[ \t]+presse|informations|)~"
      UR"~(más[ \t]+información|información|contacto|consultas|ayrıntılı[ \t]+bilgi|bilgi|[İi]letişim)[ \t]*:[ \t]*)~"
      UR"~((?:)~" KV_BLOCK_PART UR"~({1,60},[ \t]*){0,5}\Z)~"));
  const std::u32string window = address_block_before(text, start, 200);
  if (after_office->search(window)) return true;
  if (mail_text || names_someone(text)) return false;
  // A notice headed by the office speaks to its readers in general ("You
  // can renew online"); any other text that speaks as or to someone is a
  // matter of that person.
  const bool office_heading = names_public_office(heading_line(text, start));
  if (after_contact->search(window))
    return several_sentences(text) && (office_heading || !text_in_personal_voice(text, languages));
  return after_label->search(window) && office_heading;
}
#undef KV_BLOCK_PART
#undef KV_PUBLIC_OFFICE

bool date_beside_no_one(std::u32string_view text, std::size_t start, std::size_t end, bool mail_text,
                        const std::vector<std::string>& languages) {
  if (mail_text) return false;
  if (start > end || end > text.size()) return true;
  const View sentence = sentence_around(text, start, end);
  const bool tied = tied_to_an_event(text, start, end, sentence);
  const bool german = std::find(languages.begin(), languages.end(), "de") != languages.end();
  if (tied && (names_a_treaty(sentence) || headed_as_publication(text)))
    return !text_in_personal_voice(sentence, languages);
  if (tied && !german && !names_public_body_any(sentence) && !names_public_body_any(heading_line(text, start)))
    return false;
  if (tied && !german) return !text_in_personal_voice(sentence, languages);
  // A tie word dates a party's event unless the sentence, or the heading
  // of a list or agenda it stands in ("Traktandenliste
  // Gemeindeversammlung", "Tagesordnung der Sitzung des Bauausschusses"), is
  // about a public body's act; then only a first- or second-person word
  // makes it someone's.
  if (tied && !names_public_body_de(sentence) && !names_public_body_de(heading_line(text, start))) return false;
  return !text_in_personal_voice(sentence, languages);
}

bool contact_beside_no_one(std::u32string_view text, std::size_t start, std::size_t end, bool mail_text,
                           const std::vector<std::string>& languages) {
  if (mail_text) return false;
  if (start > end || end > text.size()) return false;
  // Listed as an office lists its numbers: after a colon, a comma, a dash
  // between two numbers or a phone label ("Pressestelle, Telefon 0331 ...",
  // "Numéro d'appel : 09 ...", "faks: 0222 ... – 0222 ..."), not inside a
  // sentence ("he's at 512-...", "llama al 91 ...").
  static const auto listed = core::Regex::compile(
      std::u32string_view(
          UR"~((?:[:,–—]|(?<!\w)(?:tel|telefon|fon|phone|telephone|téléphone|tél|teléfono|tfno|telf)\.?)[ \t]*\(?\Z)~"),
      core::RE_IGNORECASE);
  // Or named inside a sentence after a word of calling or asking the way an
  // office gives its line ("or call LPT branch 01 ...", "the free
  // Floodline service on 0345 ...", "Más información en el 91 ...",
  // "appelez le 01 ...", "Hotline unter 0800 ..."), with no
  // third-person word between that makes it someone's ("he's at 512-...",
  // "er ist unter 0171 ... erreichbar").
  static const auto called = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\w)(?:call|ring|dial|\w*line|freephone|enquiries|inquiries|information|)~"
          UR"~(llame|llamar|llamando|información|informacion|consultas|atención|atencion|)~"
          UR"~(appelez|appeler|composez|contactez|renseignements|informations|)~"
          UR"~(anrufen|servicenummer|servicetelefon|infotelefon|bürgertelefon|auskunft|beratung|)~"
          UR"~(arayın|arayınız|hattı|hattımız|danışma)(?!\w))~"
          UR"~((?:[ \t]+[\w.'’\-]+){0,4}?[ \t]*\(?\Z)~"),
      core::RE_IGNORECASE);
  static const auto third_person = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:he|she|him|his|her|er|ihm|ihn|il|elle|lui|él|ella)(?!\w))~"),
      core::RE_IGNORECASE);
  const std::size_t from = start > 30 ? start - 30 : 0;
  if (!listed->search(text.substr(from, start - from))) {
    std::size_t line = start;
    while (line > 0 && start - line < 60 && text[line - 1] != U'\n') --line;
    const View before = text.substr(line, start - line);
    const auto call = called->search(before);
    if (!call || third_person->search(before.substr(call->start()))) return false;
  }
  // A line or two alone ("Praxis: 0621 / 418-22 07") tells nothing of whose
  // number it is; a document of several sentences that names no one does.
  std::size_t breaks = 0;
  for (std::size_t i = 1; i < text.size() && breaks < 3; ++i)
    if (text[i] == U'\n' || ((text[i - 1] == U'.' || text[i - 1] == U'!' || text[i - 1] == U'?') &&
                              core::is_space(text[i]) && i >= 2 && (core::is_alpha(text[i - 2]) || text[i - 2] == U')')))
      ++breaks;
  if (breaks < 3) return false;
  // A text that speaks as or to a person anywhere is someone's matter;
  // but a notice headed by a public office that names no one speaks to its
  // readers in general ("You can renew online", "Wir wünschen Ihnen ...").
  if (!text_in_personal_voice(text, languages)) return true;
  return names_public_office(heading_line(text, start)) && !names_someone(text);
}

bool reference_number_beside_no_one(std::u32string_view text, std::size_t start, std::size_t end, bool mail_text,
                                    const std::vector<std::string>& languages) {
  if (mail_text || start > end || end > text.size()) return false;
  static const auto year_serial = core::Regex::compile(std::u32string_view(UR"~(\A(?:19|20)\d{2}/\d{4,8}\Z)~"));
  static const auto label = core::Regex::compile(
      std::u32string_view(
          UR"~((?:nummer|number|numaras[ıi]|numéro|número|reference|référence|referencia|referans|ref\.?|İKN|IKN))~"
          UR"~([ \t]*(?:\([^()\n]{1,12}\))?[ \t]*[:#]?[ \t]*(?:[A-Z0-9]{1,6}/[A-Z0-9]{1,6}[ \t]+)?\Z)~"),
      core::RE_IGNORECASE);
  static const auto phone_word = core::Regex::compile(
      std::u32string_view(UR"~((?:tel|phone|fon|fax|faks|mobil|handy|gsm|cep|whatsapp|téléphone|teléfono|telefono))~"),
      core::RE_IGNORECASE);
  const View value = text.substr(start, end - start);
  bool reference = year_serial->search(value).has_value();
  if (!reference) {
    std::size_t from = start;
    while (from > 0 && start - from < 60 && text[from - 1] != U'\n') --from;
    const View before = text.substr(from, start - from);
    reference = label->search(before) && !phone_word->search(before);
  }
  return reference && !text_in_personal_voice(text, languages);
}

std::vector<std::string> personal_voice_languages(std::string_view country, std::string_view text_language) {
  std::vector<std::string> out;
  if (country == "DE" || country == "AT" || country == "CH") out.push_back("de");
  else if (country == "GB" || country == "IE" || country == "US") out.push_back("en");
  else if (country == "FR") out.push_back("fr");
  else if (country == "ES") out.push_back("es");
  else if (country == "TR") out.push_back("tr");
  // The text-language test tells English from German only and answers
  // German for any other text: it adds English alone.
  if (text_language == "en" && std::find(out.begin(), out.end(), "en") == out.end()) out.emplace_back("en");
  return out;
}

}  // namespace kestravane::engine

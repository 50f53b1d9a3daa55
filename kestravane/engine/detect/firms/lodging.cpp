#include "kestravane/engine/detect/firms/lodging.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/firms/clubs_romance_tr.h"
#include "kestravane/engine/detect/firms/firm_words.h"
#include "kestravane/engine/detect/spoken_address/trade_names.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {
namespace {

using core::Match;
using Text = std::u32string;
using View = std::u32string_view;

bool language_is(const std::string& lang) { return firms::text_in_language(lang); }

bool all_capitals(View w) {
  bool letter = false;
  for (char32_t c : w) {
    if (core::is_lower_char(c)) return false;
    if (core::is_alpha(c)) letter = true;
  }
  return letter;
}

Text low(View w) {
  Text t = core::lower(w);
  // A Turkish capital İ lowers to "i" and a combining dot.
  t.erase(std::remove(t.begin(), t.end(), U'\u0307'), t.end());
  return t;
}

// What a kind is: a house that lodges guests (its name may be ordinary
// words, "Gasthof Goldene Traube"), a trade (a taxi, a garage, an agency:
// its name needs a word of its own or several capitalised words), a law
// or tax office (its name is its partners' surnames and its field, "Kanzlei
// … Migrationsrecht", "… Dr. … & Partner"), or a cue before a house's name
// that is no part of it ("Chambres d'hôtes").
enum class Kind { house, trade, office, cue };

struct KindInfo {
  Kind kind;
  std::vector<std::string> langs;
  // Link words may follow the kind at once ("Gîte du Moulin", "Garage des
  // Quatre Routes"); an agency's "de" names its branch's town instead.
  bool links = true;
  // A word of its one language only ("Gasthof", "Campingplatz", "Gîte",
  // "Hostal"): it names such a house in a text of any language, also where
  // the text's language reads otherwise (a short form of few sentences);
  // "Hotel", "Pension", "Taxi", "Garage" are words of several languages.
  bool own_language = false;
};

// The kinds, by their words in small letters with single blanks.
const std::unordered_map<Text, KindInfo>& kinds() {
  static const std::unordered_map<Text, KindInfo> k = {
      {U"hotel", {Kind::house, {"de", "es", "tr"}}},
      {U"hotel garni", {Kind::house, {"de"}, true, true}},
      {U"pension", {Kind::house, {"de"}}},
      {U"gasthof", {Kind::house, {"de"}, true, true}},
      {U"landgasthof", {Kind::house, {"de"}, true, true}},
      {U"berggasthof", {Kind::house, {"de"}, true, true}},
      {U"alpengasthof", {Kind::house, {"de"}, true, true}},
      {U"gasthaus", {Kind::house, {"de"}, true, true}},
      {U"gästehaus", {Kind::house, {"de"}, true, true}},
      {U"berghaus", {Kind::house, {"de"}, true, true}},
      {U"berghotel", {Kind::house, {"de"}, true, true}},
      {U"landhotel", {Kind::house, {"de"}, true, true}},
      {U"campingplatz", {Kind::house, {"de"}, true, true}},
      {U"ferienhof", {Kind::house, {"de"}, true, true}},
      {U"taxi", {Kind::trade, {"de", "fr", "es"}}},
      {U"reisebüro", {Kind::trade, {"de"}, true, true}},
      {U"hôtel", {Kind::house, {"fr"}, true, true}},
      {U"gîte", {Kind::house, {"fr"}, true, true}},
      {U"gîtes", {Kind::house, {"fr"}, true, true}},
      {U"auberge", {Kind::house, {"fr"}, true, true}},
      {U"camping", {Kind::house, {"fr", "es"}}},
      {U"chambres d'hôtes", {Kind::cue, {"fr"}, true, true}},
      {U"chambre d'hôtes", {Kind::cue, {"fr"}, true, true}},
      {U"agence", {Kind::trade, {"fr"}, false}},
      {U"carrosserie", {Kind::trade, {"fr"}, true, true}},
      {U"garage", {Kind::trade, {"fr"}}},
      {U"expertises", {Kind::trade, {"fr"}}},
      {U"auto-école", {Kind::trade, {"fr"}, true, true}},
      {U"taxis", {Kind::trade, {"fr", "es"}}},
      {U"déménagements", {Kind::trade, {"fr"}, true, true}},
      {U"hostal", {Kind::house, {"es"}, true, true}},
      {U"casa rural", {Kind::house, {"es"}, true, true}},
      {U"pensión", {Kind::house, {"es"}, true, true}},
      {U"posada", {Kind::house, {"es"}}},
      {U"albergue", {Kind::house, {"es"}, true, true}},
      {U"autocares", {Kind::trade, {"es"}, true, true}},
      {U"autoescuela", {Kind::trade, {"es"}, true, true}},
      {U"otel", {Kind::house, {"tr"}}},
      {U"kanzlei", {Kind::office, {"de"}, true, true}},
      {U"rechtsanwaltskanzlei", {Kind::office, {"de"}, true, true}},
      {U"anwaltskanzlei", {Kind::office, {"de"}, true, true}},
      {U"steuerkanzlei", {Kind::office, {"de"}, true, true}},
  };
  return k;
}

Text kind_key(View kind) {
  Text k = low(kind);
  std::replace(k.begin(), k.end(), U'’', U'\'');
  return k;
}

const KindInfo* kind_of(View kind) {
  const auto it = kinds().find(kind_key(kind));
  return it == kinds().end() ? nullptr : &it->second;
}

// The language of the text that the kind is a word of; "" where none.
std::string language_of(const KindInfo& k) {
  for (const std::string& lang : k.langs)
    if (language_is(lang)) return lang;
  return k.own_language ? k.langs.front() : "";
}

// The small words that join a name's words ("du Moulin de la …", "DEL").
bool link_word(View w) {
  static const std::unordered_set<Text> s = {U"de", U"du", U"des", U"la", U"le", U"les", U"del",
                                             U"el", U"los", U"las", U"et", U"y"};
  if (!(core::lower(w) == w || all_capitals(w))) return false;
  return s.count(core::lower(w)) != 0;
}

// Words after a kind that make it a public place or office, no firm ("Hôtel
// de Ville", "Hôtel des Impôts", "Hotel Hauptbahnhof" a stop's name, "Taxi
// Zentrale").
bool public_place(View w) {
  static const std::unordered_set<Text> s = {
      U"ville",     U"région",    U"département", U"police",   U"impôts",   U"ventes",   U"préfecture",
      U"dieu",      U"monnaie",   U"invalides",   U"matignon", U"bahnhof",  U"hauptbahnhof", U"hbf",
      U"flughafen", U"airport",   U"aeropuerto",  U"aéroport", U"gare",     U"estación", U"messe",
      U"zentrum",   U"stadtmitte", U"altstadt",   U"centro",   U"centre",   U"zentrale", U"stand",
      U"otogar",    U"havalimanı", U"nationale",  U"national", U"nacional", U"municipal", U"municipale"};
  return s.count(low(w)) != 0;
}

// A word of a booking, a bill or a trip that a text writes after a kind
// ("Hotel Rechnung", "Taxi Kosten", "Pension Halbpension", "Hotel
// Check-in"); also as the tail of a German compound ("Hotelrechnung").
bool booking_word(View w) {
  static const std::vector<Text> tails = {
      U"rechnung", U"kosten",   U"buchung",  U"zimmer",   U"frühstück", U"reservierung", U"preis",  U"preise",
      U"nacht",    U"nächte",   U"übernachtung", U"übernachtungen", U"fahrt", U"fahrten", U"quittung", U"beleg",
      U"gutschein", U"stornierung", U"bewertung", U"adresse", U"rezeption", U"check-in", U"check-out",
      U"pension",  U"transfer", U"gebühr",   U"gebühren", U"pauschale", U"antrag",  U"bescheid", U"anspruch",
      U"ticket",   U"rückfahrt", U"hinfahrt", U"parkplatz", U"garage",  U"lobby",   U"bar",     U"restaurant",
      U"shuttle",  U"tarif",    U"tarife",   U"hotel",    U"kasse"};
  const Text l = low(w);
  for (const Text& t : tails)
    if (l.size() >= t.size() && l.compare(l.size() - t.size(), t.size(), t) == 0) return true;
  return firms::matter_word_de(w);
}

// A currency's code after a kind opens a price ("Taxi CHF 64.50").
bool currency_code(View w) {
  static const std::unordered_set<Text> s = {U"chf", U"eur", U"usd", U"gbp", U"try", U"tl", U"sek", U"nok", U"dkk",
                                             U"czk", U"pln", U"huf", U"fr", U"sfr", U"dm"};
  return s.count(low(w)) != 0;
}

// Days and months open the next phrase ("Taxi Montag …").
bool calendar_word(View w) {
  static const std::unordered_set<Text> s = {
      U"montag",  U"dienstag", U"mittwoch", U"donnerstag", U"freitag", U"samstag", U"sonntag", U"januar",
      U"februar", U"märz",     U"april",    U"mai",        U"juni",    U"juli",    U"august",  U"september",
      U"oktober", U"november", U"dezember", U"lundi",      U"mardi",   U"mercredi", U"jeudi",  U"vendredi",
      U"samedi",  U"dimanche", U"lunes",    U"martes",     U"miércoles", U"jueves", U"viernes", U"sábado",
      U"domingo"};
  return s.count(low(w)) != 0;
}

// A legal form among the name's words or after them: the firm rows read
// the whole firm with its form.
bool legal_form_word(View w) {
  static const std::unordered_set<Text> s = {
      U"gmbh", U"ag",   U"kg",   U"ohg",  U"gbr",   U"ug",   U"e.k.",  U"mbh",  U"sarl",  U"sàrl", U"sas",
      U"sa",   U"s.a.", U"sl",   U"s.l.", U"s.l.u.", U"slu", U"ltd",   U"ltd.", U"llc",   U"plc",  U"inc",
      U"inc.", U"a.ş.", U"şti.", U"ltd.şti.", U"eurl", U"sasu", U"snc", U"co.", U"&",  U"og",   U"partg", U"mbb",
      U"gesmbh", U"eg", U"e.u.", U"keg", U"kgaa", U"se"};
  return s.count(low(w)) != 0;
}

// A legal form after the name, also after up to three more capitalised
// words ("… & Partner Rechtsanwälte OG"), or the name going on after a
// small link word of another language ("Hôtel Casa do Largo"): the name is
// longer than the kind's pattern reads, and the firm rows read it whole.
// In German (`german`) a small word before a capital is the sentence's
// ("Taxi … hat Frau …"), every noun being capitalised.
bool form_after(View subject, std::size_t at, bool german = false) {
  if (trade_names::legal_form_follows(subject, at)) return true;
  std::size_t i = at;
  for (int words = 0; words <= 3; ++words) {
    if (i < subject.size() && subject[i] == U',') ++i;
    if (i >= subject.size() || subject[i] != U' ') return false;
    ++i;
    std::size_t j = i;
    while (j < subject.size() && (core::is_alpha(subject[j]) || subject[j] == U'.' || subject[j] == U'&')) ++j;
    if (j == i) return false;
    const View w = subject.substr(i, j - i);
    if (legal_form_word(w)) return true;
    if (!german && words == 0 && w.size() <= 3 && core::is_lower_char(w.front()) && j + 1 < subject.size() && subject[j] == U' ' &&
        core::is_upper_char(subject[j + 1]))
      return true;
    if (!core::is_upper_char(w.front())) return false;
    i = j;
  }
  return false;
}

bool ordinary(View w, const std::string& lang) {
  const Text l = low(w);
  if (lexicon::STOPWORDS().count(l)) return true;
  if (lang == "tr") return !firms::tr_own_name_word(w);
  return lexicon::is_ordinary_word(l, lang) || lexicon::is_ordinary_word(w, lang);
}

struct Word {
  std::size_t start;
  std::size_t end;
  Text text;
};

std::vector<Word> words_of(const Match& m, const char* group) {
  std::vector<Word> out;
  const View g = m.group(group);
  const std::size_t base = m.start(group);
  std::size_t i = 0;
  while (i < g.size()) {
    while (i < g.size() && g[i] == U' ') ++i;
    std::size_t j = i;
    while (j < g.size() && g[j] != U' ') ++j;
    if (j > i) out.push_back({base + i, base + j, Text(g.substr(i, j - i))});
    i = j;
  }
  return out;
}

Text splice(const Match& m, std::size_t from, std::size_t to, const PatternStep& step, PipelineContext& ctx) {
  const View subject = m.subject();
  if (from < m.start() || to > m.end() || from >= to)
    throw std::logic_error("firma_lodging: the firm's value lies outside its match");
  return Text(subject.substr(m.start(), from - m.start())) + local_name_marker(subject.substr(from, to - from), step, ctx) +
         Text(subject.substr(to, m.end() - to));
}

// A kind before the firm's own name.
Text handle_kind_first(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const KindInfo* info = kind_of(m.group("kind"));
  if (info == nullptr) return m.str();
  const std::string lang = language_of(*info);
  if (lang.empty()) return m.str();
  // A person's title after a house's or a trade's kind names the person.
  if (m.matched("title") && info->kind != Kind::office) return m.str();
  const View subject = m.subject();
  // A legal form before the kind opens the firm's whole name ("SARL Hôtel
  // des …"): the firm rows read it.
  {
    std::size_t e = m.start("kind");
    while (e > 0 && subject[e - 1] == U' ') --e;
    std::size_t b = e;
    while (b > 0 && !core::is_space(subject[b - 1])) --b;
    if (b < e && legal_form_word(subject.substr(b, e - b))) return m.str();
  }
  std::vector<Word> words = words_of(m, "own");
  const std::size_t all_words = words.size();
  // A letter with its period inside the name opens a legal form ("…
  // Aragón S.L.") or an initial: the firm or the person rows read it.
  for (const Word& w : words)
    if (w.text.size() <= 2 && all_capitals(w.text) && w.end < subject.size() && subject[w.end] == U'.') return m.str();
  // The name ends before a booking word, a day or a month, a person's
  // title, or a legal form (the firm rows read a firm with its form).
  std::size_t keep = 0;
  while (keep < words.size()) {
    const Text& w = words[keep].text;
    if (legal_form_word(w)) return m.str();
    if (booking_word(w) || calendar_word(w) || currency_code(w) || lexicon::is_role_title(w)) break;
    ++keep;
  }
  words.resize(keep);
  while (!words.empty() && link_word(words.back().text)) words.pop_back();
  if (words.empty()) return m.str();
  if (!info->links && link_word(words.front().text)) return m.str();
  // German names take no French or Spanish link words: a German kind
  // before them is a word of another language ("PENSION ALIM … ET …" an
  // alimony's transfer).
  if (lang == "de")
    for (const Word& w : words)
      if (link_word(w.text)) return m.str();
  // "& Fils", "& Cie", "& Partner" close a trade's or an office's name
  // where the name runs up to them; "und Partner" an office's only.
  const bool family = m.matched("fam") && keep == all_words &&
                      (info->kind == Kind::office || m.group("fam").front() == U'&');
  const std::size_t to = family ? m.end("fam") : words.back().end;
  if (form_after(subject, to, lang == "de")) return m.str();
  std::vector<const Word*> own;
  for (const Word& w : words)
    if (!link_word(w.text)) own.push_back(&w);
  for (const Word* w : own)
    if (public_place(w->text)) return m.str();
  // German capitalises every noun: a house's name may be ordinary words,
  // but a given name after the kind opens a person's name ("Taxi Hans
  // Brandl" is the driver).
  if (lang == "de" && own.size() >= 2 && lexicon::is_known_first_name(own.front()->text) &&
      !lexicon::is_common_surname(own.front()->text) && !ordinary(own.front()->text, lang))
    return m.str();
  if (info->kind == Kind::office) {
    // An office is named by its partners: a title before one surname
    // names the lawyer ("Kanzlei Dr. Albers"), no firm, unless the
    // partners follow; a given name opens a person's name; a number after
    // the words makes them the office's street.
    if (m.matched("title") && !(family && m.group("fam").front() == U'&')) return m.str();
    if (lexicon::is_known_first_name(own.front()->text) && !lexicon::is_common_surname(own.front()->text)) return m.str();
    std::size_t after = to;
    while (after < subject.size() && subject[after] == U' ') ++after;
    if (after < subject.size() && core::is_digit(subject[after])) return m.str();
    bool named = false;
    for (const Word* w : own)
      if (!ordinary(w->text, lang) || lexicon::is_common_surname(w->text)) named = true;
    if (!named) return m.str();
  }
  if (info->kind == Kind::trade) {
    // A trade's name: a word of its own ("Taxi Brandl", "Expertises Artois
    // …"), the family's "& Fils", or in French and Spanish, where nouns
    // are written small, two capitalised words ("Agence Horizons Bleus").
    bool named = family;
    for (const Word* w : own)
      if (!ordinary(w->text, lang) || all_capitals(w->text)) named = true;
    if (lang != "de" && own.size() >= 2) named = true;
    if (!named) return m.str();
  }
  if (info->kind == Kind::cue) return splice(m, words.front().start, to, step, ctx);
  return splice(m, m.start("kind"), to, step, ctx);
}

// A kind after the firm's own name, in Turkish and English.
Text handle_kind_last(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const Text k = low(m.group("lk"));
  const bool turkish = k.rfind(U"pansiyon", 0) == 0 || k.rfind(U"otel", 0) == 0;
  if (!language_is(turkish ? "tr" : "en")) return m.str();
  if (form_after(m.subject(), m.end("lk"))) return m.str();
  std::vector<Word> words = words_of(m, "lname");
  std::size_t first = 0;
  auto opener = [&](const Text& w) {
    if (turkish) return !all_capitals(w) && (!firms::tr_own_name_word(w) || firms::tr_case_adverb(w));
    static const std::unordered_set<Text> s = {U"the",    U"dear", U"thanks", U"with", U"from",  U"by",
                                               U"at",     U"hi",   U"hello",  U"our",  U"your",  U"my",
                                               U"quote",  U"call", U"contact", U"booked", U"re",  U"fwd"};
    return s.count(low(w)) != 0 || lexicon::STOPWORDS_EN().count(low(w)) != 0;
  };
  while (first < words.size() && opener(words[first].text)) ++first;
  if (first == words.size()) return m.str();
  for (std::size_t i = first; i < words.size(); ++i)
    if (public_place(words[i].text)) return m.str();
  if (!turkish) {
    // A kind of car or service before the trade word is a phrase ("Used
    // Cars", "Electric Cars", "Airport Taxis", "Office Removals").
    static const std::unordered_set<Text> kinds_of_service = {
        U"used",   U"new",     U"electric", U"classic", U"hire",    U"rental", U"company", U"sports", U"luxury",
        U"vintage", U"private", U"local",   U"airport", U"school",  U"executive", U"cheap", U"office", U"house",
        U"home",   U"international", U"domestic", U"commercial", U"student", U"family", U"all", U"other", U"any",
        U"courtesy", U"replacement", U"compare", U"best", U"black", U"licensed", U"hackney"};
    for (std::size_t i = first; i < words.size(); ++i)
      if (kinds_of_service.count(low(words[i].text))) return m.str();
  }
  return splice(m, words[first].start, m.end("lk"), step, ctx);
}

}  // namespace

std::vector<patterns::PatternSource> lodging_pattern_sources() {
  const Text up = U"[" + patterns::NAME_UPPER() + U"]";
  // A name word: capitalised or in capitals, hyphens and an elided article
  // inside ("d'Or", "Saint-Jory").
  const Text word = U"(?:[dlDL]['’])?" + up + U"[\\w'’\\-]*(?![\\w'’\\-]|/)";
  const Text link = U"(?:de|du|des|la|le|les|del|el|los|las|DE|DU|DES|LA|LE|LES|DEL|EL|LOS|LAS)";
  const Text kind_first =
      U"(?P<kind>Hotel[ ]Garni|HOTEL[ ]GARNI|Hotel|HOTEL|Pension|PENSION|Gasthof|GASTHOF|Landgasthof|Berggasthof|"
      U"Alpengasthof|Gasthaus|GASTHAUS|Gästehaus|Berghaus|Berghotel|Landhotel|Campingplatz|CAMPINGPLATZ|Ferienhof|"
      U"Taxis|TAXIS|Taxi|TAXI|Reisebüro|Hôtel|HÔTEL|HOTEL|Gîtes|GÎTES|Gîte|GÎTE|Auberge|AUBERGE|Camping|CAMPING|"
      U"Chambres?[ ]d['’]hôtes|CHAMBRES?[ ]D['’]HÔTES|Agence|AGENCE|Carrosserie|CARROSSERIE|Garage|GARAGE|Expertises|"
      U"Auto-école|Déménagements|Hostal|HOSTAL|Casa[ ]Rural|CASA[ ]RURAL|Pensión|PENSIÓN|Posada|Albergue|"
      U"Autocares|AUTOCARES|Autoescuela|Otel|OTEL|Rechtsanwaltskanzlei|Anwaltskanzlei|Steuerkanzlei|Kanzlei)"
      U"(?P<title>(?:[ ](?:Dr|Prof|Mag)\\.){1,2})?"
      U"(?P<own>(?:[ ](?:" + link + U"[ ]){0,2}" + word + U"){1,5})(?:[ ](?P<fam>(?:&|und)[ ](?:Fils|Filles|Cie|Hijos|FILS|CIE|" +
      word + U")))?";
  const Text tr_word = up + U"[\\w\\-]*(?![\\w'’\\-])";
  const Text kind_last = U"(?P<lname>(?:" + tr_word + U"[ ]){1,3})(?P<lk>Pansiyonu|Pansiyon|PANSİYONU|PANSİYON|Oteli|Otel|"
                         U"OTELİ|OTEL|Cars|Taxis|Relocation|Removals|Coaches|Minicabs)(?![\\w'’\\-])";
  return {{"FIRMA_LODGING", U"(?<![\\w&'’\\-])(?:" + kind_first + U"|" + kind_last + U")"}};
}

Text _h_firma_lodging(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (m.matched("kind")) return handle_kind_first(m, step, ctx);
  if (m.matched("lk")) return handle_kind_last(m, step, ctx);
  return m.str();
}

}  // namespace kestravane::engine

#include "kestravane/engine/detect/person_spans/person_spans.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/public_text/template_text.h"
#include "kestravane/engine/rules/person_patterns.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine::person_spans {
namespace {

using Text = std::u32string;
using View = std::u32string_view;
using WordSet = std::unordered_set<Text>;

struct Word {
  std::size_t start, end;
  View text;  // without the punctuation that closes it (",", ":", ";")
};

std::vector<Word> words_of(View value) {
  std::vector<Word> out;
  std::size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && core::is_space(value[i])) ++i;
    const std::size_t start = i;
    while (i < value.size() && !core::is_space(value[i])) ++i;
    if (start == i) break;
    std::size_t end = i;
    while (end > start && (value[end - 1] == U',' || value[end - 1] == U':' || value[end - 1] == U';')) --end;
    if (end > start) out.push_back({start, i, value.substr(start, end - start)});
  }
  return out;
}

// Words compared by their Turkish fold key: case folded, dotted and dotless
// i alike, other letters as written ("Ekibi", "EKİBİ" -> "ekibi").
WordSet keys(std::initializer_list<const char32_t*> words) {
  WordSet out;
  for (const char32_t* w : words) out.insert(lexicon::fold_key(w));
  return out;
}

bool in(const WordSet& set, View word) { return set.count(lexicon::fold_key(word)) != 0; }

// The last word of a team, a department, an office or a hospital unit, in
// the five languages ("Democratic Services", "Facilities Team", "Leeds
// Branch", "Satın Alma Ekibi", "Tüm Birimler", "Dahiliye Servisi").
const WordSet& unit_words() {
  static const WordSet s = keys({
      // English
      U"services", U"service", U"team", U"teams", U"branch", U"department", U"dept", U"desk", U"helpdesk",
      U"division", U"secretariat", U"reception", U"unit", U"ward",
      // German
      U"abteilung", U"sekretariat", U"empfang", U"verwaltung", U"buchhaltung", U"geschäftsstelle", U"zentrale",
      U"poststelle", U"leitstelle", U"kundenservice", U"kundendienst", U"pflegedienst", U"sozialdienst",
      U"hausdienst", U"fahrdienst", U"notdienst", U"bereitschaftsdienst",
      // French
      U"équipe", U"secrétariat", U"accueil", U"comptabilité", U"standard",
      // Spanish
      U"equipo", U"departamento", U"servicio", U"secretaría", U"recepción", U"centralita", U"gestoría",
      U"asesoría",
      // Turkish
      U"ekibi", U"ekip", U"birimi", U"birim", U"birimler", U"birimleri", U"servisi", U"departmanı",
      U"müdürlüğü", U"bölümü", U"kaynakları", U"sekreterya", U"sekreterliği", U"santral", U"santrali", U"kliniği",
      U"polikliniği"});
  return s;
}

// Offices and roles said in place of a name, and the units of a hospital,
// as one word ("Kassierin Herta Pichler": the treasurer; "Nöbetçi hekim":
// the doctor on duty; "Yazman K. Uçan": the secretary of a meeting; "Consulta
// Pediátrica").
const WordSet& role_words() {
  static const WordSet s = keys({
      // German: the offices of a club or an association
      U"kassier", U"kassierin", U"kassiererin", U"kassenwart", U"kassenwartin", U"schriftführer",
      U"schriftführerin", U"obmann", U"obfrau", U"kapellmeister", U"kapellmeisterin", U"hausmeister",
      U"hausmeisterin",
      // English
      U"treasurer", U"receptionist", U"switchboard", U"president", U"secretary", U"chairman", U"chairwoman",
      U"chairperson", U"vice-president", U"vice-chair", U"vice-captain", U"groundsman", U"registrar",
      // French
      U"trésorier", U"trésorière", U"pédiatrie", U"cardiologie", U"urgences", U"radiologie",
      // Spanish
      U"tesorero", U"tesorera", U"laboratorio", U"pediatría", U"pediátrica", U"pediátrico", U"cardiología",
      U"urgencias", U"traumatología", U"ginecología", U"radiología", U"enfermería",
      // Turkish: offices, the taxpayer of a return, the units of a hospital
      U"patron", U"yazman", U"nöbetçi", U"mükellef", U"sekreter", U"muhasebe", U"dahiliye", U"hariciye",
      U"pediatri", U"kardiyoloji", U"nöroloji", U"ortopedi", U"üroloji", U"onkoloji", U"radyoloji",
      U"cildiye", U"laboratuvar", U"eczane"});
  return s;
}

// The words that designate a flat, a room or a bed by its number ("Gabi Top
// 3", Austrian for flat 3; "Yatak 301"), after a name or alone.
const WordSet& designation_words() {
  static const WordSet s = keys({U"top", U"zimmer", U"bett", U"flat", U"apt", U"yatak", U"oda", U"daire",
                                 U"habitación", U"cama", U"chambre"});
  return s;
}

// Kinship words said before a given name or alone in place of one ("Tatie
// Josiane", "Tante Hilde", "Mama:").
const WordSet& kinship_words() {
  static const WordSet s = keys({
      U"mama", U"mami", U"papa", U"papi", U"mutti", U"vati", U"oma", U"opa", U"omi", U"opi", U"tante",
      U"onkel", U"mum", U"mom", U"mummy", U"mommy", U"dad", U"daddy", U"nan", U"nana", U"nanna", U"gran",
      U"granny", U"grandma", U"grandpa", U"grandad", U"auntie", U"aunty", U"aunt", U"uncle", U"maman",
      U"mamie", U"papy", U"mémé", U"pépé", U"tatie", U"tata", U"tonton", U"mamá", U"papá", U"abuela",
      U"abuelo", U"yaya", U"tía", U"tío", U"annem", U"babam", U"anneanne", U"babaanne", U"teyze", U"amca",
      U"dayı", U"enişte", U"yenge"});
  return s;
}

// The professional and academic titles Turkish writes before a name and
// outside its value ("Dr. M. Erdem", "Av. Deniz Kaya", "Uzm. Dr. ..."); a
// form of address ("Bay", "Bayan", "Mr", "Don") belongs to the value.
bool tr_outside_title(View w) {
  static const WordSet s = keys({U"dr", U"dr.", U"prof", U"prof.", U"doç", U"doç.", U"av", U"av.", U"uzm",
                                 U"uzm.", U"op", U"op.", U"hmş", U"hmş.", U"dt", U"dt.", U"ecz", U"ecz.", U"yrd.",
                                 U"öğr.", U"gör.", U"arş.", U"sayın"});
  return in(s, w);
}

bool capitalised(View w) { return !w.empty() && core::is_upper_char(w.front()); }

// The short forms of ranks of the fire brigade, the army and the police,
// and of a clergyman's office, written before a name and outside its value
// ("Hptm Daniel Furrer", "Oblt Urs Imhof", "HBI Kurz", "Pfr. Lenz"). The
// forms are abbreviations no ordinary word of the languages shares.
bool rank_abbreviation(View w) {
  static const WordSet s = keys({
      // Swiss army and fire brigade ranks
      U"sdt", U"gfr", U"obgfr", U"kpl", U"wm", U"obwm", U"fw", U"hptfw", U"adj", U"lt", U"oblt", U"hptm",
      U"oberstlt", U"oberst", U"brig", U"div",
      // German fire brigade ranks
      U"fm", U"ofm", U"hfm", U"lm", U"olm", U"hlm", U"bm", U"obm", U"hbm", U"bi", U"obi", U"hbi", U"abi",
      U"bbi", U"kbi", U"kbm", U"kbr", U"stbi", U"ebi", U"vm", U"bmstr", U"olt", U"hptlm",
      // German police and army ranks
      U"pm", U"pom", U"pk", U"pok", U"phk", U"kk", U"kok", U"khk", U"ofw", U"hfw", U"stfw", U"ogfr",
      U"phm", U"ephk", U"ekhk", U"pomin", U"pkin", U"pokin", U"phkin", U"kkin", U"kokin",
      U"khkin", U"phmin",
      U"stuffz", U"uffz", U"fähnr", U"hptgfr",
      // clergy
      U"pfr", U"pfr.", U"kpl.", U"dek", U"dek."});
  return in(s, w) || (w.size() > 1 && w.back() == U'.' && in(s, w.substr(0, w.size() - 1)));
}

bool title_word(View w) { return persons::is_title_token(w) || persons::is_title_token(Text(w) + U"."); }

// The words that mark a signature before the name ("Firmado: Pilar Rebollo",
// "Fdo. Sergio Rebollo", "Signé : ...", "gez. Kühn"): no part of it.
const WordSet& signing_words() {
  static const WordSet s = keys({U"firmado", U"firmada", U"fdo", U"fdo.", U"firma", U"signé", U"signée",
                                 U"signed", U"gez", U"gez.", U"gezeichnet"});
  return s;
}

// "Garda" (plural "Gardaí") is the police of Ireland: after a place's name
// it names a station ("Kevin St Garda Station"); before a surname it is an
// officer's rank and belongs to the value ("Garda Ryan").
bool garda_word(View w) {
  static const WordSet s = keys({U"garda", U"gardaí", U"gardai"});
  return in(s, w);
}

// The stems French writes elided before a vowel ("jusqu'en", "lorsqu'il"):
// a value that ends in one ends before it, where the regex stopped at the
// apostrophe ("Julien jusqu'en juin").
bool elided_stem(View w) {
  static const WordSet s = keys({U"jusqu", U"lorsqu", U"puisqu", U"quoiqu", U"presqu", U"qu", U"quelqu"});
  return !w.empty() && core::lower(w) == w && in(s, w);
}

// The German nouns of a service or a department a compound ends in
// ("Schadendienst", "Kundenbetreuung", "Personalabteilung"), as the
// signature of a firm writes them before the clerk's name.
bool german_unit_compound(View w) {
  static const std::vector<Text> tails = {U"dienst", U"abteilung", U"betreuung", U"verwaltung", U"stelle",
                                          U"service", U"team", U"management", U"buchhaltung", U"sekretariat"};
  if (w.size() < 8 || !capitalised(w)) return false;
  const Text low = core::lower(w);
  for (const Text& t : tails)
    if (low.size() >= t.size() + 4 && low.compare(low.size() - t.size(), t.size(), t) == 0) return true;
  return false;
}


// German prepositions that join a unit or a place to a person's name
// ("Frau Kranzl vom Pflegedienst", "Herr Brandt von der Bank", "Frau Ertl
// beim Notdienst"). "von" without an article is a surname's particle ("Anton
// von Braunschweig"); in small letters only, as "Von" may open a surname.
bool unit_preposition(View w, bool article_follows) {
  static const WordSet s = keys({U"vom", U"beim", U"bei", U"aus"});
  return s.count(Text(w)) != 0 || (article_follows && w == U"von");
}

bool article(View w) {
  static const WordSet s = keys({U"der", U"dem", U"den", U"die", U"des"});
  return s.count(Text(w)) != 0;
}

// A noun of the language or a unit's word: what a unit after a preposition
// is made of ("Pflegedienst", "Bank", "Hausverwaltung").
bool unit_noun(View w) {
  if (in(unit_words(), w) || in(role_words(), w)) return true;
  const std::string lang = lexicon::dictionary_language();
  return !lang.empty() && lexicon::is_ordinary_word(w, lang);
}

// The words that open the name of a school, a church, a funeral home, a
// hospital, a foundation or a street named after a person or a saint ("IES
// Antonio Machado", "Tanatorio San Antolín", "Lycée Jean Moulin", "Calle
// Ramón y Cajal"): the value after them names the place, no person.
const WordSet& institution_words() {
  static const WordSet s = keys({
      // Spanish
      U"ies", U"ceip", U"cei", U"cpi", U"ifp", U"colegio", U"instituto", U"escuela", U"universidad",
      U"hospital", U"clínica", U"residencia", U"fundación", U"tanatorio", U"velatorio", U"parroquia", U"iglesia",
      U"ermita", U"capilla", U"basílica", U"catedral", U"santuario", U"convento", U"monasterio", U"cementerio",
      U"calle", U"avenida", U"avda.", U"plaza", U"paseo", U"polideportivo", U"biblioteca", U"teatro",
      // French
      U"lycée", U"collège", U"école", U"université", U"hôpital", U"clinique", U"église", U"chapelle",
      U"paroisse", U"cimetière", U"fondation", U"rue", U"avenue", U"boulevard", U"place", U"quai", U"impasse",
      U"gymnase", U"médiathèque", U"ehpad"});
  return s;
}

// Words of the places of travel that lead or close a place's name
// ("Flughafen Hamburg", "Aeropuerto de Valencia", "Cork Airport",
// "Parking Estación Norte", "Leeds Station"), and the parts of a station
// that stand beside a street's name ("Bahnhofstraße, Bussteig C"). A
// person's value holds none of them.
bool travel_place_word(View w, bool first, bool last) {
  static const WordSet leading = keys({U"flughafen", U"airport", U"aeropuerto", U"aéroport", U"aeroporto",
                                       U"parking", U"parkplatz", U"parkhaus", U"aparcamiento", U"bahnhof",
                                       U"estación", U"gare", U"terminal"});
  static const WordSet closing = keys({U"airport", U"flughafen", U"airfield", U"station", U"bahnhof", U"hbf",
                                       U"hbf.", U"terminal", U"parking", U"harbour"});
  static const WordSet anywhere = keys({U"bussteig", U"bahnsteig", U"gleis", U"haltestelle", U"busbahnhof",
                                        U"andén", U"quai", U"voie", U"dársena"});
  return (first && in(leading, w)) || (last && in(closing, w)) || in(anywhere, w);
}

// A saint's name as places, churches and parishes bear it ("San Lázaro",
// "Saint-Martin", "Sankt Georgen", Irish "Naomh Bríd").
bool saint_word(View w) {
  static const WordSet s = keys({U"san", U"santa", U"santo", U"sant", U"saint", U"sainte", U"st.", U"ste",
                                 U"ste.", U"sankt", U"são", U"naomh"});
  return in(s, w);
}

// Function words that join the words of a sentence and never stand inside
// a person's name: a line of capitals ("ROGAD A DIOS EN CARIDAD POR EL
// ALMA") or of small letters holds them, a name does not. Compared as
// written in small letters or in capitals; a capitalised word may be a
// name ("Con" is Irish for Conor).
bool joining_word(View w) {
  static const WordSet s = keys({U"por", U"para", U"con", U"sin", U"pour", U"par", U"avec", U"sans", U"dans",
                                 U"sur", U"für", U"mit", U"ohne", U"with", U"without", U"için", U"ile"});
  if (!in(s, w)) return false;
  return core::lower(w) == w || core::upper(w) == w;
}

// A German genitive of a surname before the noun it governs ("Frau
// Stöckls Aufgaben", "Herrn Maiers Vertrag"): the word ends in "s" and the
// noun after it is an ordinary German noun.
bool genitive_before_noun(View word, View noun) {
  if (word.size() < 4 || word.back() != U's' || word[word.size() - 2] == U's') return false;
  if (!capitalised(word) || !capitalised(noun) || lexicon::is_known_first_name(word)) return false;
  if (lexicon::dictionary_language() != "de") return false;
  return lexicon::is_ordinary_word(noun, "de") && !lexicon::is_common_surname(noun) &&
         !lexicon::is_known_first_name(noun);
}

// The index after a unit's name of one to three capitalised words that
// ends in a unit's word and a comma, from word `s` on; `s` when there is
// none.
std::size_t unit_before_comma(const std::vector<Word>& words, View value, std::size_t s) {
  for (std::size_t i = s; i < words.size() && i < s + 3; ++i) {
    const Word& w = words[i];
    if (!capitalised(w.text)) return s;
    const std::size_t after = w.start + w.text.size();
    if (after >= w.end || value[after] != U',') continue;
    return (in(unit_words(), w.text) || german_unit_compound(w.text)) ? i + 1 : s;
  }
  return s;
}

}  // namespace

std::optional<NameCore> name_core(View value, bool turkish) {
  const std::vector<Word> words = words_of(value);
  std::size_t s = 0, e = words.size();
  if (e < 2) return std::nullopt;
  while (e - s >= 2) {
    const View w = words[s].text;
    if (turkish && tr_outside_title(w)) {
      // Turkish writes its titles outside the name ("Dr. M. Erdem" gives "M.
      // Erdem"), as the Turkish title rows read them.
      ++s;
    } else if (in(kinship_words(), w) && capitalised(words[s + 1].text) && !title_word(words[s + 1].text)) {
      ++s;
    } else if (in(signing_words(), w) && capitalised(words[s + 1].text)) {
      ++s;
    } else if (!turkish && rank_abbreviation(w) && capitalised(words[s + 1].text) &&
               !title_word(words[s + 1].text)) {
      ++s;
    } else if (const std::size_t c = unit_before_comma(words, value, s); c > s && e - c >= 2) {
      // A firm's service or department and, after a comma, the clerk who
      // signs for it ("Schadendienst, Sandra Kälin", "Customer Services,
      // Emma Hart").
      s = c;
    } else {
      break;
    }
  }
  // A name holds no column gap: the words after a run of three blanks or a
  // tab are the next field of a form's line ("First name: Caoimhe
  // Surname: ..."), the name ends before them.
  for (std::size_t k = s + 1; k < e; ++k) {
    const View gap = value.substr(words[k - 1].end, words[k].start - words[k - 1].end);
    if (gap.size() >= 3 || gap.find(U'\t') != View::npos) {
      e = k;
      break;
    }
  }
  // An elided French word after the name ("Julien jusqu'en juin").
  while (e - s >= 2 && elided_stem(words[e - 1].text)) --e;
  // A word in small letters after a capitalised name is the sentence's
  // next word, a verb a chat glued on ("Cian wasnt able", "@Ole überweis
  // einfach"): a name's own words in small letters are its particles, and a
  // name written all in small letters has no capital first. A short form in
  // capitals before such a word is an office's ("LEA representative").
  if (!turkish && capitalised(words[s].text) && !core::isupper(words[s].text)) {
    while (e - s >= 2) {
      const View last = words[e - 1].text;
      // A surname written in small letters stays ("Anna schmidt").
      if (last.empty() || !core::islower(last) || patterns::is_name_particle(last) ||
          words[e - 1].end != words[e - 1].start + last.size() ||
          lexicon::is_common_surname(core::capitalize(last)))
        break;
      --e;
    }
  }
  // A preposition before a lone given name is no particle of a surname
  // ("die Geburtsurkunde von Mathilde").
  if (e - s == 2 && (words[s].text == U"von" || words[s].text == U"vom") &&
      lexicon::is_known_first_name(words[s + 1].text))
    ++s;
  // A unit after the name, joined by a preposition: the name ends before it.
  for (std::size_t p = s + 1; p + 1 < e; ++p) {
    std::size_t q = p + 1;
    const bool with_article = q + 1 < e && article(words[q].text);
    if (!unit_preposition(words[p].text, with_article) || title_word(words[p - 1].text)) continue;
    if (with_article) ++q;
    bool unit = true;
    for (std::size_t k = q; k < e; ++k) unit = unit && capitalised(words[k].text) && unit_noun(words[k].text);
    if (unit) {
      e = p;
      break;
    }
  }
  // A given name and the office the speaker writes for ("Andrés Gestoría"),
  // or the word of the flat the neighbour lives in ("Gabi Top 3").
  if (e - s == 2 && (in(unit_words(), words[s + 1].text) || in(designation_words(), words[s + 1].text)) &&
      lexicon::is_known_first_name(words[s].text))
    --e;
  // A surname in the genitive before the noun it governs: the name is the
  // surname without its "s"; a title before it and the noun stay as
  // written ("Frau Stöckls Aufgaben" names Stöckl).
  if (e - s >= 2 && genitive_before_noun(words[e - 2].text, words[e - 1].text)) {
    std::size_t g = e - 2;
    if (g > s && title_word(words[g - 1].text)) {
      bool titles_only = true;
      for (std::size_t k = s; k < g; ++k) titles_only = titles_only && title_word(words[k].text);
      if (titles_only) s = g;
    }
    return NameCore{words[s].start, words[g].start + words[g].text.size() - 1};
  }
  if (s >= e || (s == 0 && e == words.size())) return std::nullopt;
  return NameCore{words[s].start, words[e - 1].end};
}

// A club's office named by a German compound in "-wart" ("Platzwart",
// "Gerätewart", "Jugendwartin"): a known office, or a word before "wart"
// that is a noun of the language, with or without its linking "e" or "s".
// A surname that ends so ("Stewart") has no such noun before it.
bool club_office_word(View w) {
  if (w.size() < 8 || !capitalised(w)) return false;
  const Text low = core::lower(w);
  std::size_t cut = Text::npos;
  if (low.ends_with(U"wartin")) cut = low.size() - 6;
  else if (low.ends_with(U"wart")) cut = low.size() - 4;
  if (cut == Text::npos || cut < 4) return false;
  static const WordSet offices = keys({
      U"platz", U"zeug", U"geräte", U"jugend", U"sport", U"presse", U"haus", U"kassen", U"schrift", U"frauen",
      U"senioren", U"wander", U"hütten", U"kultur", U"fest", U"wege", U"naturschutz", U"übungs", U"mitglieder",
      U"spiel", U"rasen", U"boots", U"technik", U"getränke", U"vergnügungs", U"turn", U"fach", U"stadion",
      U"schieß", U"schiess", U"waffen", U"noten", U"instrumenten", U"bahn", U"material", U"lehr", U"kinder",
      U"heim", U"vereinsheim", U"hallen", U"jugendfeuerwehr", U"medien", U"internet", U"sozial"});
  if (in(offices, low.substr(0, cut))) return true;
  const Text stem(w.substr(0, cut));
  if (lexicon::dictionary_has("de", stem)) return true;
  if ((stem.back() == U's' || stem.back() == U'e') && lexicon::dictionary_has("de", stem.substr(0, stem.size() - 1)))
    return true;
  return lexicon::dictionary_has("de", stem + U"e");
}

// A rank's short form alone names no one ("Hptm", "Oblt", "OBM"); two
// capitals alone are more often a person's initials ("LM", "PK").
bool lone_rank(View w) {
  if (!rank_abbreviation(w)) return false;
  if (w.size() >= 3) return true;
  return w.size() == 2 && core::is_lower_char(w[1]);
}

bool names_no_one(View value) {
  const std::vector<Word> words = words_of(value);
  if (words.empty()) return false;
  if (words.size() == 1) {
    const View w = words.front().text;
    return in(kinship_words(), w) || in(role_words(), w) || club_office_word(w) || lone_rank(w) || in(unit_words(), w) || in(designation_words(), w) ||
           in(institution_words(), w) || in(signing_words(), w);
  }
  // A street named by its short form after its name ("Kevin St", "Abbey
  // Rd"): "St" for Saint stands before the name.
  {
    static const WordSet street_short = keys({U"st", U"st.", U"rd", U"rd.", U"ave", U"ave."});
    const View last = words.back().text;
    if (capitalised(last) && in(street_short, last)) return true;
  }
  // An Irish police station named by its place ("Kevin St Garda", "Tralee
  // Garda Station").
  for (std::size_t i = 1; i < words.size(); ++i)
    if (capitalised(words[i].text) && garda_word(words[i].text)) return true;
  for (std::size_t i = 0; i < words.size(); ++i)
    if (capitalised(words[i].text) && travel_place_word(words[i].text, i == 0, i + 1 == words.size())) return true;
  // A place named after a person or a saint ("Tanatorio San Antolín", "San
  // Lázaro"), and a line of words joined by a preposition.
  if (in(institution_words(), words.front().text)) return true;
  if (words.size() == 2 && saint_word(words.front().text)) return true;
  // "Santiago", the Spanish form of Saint James, names towns with "de" and
  // their region ("Santiago de Compostela", "Santiago del Estero"); a
  // person of that given name has a surname there ("Santiago de Castro").
  if (words.size() == 3 && lexicon::fold_key(words[0].text) == U"santiago" &&
      (words[1].text == U"de" || words[1].text == U"del") && capitalised(words[2].text) &&
      !lexicon::is_common_surname(words[2].text) && !lexicon::is_tr_surname(words[2].text))
    return true;
  for (const Word& w : words)
    if (joining_word(w.text)) return true;
  // "MS" in capitals before a word in small letters is Microsoft's short
  // form ("MS Office", "MS Teams"); the form of address is written "Ms".
  if (words.size() == 2 && words.front().text == U"MS" && core::upper(words[1].text) != words[1].text) return true;
  // A unit named by its words: no title in it, nor a given name before them
  // ("Andrés Gestoría" is Andrés, of the office he writes for).
  if (!in(unit_words(), words.back().text) || lexicon::is_known_first_name(words.front().text)) return false;
  for (const Word& w : words)
    if (title_word(w.text)) return false;
  return true;
}

bool unit_word(View word) { return in(unit_words(), word) || german_unit_compound(word); }

std::optional<NameCore> label_before_given_name(View text, View value) {
  const std::vector<Word> words = words_of(value);
  if (words.size() != 2 || words[0].end != words[0].start + words[0].text.size()) return std::nullopt;
  const View label = words[0].text;
  const View given = words[1].text;
  if (label.size() < 2 || label.size() > 4 || core::upper(label) != label) return std::nullopt;
  for (char32_t c : label)
    if (!core::is_alpha(c)) return std::nullopt;
  if (!capitalised(given) || core::upper(given) == given || !lexicon::is_known_first_name(given)) return std::nullopt;
  const Text cap = core::capitalize(label);
  if (title_word(label) || lexicon::is_common_surname(cap)) return std::nullopt;
  // The given name stands elsewhere in the text without the label.
  for (std::size_t at = text.find(given); at != View::npos; at = text.find(given, at + 1)) {
    if (at > 0 && core::is_word_char(text[at - 1])) continue;
    const std::size_t e = at + given.size();
    if (e < text.size() && core::is_word_char(text[e])) continue;
    std::size_t b = at;
    while (b > 0 && (text[b - 1] == U' ' || text[b - 1] == U'\t')) --b;
    if (b >= label.size() && text.substr(b - label.size(), label.size()) == label &&
        (b == label.size() || !core::is_word_char(text[b - label.size() - 1])))
      continue;
    return NameCore{words[1].start, words[1].start + given.size()};
  }
  return std::nullopt;
}

namespace {
// Spanish writes no article before a person's name, but the article's
// contraction "del"/"al" stands before a place named after a person, its
// kind left out: "revisión en el oftalmólogo del Gregorio Marañón", "voy
// al Ramón y Cajal" (a hospital), "el comedor del Severo Ochoa" (a
// school). True when the word at [w, b) is such a contraction after a word
// in small letters (or at the line's start), and `value` is a given name
// and at least one more capitalised word: "María del Carmen López" is a
// compound given name, "Juan del Río" a surname's particle, neither
// written with a small word before "del".
bool place_after_contraction(View text, std::size_t w, std::size_t b, View value) {
  const Text c = core::lower(text.substr(w, b - w));
  if (c != U"del" && c != U"al") return false;
  const auto words = words_of(value);
  if (words.size() < 2 || !lexicon::is_known_first_name(words.front().text)) return false;
  for (const auto& word : words)
    if (!capitalised(word.text) && word.text != U"y" && word.text != U"de") return false;
  std::size_t p = w;
  while (p > 0 && (text[p - 1] == U' ' || text[p - 1] == U'\t')) --p;
  if (p == 0 || text[p - 1] == U'\n') return true;
  std::size_t q = p;
  while (q > 0 && core::is_word_char(text[q - 1])) --q;
  return q < p && core::is_lower_char(text[q]);
}
}  // namespace

bool institution_name(View text, View value) {
  if (value.empty()) return false;
  std::size_t seen = 0;
  for (std::size_t at = text.find(value); at != View::npos; at = text.find(value, at + 1)) {
    if (at > 0 && core::is_word_char(text[at - 1])) continue;
    const std::size_t e = at + value.size();
    if (e < text.size() && core::is_word_char(text[e])) continue;
    // A word of a hyphenated name after the opener ("boulevard
    // Gabriel-Péri", "rue Jean-Moulin") is the place's too.
    std::size_t from = at;
    if (from > 1 && text[from - 1] == U'-' && core::is_word_char(text[from - 2])) {
      --from;
      while (from > 0 && (core::is_word_char(text[from - 1]) || text[from - 1] == U'-')) --from;
    }
    std::size_t b = from;
    while (b > 0 && (text[b - 1] == U' ' || text[b - 1] == U'\t')) --b;
    if (b == from) return false;
    std::size_t w = b;
    while (w > 0 && (core::is_word_char(text[w - 1]) || text[w - 1] == U'.')) --w;
    if (!in(institution_words(), text.substr(w, b - w)) && !(from == at && place_after_contraction(text, w, b, value)))
      return false;
    ++seen;
  }
  return seen > 0;
}

bool unit_name_word(View text, View value) {
  if (value.empty() || value.find(U' ') != View::npos) return false;
  std::size_t seen = 0;
  for (std::size_t at = text.find(value); at != View::npos; at = text.find(value, at + 1)) {
    if (at > 0 && core::is_word_char(text[at - 1])) continue;
    std::size_t e = at + value.size();
    if (e < text.size() && core::is_word_char(text[e])) continue;
    std::size_t b = e;
    while (b < text.size() && (text[b] == U' ' || text[b] == U'\t')) ++b;
    if (b == e) return false;
    std::size_t n = b;
    while (n < text.size() && core::is_word_char(text[n])) ++n;
    if (!in(unit_words(), text.substr(b, n - b))) return false;
    ++seen;
  }
  return seen > 0;
}

// A conventional placeholder name ("Max Mustermann", "Jane Doe") in a text
// that shows itself a template or an example (text_shows_template); a cue
// word inside a mail address or a host name ("jane@example.co.uk") is no
// cue.
bool placeholder_name(std::u32string_view text, View value) {
  static const WordSet names = keys({U"max mustermann", U"erika mustermann", U"maxi mustermann",
                                     U"max musterfrau", U"hans muster", U"otto normalverbraucher",
                                     U"john doe", U"jane doe", U"richard roe", U"joe bloggs", U"jane bloggs",
                                     U"john smith", U"jean dupont", U"marie dupont", U"jean dupond",
                                     U"juan pérez", U"juan perez", U"fulano de tal", U"ahmet yılmaz",
                                     U"ayşe yılmaz", U"mehmet yılmaz"});
  const std::vector<Word> words = words_of(value);
  Text joined;
  for (const Word& w : words) {
    if (title_word(w.text) && joined.empty()) continue;
    joined += (joined.empty() ? U"" : U" ") + Text(w.text);
  }
  return in(names, joined) && text_shows_template(text);
}

bool may_be_given_name(View word, bool before_known_surname) {
  // A double given name by its parts ("Jean-Paul"; not "AT-Konto",
  // "StB-Büro").
  if (const std::size_t dash = word.find(U'-'); dash != View::npos) {
    for (std::size_t a = 0; a <= word.size();) {
      std::size_t b = word.find(U'-', a);
      if (b == View::npos) b = word.size();
      const View part = word.substr(a, b - a);
      if (part.size() < 2 || !core::is_upper_char(part.front()) || !core::is_alpha(part[1]) ||
          core::is_upper_char(part[1]))
        return false;
      if (!lexicon::is_known_first_name(part) && !may_be_given_name(part, before_known_surname)) return false;
      a = b + 1;
    }
    return true;
  }
  if (word.size() < 3 || !core::is_upper_char(word.front())) return false;
  std::size_t lower = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char32_t c = word[i];
    if (c == U'-' && i > 0 && i + 1 < word.size() && core::is_upper_char(word[i + 1])) continue;
    if (!core::is_alpha(c)) return false;
    if (!core::is_upper_char(c)) ++lower;
  }
  if (lower == 0) return false;  // capitals are an abbreviation or a heading
  if (title_word(word) || lexicon::is_role_title(word) || lexicon::STOPWORDS().count(Text(word))) return false;
  if (rank_abbreviation(word)) return false;
  const Text low = core::lower(word);
  if (lexicon::STOPWORDS_EN().count(low) || lexicon::STOPWORDS_ES().count(low)) return false;
  if (in(kinship_words(), word) || in(role_words(), word) || in(unit_words(), word) ||
      in(institution_words(), word) || saint_word(word) || joining_word(word))
    return false;
  if (lexicon::is_known_first_name(word)) return true;
  const std::string lang = lexicon::dictionary_language();
  if (lang.empty()) return false;
  // A word in small letters in the language's list is no name however it is
  // written at the start of a sentence; German lists its nouns capitalised.
  // The French and Spanish lists write given names in small letters as well
  // ("clémence", "rosario"): before the surname of a person the text names,
  // a longer such word is taken as the given name, as the short words there
  // are prepositions and conjunctions ("Pour", "Chez", "Según").
  if (before_known_surname && (lang == "fr" || lang == "es") && word.size() >= 6 &&
      !lexicon::dictionary_has(lang, Text(word)) && !lexicon::is_ordinary_word(word, "de") &&
      !lexicon::dictionary_has("en", low))
    return true;
  return !lexicon::is_ordinary_word(word, lang) && !lexicon::dictionary_has(lang, low);
}

namespace {

const WordSet& link_words() {
  static const WordSet links = keys({U"et", U"y", U"e", U"und", U"and", U"&", U"ou", U"o", U"oder", U"or"});
  return links;
}

// The run of letters, "-" and "&" that starts at `from` (forward) or ends
// there (backward).
View joinable_word_at(View text, std::size_t from, bool forward) {
  std::size_t a = from, b = from;
  if (forward) {
    while (b < text.size() && (core::is_alpha(text[b]) || text[b] == U'-' || text[b] == U'&')) ++b;
    return text.substr(a, b - a);
  }
  while (a > 0 && (core::is_alpha(text[a - 1]) || text[a - 1] == U'-' || text[a - 1] == U'&')) --a;
  return text.substr(a, b - a);
}

}  // namespace

GivenNameJoins::GivenNameJoins(View text) : text_(text) {
  const WordSet& links = link_words();
  // The word after a blank is the word before the next blank where nothing
  // stands between: whether it is a link word is asked once.
  std::size_t after_end = View::npos;
  bool after_links = false;
  for (std::size_t blank = text.find(U' '); blank != View::npos; blank = text.find(U' ', blank + 1)) {
    // A word starting after it: "Antoine et Clémence".
    if (blank >= 1) {
      const View link = joinable_word_at(text, blank, false);
      const std::size_t b = blank - link.size();
      const bool links_here = after_end == blank ? after_links : in(links, link);
      if (links_here && b >= 2 && text[b - 1] == U' ' &&
          lexicon::is_known_first_name(joinable_word_at(text, b - 1, false)))
        starts_.push_back(blank + 1);
    }
    // A word ending here: "Clémence et Antoine".
    if (blank + 1 < text.size()) {
      const View link = joinable_word_at(text, blank + 1, true);
      const std::size_t n = blank + 1 + link.size();
      after_end = n;
      after_links = in(links, link);
      if (after_links && n + 1 < text.size() && text[n] == U' ' &&
          lexicon::is_known_first_name(joinable_word_at(text, n + 1, true)))
        ends_.push_back(blank);
    }
  }
}

bool GivenNameJoins::joined(View word) const {
  const View text = text_;
  // The word written there as a word of its own.
  const auto stands_at = [&](std::size_t at) {
    const std::size_t e = at + word.size();
    return e <= text.size() && text.compare(at, word.size(), word) == 0 &&
           !(at > 0 && core::is_word_char(text[at - 1])) && !(e < text.size() && core::is_word_char(text[e]));
  };
  for (const std::size_t e : ends_)
    if (e >= word.size() && stands_at(e - word.size())) return true;
  for (const std::size_t at : starts_)
    if (at >= 2 && stands_at(at)) return true;
  return false;
}

bool joined_to_given_name(View text, View word) { return GivenNameJoins(text).joined(word); }

bool short_form_of(View word, View given) {
  if (word.size() < 3 || word.size() + 2 > given.size()) return false;
  const Text w = core::strip_accents(core::lower(word));
  const Text g = core::strip_accents(core::lower(given));
  return g.compare(0, w.size(), w) == 0;
}

bool name_introducing_verb(View word) {
  static const WordSet s = keys({U"soy", U"somos", U"pone", U"ponía", U"dice", U"decía", U"llamo", U"llama",
                                 U"habla", U"firma", U"atiende", U"pregunta", U"pregunten", U"avisa",
                                 U"signé", U"signée"});
  return in(s, word);
}

}  // namespace kestravane::engine::person_spans

#include "kestravane/engine/detect/spoken_address/spoken_address.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/handlers_address.h"
#include "kestravane/lexicon/dictionary_words.h"

namespace kestravane::engine::spoken_address {


namespace {

using Text = std::u32string;
using View = std::u32string_view;
using spoken_values::Finding;
using spoken_tokens::Token;

bool in(const std::set<Text>& set, const Text& w) { return set.count(w) != 0; }

std::set<Text> set_of(std::initializer_list<View> words) {
  std::set<Text> s;
  for (const View w : words) s.emplace(w);
  return s;
}

struct Reader {
  View text;
  const std::vector<Token>& toks;
  std::string lang;
  // Whether each token reads as a number (spoken_values::read_number),
  // asked again for every street a token may stand in: 0 not asked, 1 no,
  // 2 yes.
  mutable std::vector<std::uint8_t> numbers = std::vector<std::uint8_t>(toks.size(), 0);

  bool reads_as_number(std::size_t i) const {
    if (numbers[i] == 0) numbers[i] = spoken_values::read_number(toks[i].folded, lang).has_value() ? 2 : 1;
    return numbers[i] == 2;
  }

  Text span(std::size_t b, std::size_t e) const { return Text(text.substr(toks[b].start, toks[e - 1].end - toks[b].start)); }

  // A number word of the text's language ("dreiundzwanzig", "forty-two",
  // "veintiuno", "on"); the articles that are number words too ("ein",
  // "une", "una") are not read as numbers.
  // Inside a run ("cuarenta y siete mil uno") the article words are
  // number words too (`inside`).
  bool number_word(std::size_t i, bool inside = false) const {
    const Token& t = toks[i];
    if (t.digits || t.apostrophe) return false;
    static const std::set<Text> articles =
        set_of({U"ein", U"eine", U"einen", U"einem", U"einer", U"eines", U"un", U"une", U"una", U"uno", U"bir"});
    if (!inside && in(articles, t.folded)) return false;
    return reads_as_number(i);
  }
  // A Turkish number word with a case ending glued to it ("on ikideki",
  // "yediye"): the house number of a place named by what follows.
  bool number_with_ending(std::size_t i) const {
    if (lang != "tr" || toks[i].digits || toks[i].apostrophe) return false;
    static const std::set<Text> endings =
        set_of({U"de", U"da", U"te", U"ta", U"deki", U"daki", U"teki", U"taki", U"ye", U"ya", U"e", U"a", U"den",
                U"dan", U"ten", U"tan", U"nde", U"nda", U"ndeki", U"ndaki", U"nin", U"nın", U"nun", U"nün"});
    const Text& w = toks[i].folded;
    for (std::size_t cut = 2; cut + 1 <= w.size(); ++cut)
      if (in(endings, w.substr(cut)) && spoken_values::read_number(View(w).substr(0, cut), lang)) return true;
    return false;
  }
  bool link_word(std::size_t i) const {
    static const std::set<Text> links = set_of({U"und", U"and", U"y", U"et"});
    return in(links, toks[i].folded);
  }

  // The number words from token `b` on, joined by blanks; a link word
  // only between two of them ("cuarenta y siete", "trente et un"). German
  // writes a number as one word, so a German run is one word. The end
  // (exclusive) and the value; nothing when no number word stands at `b`.
  std::optional<std::pair<std::size_t, std::int64_t>> number_run(std::size_t b, std::size_t most = 6) const {
    if (b >= toks.size() || !number_word(b)) return std::nullopt;
    std::size_t e = b + 1;
    if (lang != "de")
      while (e < toks.size() && e - b < most && toks[e].joined &&
             (number_word(e, true) ||
              (link_word(e) && e + 1 < toks.size() && toks[e + 1].joined && number_word(e + 1, true))))
        ++e;
    const auto v = spoken_values::read_number(span(b, e), lang);
    if (!v) return std::nullopt;
    return std::make_pair(e, *v);
  }
};

// ---- mail addresses ---------------------------------------------------------

// The spoken "@": "at" in German, English and Turkish, "et" too in Turkish,
// "arobase" in French, "arroba" in Spanish.
bool at_word(const Text& w, const std::string& lang) {
  static const std::set<Text> words = set_of({U"at", U"ät", U"arobase", U"arrobase", U"arroba"});
  return in(words, w) || (lang == "tr" && w == U"et");
}
bool dot_word(const Text& w) {
  static const std::set<Text> words = set_of({U"punkt", U"dot", U"point", U"punto", U"nokta"});
  return in(words, w);
}
bool dash_word(const Text& w) {
  static const std::set<Text> words =
      set_of({U"minus", U"bindestrich", U"strich", U"dash", U"hyphen", U"tiret", U"guion", U"guión", U"tire",
              U"çizgi", U"unterstrich", U"underscore"});
  return in(words, w);
}

// The top-level domains an address said aloud ends in.
bool top_level_domain(const Text& w) {
  static const std::set<Text> words =
      set_of({U"com", U"net", U"org", U"edu", U"gov", U"info", U"biz", U"de", U"at", U"ch", U"li", U"fr", U"es",
              U"it", U"tr", U"ie", U"uk", U"eu", U"me", U"io", U"be", U"nl", U"lu", U"pt", U"pl", U"us", U"ca",
              U"dk", U"se", U"no", U"fi", U"cat", U"online", U"email"});
  return in(words, w);
}

// The words around a mail address that are no part of it: articles,
// pronouns, prepositions, short verbs and adverbs of the sentence that
// gives the address, the words for mail and address, forms of address.
const std::set<Text>& mail_stop_words() {
  static const std::set<Text> words = set_of({
      // German
      U"an", U"auf", U"bei", U"per", U"unter", U"über", U"von", U"zu", U"mit", U"für", U"die", U"der", U"das",
      U"den", U"dem", U"des", U"ist", U"sind", U"lautet", U"heißt", U"mail", U"email", U"e-mail", U"mailadresse",
      U"adresse", U"bitte", U"gleich", U"noch", U"mal", U"also", U"und", U"oder", U"ja", U"nein", U"mir", U"mich",
      U"dir", U"dich", U"ihm", U"ihr", U"ihnen", U"uns", U"euch", U"es", U"sie", U"er", U"ich", U"du", U"wir",
      U"schick", U"schicke", U"schicken", U"sende", U"senden", U"schreib", U"schreiben", U"hier", U"da", U"dann",
      U"einfach", U"herr", U"frau", U"doktor", U"dr",
      // English
      U"to", U"at", U"is", U"it", U"its", U"it's", U"me", U"us", U"you", U"him", U"her", U"them", U"my", U"your",
      U"his", U"our", U"their", U"the", U"a", U"an", U"and", U"or", U"on", U"in", U"of", U"for", U"from", U"by",
      U"via", U"send", U"email", U"address", U"please", U"just", U"so", U"that", U"that's", U"here", U"there",
      U"mr", U"mrs", U"ms", U"miss", U"dr", U"was", U"be",
      // French
      U"à", U"au", U"aux", U"de", U"du", U"des", U"la", U"le", U"les", U"sur", U"par", U"pour", U"et", U"ou",
      U"est", U"c'est", U"c’est", U"adresse", U"courriel", U"mél", U"mel", U"monsieur", U"madame",
      U"mademoiselle", U"maître", U"me", U"moi", U"vous", U"lui", U"mon", U"ma", U"mes", U"votre", U"son", U"sa",
      U"voilà", U"envoyez", U"écrire", U"écrivez",
      // Spanish
      U"a", U"al", U"el", U"los", U"las", U"en", U"con", U"por", U"para", U"y", U"o", U"es", U"correo",
      U"electrónico", U"dirección", U"mi", U"su", U"tu", U"señor", U"señora", U"don", U"doña", U"envíe",
      U"mande", U"escriba",
      // Turkish
      U"ve", U"veya", U"ya", U"da", U"de", U"mail", U"maili", U"mailim", U"adres", U"adresi", U"adresim",
      U"adresine", U"posta", U"e-posta", U"eposta", U"bey", U"hanım", U"olarak", U"yani", U"şu", U"bu",
  });
  return words;
}

// A label of the address: letters, digits and hyphens, no word of the
// sentence around it.
bool mail_label(const Token& t, const std::string& lang) {
  if (t.apostrophe || t.folded.empty()) return false;
  return !in(mail_stop_words(), t.folded) && !dot_word(t.folded) && !dash_word(t.folded) && !at_word(t.folded, lang);
}

void mail_addresses(const Reader& r, std::vector<Finding>& out, std::vector<bool>& used) {
  const auto& toks = r.toks;
  for (std::size_t a = 1; a + 3 < toks.size(); ++a) {
    if (used[a] || !at_word(toks[a].folded, r.lang) || !toks[a].joined) continue;
    // The domain: labels joined by spoken dots and dashes, its last label
    // after a dot a top-level domain.
    std::size_t d = a + 1;
    if (r.lang == "tr" && (toks[d].folded == U"işareti" || toks[d].folded == U"isareti") && toks[d].joined) ++d;
    if (d >= toks.size() || !toks[d].joined || !mail_label(toks[d], r.lang)) continue;
    std::size_t end = 0;
    for (std::size_t k = d + 1; k + 1 < toks.size() && k - d < 12; k += 2) {
      if (!toks[k].joined || !toks[k + 1].joined || !(dot_word(toks[k].folded) || dash_word(toks[k].folded)))
        break;
      // A top-level domain may be a word of the sentence too ("de", "es").
      const bool top = dot_word(toks[k].folded) && top_level_domain(toks[k + 1].folded);
      if (top) end = k + 2;
      if (!top && !mail_label(toks[k + 1], r.lang)) break;
    }
    if (end == 0) continue;
    // The local part, read backwards: names of one or two words, each with
    // the number words after it ("rosales setenta y dos"), joined by spoken
    // dots and dashes; a word of the sentence or a mark ends it.
    std::size_t b = a;
    while (true) {
      std::size_t p = b;
      while (p > 0 && b - p < 6 && toks[p].joined &&
             (r.number_word(p - 1) || toks[p - 1].digits ||
              (r.link_word(p - 1) && p < b && r.number_word(p) && p >= 2 && r.number_word(p - 2))))
        --p;
      std::size_t words = 0;
      while (p > 0 && words < 2 && toks[p].joined && !toks[p - 1].digits && mail_label(toks[p - 1], r.lang) &&
             (!toks[p - 1].upper || (p < toks.size() && (dot_word(toks[p].folded) || dash_word(toks[p].folded))))) {
        --p;
        ++words;
      }
      if (p == b) break;
      b = p;
      if (b >= 2 && toks[b].joined && toks[b - 1].joined && (dot_word(toks[b - 1].folded) || dash_word(toks[b - 1].folded)) &&
          mail_label(toks[b - 2], r.lang))
        --b;  // the dot before the next name
      else
        break;
    }
    if (b == a) continue;
    // A spoken dot stranded at the start is the sentence's, not the address's.
    while (b < a && (dot_word(toks[b].folded) || dash_word(toks[b].folded))) ++b;
    if (b == a || std::any_of(used.begin() + static_cast<std::ptrdiff_t>(b), used.begin() + static_cast<std::ptrdiff_t>(end),
                              [](bool u) { return u; }))
      continue;
    out.push_back(Finding{r.span(b, end), toks[b].start, "MAIL", false, {}});
    for (std::size_t k = b; k < end; ++k) used[k] = true;
    a = end - 1;
  }
}

// ---- streets with their number in words -------------------------------------

bool has_suffix(const Text& w, View suffix) {
  return w.size() > suffix.size() + 2 && w.compare(w.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Nouns that count or measure what a number before them counts: a number
// word before one of them is no house number ("in der Hauptstraße zwei
// Jahre gewohnt").
bool counted_noun(const Text& w) {
  static const std::set<Text> words = set_of({
      U"jahre", U"jahren", U"monate", U"monaten", U"wochen", U"tage", U"tagen", U"stunden", U"minuten", U"uhr",
      U"euro", U"meter", U"kilometer", U"mal", U"prozent", U"leute", U"personen", U"häuser", U"wohnungen",
      U"years", U"months", U"weeks", U"days", U"hours", U"minutes", U"times", U"percent", U"miles", U"people",
      U"ans", U"mois", U"jours", U"heures", U"minutes", U"fois", U"mètres", U"euros", U"años", U"meses", U"días",
      U"horas", U"minutos", U"veces", U"metros", U"yıl", U"ay", U"gün", U"saat", U"dakika", U"kez", U"metre",
  });
  return in(words, w);
}

// A German street in one word: a compound with a street word at its end
// ("Gneisenaustraße", "kastanienallee", "Schillerweg"). The weaker street
// words end ordinary nouns too ("Parkplatz", "Ausweg"): such a word counts
// only when the language lists do not hold it.
bool de_street_word(const Text& folded, View as_written) {
  for (const View s : {U"straße", U"strasse", U"allee", U"gasse", U"chaussee"})
    if (has_suffix(folded, s)) return true;
  for (const View s : {U"weg", U"platz", U"ring", U"damm", U"ufer", U"steig", U"pfad", U"stieg", U"graben",
                       U"zeile", U"kamp", U"wall"})
    if (has_suffix(folded, s)) {
      Text cap(as_written);
      cap[0] = core::upper(View(cap).substr(0, 1))[0];
      return !lexicon::is_ordinary_word(cap, "de") && !ordinary_compound_tail(cap, "de");
    }
  return false;
}

// The street words that stand as a word of their own after a place's
// adjective ("Reutiner Straße", "Eißendorfer Weg").
bool de_street_noun(const Text& w) {
  static const std::set<Text> words = set_of({U"straße", U"strasse", U"str", U"allee", U"weg", U"platz", U"ring",
                                              U"damm", U"gasse", U"ufer", U"chaussee", U"landstraße", U"chaussee"});
  return in(words, w);
}

bool de_number_label(const Text& w) { return w == U"nummer" || w == U"nr" || w == U"hausnummer"; }

void streets_de(const Reader& r, std::vector<Finding>& out, std::vector<bool>& used) {
  const auto& toks = r.toks;
  for (std::size_t i = 0; i + 1 < toks.size(); ++i) {
    if (used[i] || toks[i].digits) continue;
    std::size_t b = i;
    if (de_street_noun(toks[i].folded)) {
      // "Reutiner Straße", "eißendorfer straße": a place's adjective before it.
      if (i == 0 || !toks[i].joined || toks[i - 1].digits || !has_suffix(toks[i - 1].folded, U"er")) continue;
      const View adjective = r.text.substr(toks[i - 1].start, toks[i - 1].end - toks[i - 1].start);
      if (!toks[i - 1].upper && lexicon::is_ordinary_word(adjective, "de")) continue;  // "unserer straße"
      b = i - 1;
    } else if (!de_street_word(toks[i].folded, r.text.substr(toks[i].start, toks[i].end - toks[i].start))) {
      continue;
    }
    std::size_t n = i + 1;
    if (n < toks.size() && toks[n].joined && de_number_label(toks[n].folded)) ++n;
    if (n >= toks.size() || !toks[n].joined) continue;
    const auto run = r.number_run(n);
    if (!run || run->second < 1 || run->second > 999) continue;
    const std::size_t e = run->first;
    if (e < toks.size() && toks[e].joined && counted_noun(toks[e].folded)) continue;
    out.push_back(Finding{r.span(b, e), toks[b].start, "ORT_STREET", false, {}});
    for (std::size_t k = b; k < e; ++k) used[k] = true;
    i = e - 1;
  }
}

// "forty-two Kingsley Road", "fourteen St Brendan's Terrace": the number
// words, one to three capitalised names, the street word.
void streets_en(const Reader& r, std::vector<Finding>& out, std::vector<bool>& used) {
  static const std::set<Text> kinds = set_of({
      U"road", U"street", U"avenue", U"terrace", U"lane", U"drive", U"court", U"close", U"crescent", U"way",
      U"place", U"grove", U"gardens", U"square", U"row", U"hill", U"walk", U"boulevard", U"parade", U"mews",
      U"view", U"park", U"rise", U"green",
  });
  const auto& toks = r.toks;
  for (std::size_t b = 0; b + 2 < toks.size(); ++b) {
    if (used[b] || (b > 0 && toks[b].joined && r.number_word(b - 1))) continue;
    const auto run = r.number_run(b, 4);
    if (!run || run->second < 1 || run->second > 9999) continue;
    std::size_t k = run->first;
    std::size_t names = 0;
    while (k < toks.size() && names < 3 && toks[k].joined && toks[k].upper && !toks[k].digits &&
           !in(kinds, toks[k].folded)) {
      ++k;
      ++names;
    }
    if (names == 0 || k >= toks.size() || !toks[k].joined || !toks[k].upper || !in(kinds, toks[k].folded)) continue;
    const std::size_t e = k + 1;
    // A capitalised word right after the street word carries the name on
    // ("Six Sigma Green Belt"): a term, no street; a street's part ("Road
    // Upper", "Street North") may follow.
    static const std::set<Text> parts = set_of({U"upper", U"lower", U"north", U"south", U"east", U"west"});
    if (e < toks.size() && toks[e].joined && toks[e].upper && !toks[e].digits && !in(parts, toks[e].folded)) continue;
    out.push_back(Finding{r.span(b, e), toks[b].start, "ORT_STREET", false, {}});
    for (std::size_t j = b; j < e; ++j) used[j] = true;
    b = e - 1;
  }
}

// The particles inside a French or Spanish street name.
bool name_particle(const Text& w) {
  static const std::set<Text> words =
      set_of({U"de", U"du", U"des", U"la", U"le", U"les", U"l", U"d", U"del", U"los", U"las", U"y"});
  return in(words, w);
}

// Words that end a street name said in small letters: the sentence goes on.
bool name_stop(const Text& w) {
  static const std::set<Text> words = set_of({
      U"à", U"au", U"aux", U"et", U"ou", U"mais", U"il", U"elle", U"on", U"je", U"j", U"qui", U"que", U"pour",
      U"dans", U"chez", U"avec", U"sur", U"en", U"est", U"c", U"ça", U"numéro", U"n", U"no", U"nº", U"en", U"a",
      U"al", U"con", U"por", U"para", U"que", U"es", U"número", U"num", U"pero", U"donde", U"y",
  });
  return in(words, w);
}

bool street_number_label(const Text& w) {
  static const std::set<Text> words = set_of({U"numéro", U"número", U"num", U"nº", U"numara", U"no", U"n"});
  return in(words, w);
}

// The name after a French or Spanish street word: capitalised words with
// the particles between them ("des Tanneurs", "Pintor Sorolla"), or, in a
// text written in small letters, up to three words before a word of the
// sentence. The end (exclusive) after the last name word; `from` itself
// when there is none.
std::size_t romance_name_end(const Reader& r, std::size_t from) {
  const auto& toks = r.toks;
  std::size_t k = from, last = from;
  std::size_t words = 0;
  while (k < toks.size() && toks[k].joined && words < 4 && !toks[k].digits) {
    const Text& w = toks[k].folded;
    if (name_particle(w) && !toks[k].upper) {
      ++k;
      continue;
    }
    if (name_stop(w) || toks[k].apostrophe || r.number_word(k)) break;
    if (!toks[k].upper && (words > 0 && toks[last - 1].upper)) break;
    ++k;
    ++words;
    last = k;
  }
  return last;
}

// "douze rue des Tanneurs", "rue des Lilas, numéro sept".
void streets_fr(const Reader& r, std::vector<Finding>& out, std::vector<bool>& used) {
  static const std::set<Text> kinds = set_of({U"rue", U"avenue", U"boulevard", U"bd", U"place", U"allée",
                                              U"chemin", U"impasse", U"quai", U"route", U"cours", U"square",
                                              U"passage"});
  const auto& toks = r.toks;
  for (std::size_t t = 0; t + 1 < toks.size(); ++t) {
    if (used[t] || !in(kinds, toks[t].folded)) continue;
    const std::size_t name_end = romance_name_end(r, t + 1);
    if (name_end == t + 1) continue;
    // The number before the street word.
    std::size_t b = t;
    if (t > 0 && toks[t].joined) {
      std::size_t s = t;
      while (s > 0 && t - s < 4 && (s == t || toks[s].joined) && (r.number_word(s - 1) || r.link_word(s - 1))) --s;
      while (s < t && r.link_word(s)) ++s;
      if (s < t && !used[s]) {
        const auto run = r.number_run(s, t - s);
        if (run && run->first == t && run->second >= 1 && run->second <= 9999) b = s;
      }
    }
    std::size_t e = name_end;
    if (b == t) {
      // The number after the name: "rue des Lilas, numéro sept".
      std::size_t n = name_end;
      const bool comma_only = n < toks.size() &&
                              (toks[n].joined || core::strip(r.text.substr(toks[n - 1].end, toks[n].start - toks[n - 1].end)) == U",");
      if (!comma_only || n >= toks.size() || !street_number_label(toks[n].folded)) continue;
      ++n;
      if (n >= toks.size() || !toks[n].joined) continue;
      const auto run = r.number_run(n, 4);
      if (!run || run->second < 1 || run->second > 9999) continue;
      e = run->first;
    }
    out.push_back(Finding{r.span(b, e), toks[b].start, "ORT_STREET", false, {}});
    for (std::size_t k = b; k < e; ++k) used[k] = true;
    t = e - 1;
  }
}

// "calle Pintor Sorolla doce", "calle Santiago número veintiuno".
void streets_es(const Reader& r, std::vector<Finding>& out, std::vector<bool>& used) {
  static const std::set<Text> kinds =
      set_of({U"calle", U"avenida", U"avda", U"plaza", U"paseo", U"camino", U"carretera", U"ronda", U"travesía",
              U"glorieta", U"pasaje", U"callejón", U"rambla"});
  const auto& toks = r.toks;
  for (std::size_t t = 0; t + 2 < toks.size(); ++t) {
    if (used[t] || !in(kinds, toks[t].folded)) continue;
    const std::size_t name_end = romance_name_end(r, t + 1);
    if (name_end == t + 1) continue;
    std::size_t n = name_end;
    if (n >= toks.size()) continue;
    const bool comma = core::strip(r.text.substr(toks[n - 1].end, toks[n].start - toks[n - 1].end)) == U",";
    if (!toks[n].joined && !comma) continue;
    const bool label = street_number_label(toks[n].folded);
    if (label) ++n;
    if (!label && comma) continue;  // "calle Mayor, dos veces" : a label after a comma
    if (n >= toks.size() || !toks[n].joined) continue;
    const auto run = r.number_run(n, 5);
    if (!run || run->second < 1 || run->second > 9999) continue;
    const std::size_t e = run->first;
    if (e < toks.size() && toks[e].joined && counted_noun(toks[e].folded)) continue;
    out.push_back(Finding{r.span(t, e), toks[t].start, "ORT_STREET", false, {}});
    for (std::size_t k = t; k < e; ++k) used[k] = true;
    t = e - 1;
  }
}

// "Karanfil Sokak numara on yedi": capitalised names, the street word, the
// number label and the number words.
void streets_tr(const Reader& r, std::vector<Finding>& out, std::vector<bool>& used) {
  static const std::set<Text> kinds = set_of({U"sokak", U"sokağı", U"sk", U"cadde", U"caddesi", U"cd", U"bulvar",
                                              U"bulvarı", U"yolu", U"sokagi"});
  const auto& toks = r.toks;
  for (std::size_t t = 1; t + 2 < toks.size(); ++t) {
    if (used[t] || !in(kinds, toks[t].folded) || !toks[t].joined) continue;
    std::size_t b = t;
    while (b > 0 && t - b < 3 && toks[b].joined && toks[b - 1].upper && !toks[b - 1].digits && !used[b - 1]) --b;
    if (b == t) continue;
    std::size_t n = t + 1;
    if (!toks[n].joined || !street_number_label(toks[n].folded)) continue;
    ++n;
    if (n >= toks.size() || !toks[n].joined) continue;
    const auto run = r.number_run(n, 5);
    if (!run || run->second < 1 || run->second > 9999) continue;
    std::size_t e = run->first;
    if (e < toks.size() && toks[e].joined && r.number_with_ending(e)) ++e;
    out.push_back(Finding{r.span(b, e), toks[b].start, "ORT_STREET", false, {}});
    for (std::size_t k = b; k < e; ++k) used[k] = true;
    t = e - 1;
  }
}

// ---- post codes in words -----------------------------------------------------

// After a street said with its number, a comma (written or spoken), then
// the post code in words and the place: "kastanienallee neunundfünfzig
// komma zehn vier drei fünf berlin", "calle Santiago número veintiuno coma
// cuarenta y siete mil uno Valladolid". The post code reads as four or
// five digits, one group at a time or as one number.
void post_codes(const Reader& r, std::vector<Finding>& out, std::vector<bool>& used, std::size_t street_end) {
  const auto& toks = r.toks;
  std::size_t n = street_end;
  if (n >= toks.size()) return;
  static const std::set<Text> commas = set_of({U"komma", U"comma", U"virgule", U"coma", U"virgül"});
  const View gap = r.text.substr(toks[n - 1].end, toks[n].start - toks[n - 1].end);
  if (toks[n].joined && in(commas, toks[n].folded)) {
    ++n;
    if (n >= toks.size() || !toks[n].joined) return;
  } else if (core::strip(gap) != U",") {
    return;
  }
  std::size_t e = n;
  while (e < toks.size() && e - n < 8 && (e == n || toks[e].joined) &&
         (r.number_word(e, e > n) || (e > n && r.link_word(e) && e + 1 < toks.size() && r.number_word(e + 1, true))))
    ++e;
  if (e == n || e >= toks.size() || !toks[e].joined || toks[e].digits || toks[e].apostrophe) return;
  const Text words = r.span(n, e);
  std::optional<std::string> digits = spoken_values::read_digits(words, r.lang);
  if (!digits || digits->size() < 4 || digits->size() > 5) {
    const auto v = spoken_values::read_number(words, r.lang);
    if (!v || *v < 1000 || *v > 99999) return;
    digits = std::to_string(*v);
  }
  if (digits->size() < 4 || digits->size() > 5) return;
  // The place: one word, no number word, no word of the sentence.
  if (r.number_word(e, true) || name_stop(toks[e].folded) || in(mail_stop_words(), toks[e].folded) ||
      in(commas, toks[e].folded) || toks[e].folded.size() < 3)
    return;
  if (std::any_of(used.begin() + static_cast<std::ptrdiff_t>(n), used.begin() + static_cast<std::ptrdiff_t>(e + 1),
                  [](bool u) { return u; }))
    return;
  out.push_back(Finding{r.span(n, e + 1), toks[n].start, "ORT", false, {}});
  for (std::size_t k = n; k <= e; ++k) used[k] = true;
}

}  // namespace

std::vector<Finding> find(std::u32string_view text, const std::string& lang) {
  return find(spoken_tokens::scan(text), lang);
}

std::vector<Finding> find(const spoken_tokens::Tokens& tokens, const std::string& lang) {
  std::vector<Finding> out;
  const View text = tokens.text;
  const auto& toks = tokens.words;
  if (toks.size() < 3) return out;
  const Reader r{text, toks, lang};
  std::vector<bool> used(toks.size(), false);
  // A Turkish text's restore keeps a mail-shaped run as it stands, so the
  // surrogate of an address said aloud would not come back there: Turkish
  // mail addresses in words are left to a restore that reads them.
  if (lang != "tr") mail_addresses(r, out, used);
  const std::size_t mails = out.size();
  if (lang == "de") streets_de(r, out, used);
  else if (lang == "en") streets_en(r, out, used);
  else if (lang == "fr") streets_fr(r, out, used);
  else if (lang == "es") streets_es(r, out, used);
  else if (lang == "tr") streets_tr(r, out, used);
  const std::size_t streets = out.size();
  for (std::size_t s = mails; s < streets; ++s) {
    // The token after the street: the first one starting at or after its end.
    const std::size_t end = out[s].position + out[s].value.size();
    const auto it = std::lower_bound(toks.begin(), toks.end(), end,
                                     [](const Token& t, std::size_t at) { return t.start < at; });
    post_codes(r, out, used, static_cast<std::size_t>(it - toks.begin()));
  }
  std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) { return a.position < b.position; });
  return out;
}

}  // namespace kestravane::engine::spoken_address

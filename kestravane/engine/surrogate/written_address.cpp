/*
 * Decides from the wording of a street or place which country's layout it is written in, and
 * writes surrogate streets and places in that layout. Streets are judged by their type words and
 * the position of the house number, places by post code form and known city names; where the text
 * gives no sign, the case's country stands. The resulting country code selects a pool and steers
 * the write functions. The pools and the city index are built once on first use, the index from
 * the city pools.
 */
#include "kestravane/engine/surrogate/written_address.h"

#include <algorithm>
#include <map>
#include <set>

#include "kestravane/core/data_files.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/surrogate/personas.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;
using WordSet = std::set<Text>;

bool german_speaking(std::string_view c) { return c == "DE" || c == "AT" || c == "CH"; }
bool english_speaking(std::string_view c) { return c == "GB" || c == "IE" || c == "US"; }
bool number_first(std::string_view c) { return english_speaking(c) || c == "FR"; }

// Street types that open a Spanish street name.
const WordSet& spanish_types() {
  static const WordSet s = {U"calle",  U"c/",        U"avenida",   U"avda.",      U"avda", U"av.",      U"plaza",
                            U"pza.",   U"paseo",     U"camino",    U"carretera",  U"ctra.", U"ronda",    U"travesía",
                            U"glorieta", U"rambla",  U"vía",       U"urbanización", U"callejón", U"carrer", U"plaça",
                            U"costanilla", U"cuesta", U"pasaje"};
  return s;
}

// Street types that open a French street name, after the house number.
const WordSet& french_types() {
  // Some of these words, such as avenue, place and square, are English types too. Position tells
  // them apart: street_layout looks here only at the first word after any house number, and for
  // English at the end of the name.
  static const WordSet s = {U"rue",       U"avenue",    U"av.",      U"boulevard", U"bd",     U"bd.",
                            U"allée",     U"impasse",   U"chemin",   U"quai",      U"place",  U"cours",
                            U"route",     U"square",    U"passage",  U"faubourg",  U"rond-point", U"voie",
                            U"sentier",   U"esplanade", U"promenade", U"parvis",   U"villa",  U"cité", U"hameau"};
  return s;
}

// Street types that close an English street name.
const WordSet& english_types() {
  static const WordSet s = {
      U"road",    U"rd",      U"rd.",     U"street",   U"st",      U"st.",      U"lane",    U"ln",     U"ln.",
      U"avenue",  U"ave",     U"ave.",    U"drive",    U"dr",      U"dr.",      U"grove",   U"park",   U"close",
      U"way",     U"place",   U"pl",      U"pl.",      U"court",   U"ct",       U"ct.",     U"crescent", U"terrace",
      U"gardens", U"square",  U"sq",      U"hill",     U"row",     U"walk",     U"mews",    U"boulevard", U"blvd",
      U"blvd.",   U"parkway", U"pkwy",    U"circle",   U"cir",     U"highway",  U"hwy",     U"green",  U"view",
      U"rise",    U"vale",    U"quay",    U"wharf",    U"parade",  U"heights",  U"glen",    U"meadows", U"house",
      U"cottages", U"trail",  U"pike",    U"turnpike", U"alley",   U"loop",     U"path",    U"plaza",  U"embankment"};
  return s;
}

// Words that may follow an English street type ("Grand Canal Street Upper").
const WordSet& english_trailers() {
  static const WordSet s = {U"upper", U"lower", U"north", U"south", U"east", U"west", U"n",  U"s",
                            U"e",     U"w",     U"ne",    U"nw",    U"se",   U"sw",   U"n.", U"s.",
                            U"e.",    U"w.",    U"extension", U"ext"};
  return s;
}

// Words that open an English address line before the street.
const WordSet& english_openers() {
  static const WordSet s = {U"unit", U"flat", U"apartment", U"apt", U"apt.", U"suite", U"ste", U"ste.", U"floor"};
  return s;
}

// Endings of German street names.
const std::vector<Text>& german_endings() {
  // Compared with the end of a word, so "hauptstr." and a separate "ring" both match. Both
  // spellings of Straße are listed, so a match does not depend on how casefold treats ß.
  static const std::vector<Text> v = {U"straße", U"strasse", U"str.",   U"weg",    U"allee",  U"platz",  U"ring",
                                      U"gasse",  U"ufer",    U"damm",   U"chaussee", U"steig", U"pfad",  U"markt",
                                      U"graben", U"wall",    U"stieg",  U"kamp",   U"hof",    U"berg",   U"tor",
                                      U"brücke", U"zeile",   U"anger",  U"garten", U"gässle", U"twiete"};
  return v;
}

// Words that open a German street name ("Am Mühlbach", "An der Alster").
const WordSet& german_openers() {
  static const WordSet s = {U"am", U"an", U"auf", U"im", U"in", U"zum", U"zur", U"unter", U"hinter", U"vor",
                            U"bei", U"beim", U"über", U"alte", U"alter", U"neue", U"neuer", U"großer", U"kleine"};
  return s;
}

// A house number token: "12", "12a", "12-14", "12/1".
bool is_house_number(std::u32string_view w) {
  static const auto re = core::Regex::compile(std::u32string_view(U"\\d{1,5}[a-zA-Z]?(?:[-/]\\d{1,5}[a-zA-Z]?)?,?"));
  return re->fullmatch(w).has_value();
}

std::vector<Text> folded_words(std::u32string_view text) {
  std::vector<Text> out;
  for (const Text& w : core::split(core::casefold(text))) {
    // Trailing commas go, but full stops stay, which is why the type sets list forms such as "rd."
    // separately.
    Text t = w;
    while (!t.empty() && t.back() == U',') t.pop_back();
    if (!t.empty()) out.push_back(t);
  }
  return out;
}

bool ends_with_any(const Text& w, const std::vector<Text>& endings) {
  return std::any_of(endings.begin(), endings.end(), [&](const Text& e) { return core::endswith(w, e); });
}

enum class Layout { Unknown, German, English, French, Spanish };

// The order of the tests carries the result, since the word lists overlap. Types that open a name
// come first: "Calle Mayor 5" is Spanish, and "12 bis rue X" is French because bis is skipped. A
// leading number with another word behind it then means English. Only after that are the end of
// the name, the German endings and a number at the end consulted. A lone number stays Unknown.
Layout street_layout(std::u32string_view street) {
  const std::vector<Text> w = folded_words(street);
  if (w.empty()) return Layout::Unknown;
  if (spanish_types().count(w[0]) || core::startswith(w[0], U"c/")) return Layout::Spanish;
  std::size_t i = 0;
  if (is_house_number(w[0])) {
    i = 1;
    while (i < w.size() && (w[i] == U"bis" || w[i] == U"ter")) ++i;
  }
  if (i < w.size() && french_types().count(w[i])) return Layout::French;
  if (english_openers().count(w[0])) return Layout::English;
  if (i == 1 && w.size() > 1) return Layout::English;  // "42 Wellington Road"
  // Steps back over house numbers at the end but always leaves one word, so w[last - 1] stays
  // valid.
  std::size_t last = w.size();
  while (last > 1 && is_house_number(w[last - 1])) --last;
  const bool number_behind = last < w.size();
  // Steps back over direction words to the type: in "Grand Canal Street Upper" it passes "upper"
  // and stops behind "street".
  std::size_t type = last;
  while (type > 1 && english_trailers().count(w[type - 1])) --type;
  // Must come before the German endings, or "Ring Road" would be German because of "ring". A
  // number at the end rules English out.
  if (english_types().count(w[type - 1]) && !number_behind) return Layout::English;
  for (std::size_t k = 0; k < last; ++k)
    if (ends_with_any(w[k], german_endings())) return Layout::German;
  if (german_openers().count(w[0])) return Layout::German;
  if (number_behind) return Layout::German;  // name first, number behind
  return Layout::Unknown;
}

Text u32(const std::string& s) { return core::to_u32(s); }

// Lower-cased city name -> the country of the pool that holds it.
const std::map<Text, std::string>& known_cities() {
  // Names are cut at the comma, so "Springfield, IL" is found as "springfield". emplace keeps the
  // first entry, so a city in several pools belongs to the country listed earliest. This calls
  // city_pool_of, which therefore must not use this map in turn.
  static const std::map<Text, std::string> m = [] {
    std::map<Text, std::string> out;
    for (const char* c : {"DE", "AT", "CH", "GB", "IE", "US", "FR", "ES"}) {
      for (const auto& [plz, city] : city_pool_of(c)) {
        Text name = city;
        const auto comma = name.find(U',');
        if (comma != Text::npos) name = name.substr(0, comma);
        out.emplace(core::casefold(name), c);
      }
    }
    return out;
  }();
  return m;
}

std::optional<std::string> city_country(std::u32string_view city) {
  const auto& m = known_cities();
  auto it = m.find(core::casefold(core::strip(city)));
  if (it == m.end()) return std::nullopt;
  return it->second;
}

const auto& us_place() {
  // "Springfield, IL 62704", "Springfield, IL", "Springfield IL 62704".
  static const auto re = [] {
    // State codes are matched in capitals only. Without a comma the ZIP code is required, so a
    // name that merely ends in two capital letters is not read as a US place.
    const Text st =
        U"(?:A[KLRZ]|C[AOT]|D[CE]|FL|GA|HI|I[ADLN]|K[SY]|LA|M[ADEINOST]|N[CDEHJMVY]|O[HKR]|PA|RI|S[CD]|T[NX]|UT|"
        U"V[AT]|W[AIVY])";
    const Text zip = U"\\d{5}(?:-\\d{4})?";
    return core::Regex::compile(std::u32string_view(U"(.+?)(?:,\\s*" + st + U"\\.?(?:\\s+" + zip + U")?|\\s+" + st +
                                                    U"\\s+" + zip + U")"));
  }();
  return re;
}
const auto& gb_place() {
  static const auto re = core::Regex::compile(
      std::u32string_view(U"(?:(.*?)[,\\s]+)?([A-Z]{1,2}\\d[A-Z\\d]?\\s*\\d[A-Z]{2})"), core::RE_IGNORECASE);
  return re;
}
const auto& ie_place() {
  static const auto re = core::Regex::compile(
      std::u32string_view(U"(?:(.*?)[,\\s]+)?((?:[AC-FHKNPRTV-Y]\\d{2}|D6W)\\s?[0-9AC-FHKNPRTV-Y]{4})"),
      core::RE_IGNORECASE);
  return re;
}
const auto& dublin_district() {
  static const auto re = core::Regex::compile(std::u32string_view(U"Dublin\\s+\\d{1,2}[wW]?"), core::RE_IGNORECASE);
  return re;
}
const auto& leading_code() {
  static const auto re = core::Regex::compile(std::u32string_view(U"(\\d{4,5})\\s+(\\S.*)"));
  return re;
}

// A post code behind a country letter: "D-50667 Köln", "A-1010 Wien",
// "CH-8001 Zürich", "F-69003 Lyon", "E-28009 Madrid".
const auto& prefixed_code() {
  // The code and city are only looked ahead at, so the match is the prefix alone and write_place
  // can put it back in front of a new code.
  static const auto re = core::Regex::compile(std::u32string_view(U"(D-|A-|CH-|F-|E-)(?=\\d{4,5}\\s+\\S)"));
  return re;
}

std::string prefix_country(std::u32string_view prefix) {
  if (prefix == U"D-") return "DE";
  if (prefix == U"A-") return "AT";
  if (prefix == U"CH-") return "CH";
  if (prefix == U"F-") return "FR";
  // Only "E-" is left of the five prefixes that prefixed_code accepts. A prefix added there needs
  // a branch here, or it counts as Spanish.
  return "ES";
}

std::vector<std::pair<Text, Text>> load_city_file(std::string_view name) {
  std::vector<std::pair<Text, Text>> out;
  for (const auto& line : core::load_word_list(core::data_file("engine", std::string("surrogates/") + std::string(name)))) {
    // A line holds post code, tab, city; one without a tab is skipped.
    const auto tab = line.find(U'\t');
    if (tab != Text::npos) out.emplace_back(core::strip(line.substr(0, tab)), core::strip(line.substr(tab + 1)));
  }
  return out;
}

}  // namespace

std::string street_written_country(std::u32string_view street, std::string_view case_country) {
  const std::string own(case_country);
  // The case's country is kept when it shares the layout found: "42 Wellington Road" stays IE in
  // an Irish case but becomes GB in a German one. An unknown layout changes nothing.
  switch (street_layout(street)) {
    case Layout::German:
      return german_speaking(own) ? own : "DE";
    case Layout::English:
      return english_speaking(own) ? own : "GB";
    case Layout::French:
      return "FR";
    case Layout::Spanish:
      return "ES";
    case Layout::Unknown:
      break;
  }
  return own;
}

std::string place_written_country(std::u32string_view place, std::string_view case_country) {
  const std::string own(case_country);
  const Text p = core::strip(place);
  if (dublin_district()->fullmatch(p) || ie_place()->fullmatch(p)) {
    // An Eircode and a British postcode can look alike ("D02 X285" is no
    // British code, "M14 6BG" no Eircode); the case's country breaks ties.
    if (!gb_place()->fullmatch(p) || own == "IE") return "IE";
  }
  if (auto m = prefixed_code()->match(p)) return prefix_country(m->str(1));
  if (gb_place()->fullmatch(p)) return "GB";
  if (auto m = us_place()->fullmatch(p)) return "US";
  if (auto m = leading_code()->fullmatch(p)) {
    const Text code = m->str(1);
    const auto known = city_country(m->str(2));
    // Four digits mean Austria or Switzerland. The case's country settles it if it is one of them,
    // then the city name; a city in neither pool counts as Austrian.
    if (code.size() == 4) {
      if (own == "AT" || own == "CH") return own;
      return known && (*known == "AT" || *known == "CH") ? *known : "AT";
    }
    // Five digits are shared by Germany, France and Spain, so a known city of these three outranks
    // the case's country: "28009 Madrid" in a German case gives ES if the pool holds Madrid. For
    // other case countries the fallback is DE.
    if (own == "DE" || own == "FR" || own == "ES") return known && (*known == "DE" || *known == "FR" || *known == "ES") ? *known : own;
    return known && (*known == "FR" || *known == "ES") ? *known : "DE";
  }
  // Only text without digits is looked up as a bare city; other forms with digits fall back to the
  // case's country.
  if (std::none_of(p.begin(), p.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; })) {
    if (auto known = city_country(p)) {
      // A bare city of a neighbour country keeps the case's layout when it
      // shares it (Graz in a German case stays a German-speaking place).
      if (german_speaking(*known) && german_speaking(own)) return own;
      return *known;
    }
  }
  return own;
}

// Germany, Austria and Switzerland count as one layout. The English-speaking countries are not
// grouped here, so GB and US differ.
bool same_street_layout(std::string_view persona_country, std::string_view written_country) {
  if (german_speaking(persona_country) && german_speaking(written_country)) return true;
  return persona_country == written_country;
}

const std::vector<Text>& street_pool_of(std::string_view country) {
  static const std::map<std::string, std::vector<Text>> pools = [] {
    std::map<std::string, std::vector<Text>> out;
    for (const char* c : {"GB", "IE", "US", "FR", "ES"}) {
      std::vector<Text> v;
      for (const auto& s : personas::street_pool(c)) v.push_back(u32(s));
      out.emplace(c, std::move(v));
    }
    return out;
  }();
  auto it = pools.find(std::string(country));
  // Countries without a pool here, DE, AT and CH among them, get STREET_NAMES(). The reference
  // points to static data and stays valid.
  return it == pools.end() ? STREET_NAMES() : it->second;
}

const std::vector<std::pair<Text, Text>>& city_pool_of(std::string_view country) {
  static const std::map<std::string, std::vector<std::pair<Text, Text>>> pools = [] {
    std::map<std::string, std::vector<std::pair<Text, Text>>> out;
    for (const char* c : {"GB", "IE", "US", "FR", "ES"}) {
      std::vector<std::pair<Text, Text>> v;
      for (const auto& [plz, city] : personas::city_pool(c)) v.emplace_back(u32(plz), u32(city));
      out.emplace(c, std::move(v));
    }
    // These two pools come from data files, the others from the personas. DE has no entry and
    // falls back to CITIES().
    out.emplace("AT", load_city_file("cities_at.tsv"));
    out.emplace("CH", load_city_file("cities_ch.tsv"));
    return out;
  }();
  auto it = pools.find(std::string(country));
  return it == pools.end() ? CITIES() : it->second;
}

Text write_street(std::string_view country, std::u32string_view name, std::optional<int> number) {
  if (!number) return Text(name);
  const Text n = u32(std::to_string(*number));
  if (number_first(country)) return n + U" " + Text(name);
  return Text(name) + U" " + n;
}

Text write_full_place(std::string_view country, std::u32string_view plz, std::u32string_view city) {
  // US city entries carry their state, so city and code give "Springfield, IL 62704" without a
  // separate state argument.
  if (english_speaking(country)) return Text(city) + U" " + Text(plz);
  return Text(plz) + U" " + Text(city);
}

Text write_place(std::string_view country, std::u32string_view plz, std::u32string_view city,
                 std::u32string_view written, int district) {
  const Text w = core::strip(written);
  const bool has_digit = std::any_of(w.begin(), w.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; });
  if (country == "US") {
    // The ZIP code when one was written, the state when one was written.
    if (has_digit) return write_full_place(country, plz, city);
    // A US place without digits keeps the state only if a comma was written: "Springfield, IL"
    // stays in that form, while a bare city gets the name up to the comma.
    if (w.find(U',') != Text::npos) return Text(city);
    return Text(city.substr(0, std::min(city.size(), city.find(U','))));
  }
  if (country == "GB") return gb_place()->fullmatch(w) ? write_full_place(country, plz, city) : Text(city);
  if (country == "IE") {
    // A written "Dublin 4" gets a district number again, taken from the caller, instead of an
    // Eircode.
    if (dublin_district()->fullmatch(w)) return U"Dublin " + u32(std::to_string(district));
    return ie_place()->fullmatch(w) ? write_full_place(country, plz, city) : Text(city);
  }
  // A country letter before the post code stays ("A-1010 Wien").
  if (auto m = prefixed_code()->match(w)) return m->str(1) + write_full_place(country, plz, city);
  // The remaining countries get post code and city whether or not a code was written.
  return write_full_place(country, plz, city);
}

Text keep_capitals(std::u32string_view written, Text surrogate) {
  // A single small letter keeps the surrogate as it is. Two capitals are needed, so "A 12" does
  // not count as capitals while "AM RING 12" does; digits and signs are ignored.
  std::size_t upper = 0;
  for (char32_t c : written) {
    if (core::is_lower_char(c)) return surrogate;
    if (core::is_upper_char(c)) ++upper;
  }
  return upper >= 2 ? core::upper(surrogate) : surrogate;
}

}  // namespace kestravane::engine

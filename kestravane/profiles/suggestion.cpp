/*
 * Scores a text against keyword lists and detection categories and suggests another profession
 * when one profile clearly leads. signals collects the evidence per profile: words_of runs the
 * compiled keyword patterns, then category keys are mapped through a fixed table and added.
 * suggest_profile ranks the result and lets it through a chain of vetoes, in which a single failed
 * check means no suggestion. The tables and patterns are function-local statics or constants,
 * built on first use and only read afterwards.
 */
#include "kestravane/profiles/suggestion.h"

#include <algorithm>
#include <memory>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/profiles/profile.h"

namespace kestravane::profiles {

namespace {

struct KeywordList {
  const char* profile;
  std::vector<const char*> words;
};

// _WORDS: six profiles, 87 keywords, in the order the signals are reported.
const std::vector<KeywordList>& WORDS() {
  // The order of the lists sets the order of the signals but can't decide a suggestion: two
  // profiles with equal top scores fail the lead check in suggest_profile. The spelling given here
  // is also what appears in the reasons.
  static const std::vector<KeywordList> lists = {
      {"steuerberater",
       {"DATEV", "Mandant", "Steuerbescheid", "Finanzamt", "BWA", "Vorauszahlung", "Buchungsstapel", "Umsatzsteuer",
        "Steuererklärung", "Kontenrahmen", "Jahresabschluss", "Lohnsteuer", "Buchhaltung", "Steuerberater",
        "Gewinnermittlung", "Betriebsprüfung", "Einspruch", "Belegnachforderung", "Kassenbuch"}},
      {"health",
       {"Patient", "Diagnose", "Befund", "ICD", "Arztbrief", "Medikation", "KVNR", "Anamnese", "Therapie",
        "Krankenhaus", "Entlassbrief", "Laborbefund", "Überweisungsschein", "Versichertennummer"}},
      {"personal",
       {"Personalnummer", "Bewerber", "Bewerbung", "Arbeitszeugnis", "Abmahnung", "Betriebsrat", "Lohnabrechnung",
        "Mitarbeitergespräch", "Arbeitsvertrag", "Personalakte", "Urlaubsantrag", "Krankmeldung", "Stellenanzeige",
        "Gehaltsabrechnung", "Probezeit", "Kündigungsfrist"}},
      {"lawyer",
       {"Aktenzeichen", "Klage", "Klageschrift", "Schriftsatz", "Gericht", "Kläger", "Beklagte", "Urteil", "Berufung",
        "Rechtsanwalt", "Mahnbescheid", "Vollmacht", "Gegenseite", "Streitwert", "Landgericht"}},
      {"banking",
       {"Kredit", "Kontoauszug", "Depot", "Darlehen", "Tilgung", "Bonität", "Kontoführung", "Wertpapier",
        "Girokonto", "Kreditkarte", "Zinsen", "Kreditantrag", "Sicherheiten"}},
      {"versicherung",
       {"Police", "Schadenmeldung", "Versicherungsnehmer", "Versicherungsschein", "Prämie", "Selbstbeteiligung",
        "Schadennummer", "Haftpflicht", "Versicherer", "Leistungsfall"}},
  };
  return lists;
}

struct CategorySignal {
  const char* key;
  const char* profile;
};

// _CATEGORIES: detection category key -> profile.
constexpr CategorySignal CATEGORIES[] = {
    {"PKONTO", "steuerberater"}, {"MAND", "steuerberater"},   {"BERATNR", "steuerberater"},
    {"DATEV", "steuerberater"},  {"BWA", "steuerberater"},    {"WIDNR", "steuerberater"},
    {"ELSTER", "steuerberater"}, {"PATNR", "health"},         {"FALLNR", "health"},
    {"BEFUND", "health"},        {"LABNR", "health"},         {"ARZTNR", "health"},
    {"PZN", "health"},           {"IKNR", "health"},          {"PERSNR", "personal"},
    {"BEWNR", "personal"},       {"AZ", "lawyer"},            {"GRDBUH", "lawyer"},
    {"KREDITNR", "banking"},     {"DEPOTNR", "banking"},      {"KTONR", "banking"},
    {"FIN", "versicherung"},     {"PARTNERNR", "versicherung"},
};

// NEVER_TARGET: never suggested ("base" is a name no profile carries).
constexpr std::string_view NEVER_TARGET[] = {"allgemein", "universal", "base"};

// A character class used as the word boundary in place of \b. Digits, hyphens and underscores
// don't count as letters, so "ICD" is found in "ICD-10" and "BWA" in "BWA2024".
constexpr std::u32string_view LETTER = U"[A-Za-zÄÖÜäöüß]";

// The length is kept in code points because words_of ranks by it; in UTF-8 bytes, words with
// umlauts would count as longer than they are.
struct CompiledKeyword {
  std::string word;
  std::size_t length;  // code points
  std::shared_ptr<const core::Regex> re;
};

struct CompiledList {
  std::string profile;
  std::vector<CompiledKeyword> keywords;
};

const std::vector<CompiledList>& compiled_words() {
  static const std::vector<CompiledList> lists = [] {
    std::vector<CompiledList> out;
    for (const KeywordList& list : WORDS()) {
      CompiledList c{list.profile, {}};
      for (const char* word : list.words) {
        const std::u32string w = core::to_u32(word);
        // Up to five letters may follow, and then the word must end. "Mandant" matches "Mandanten"
        // (two more letters) but not "Mandantenakte" (six), and "Klage" doesn't match "Anklage"
        // because a letter precedes it. The closing lookahead keeps the engine from settling for a
        // shorter ending inside a long word. The keyword is escaped, so it is always taken
        // literally.
        std::u32string pattern = U"(?<!" + std::u32string(LETTER) + U")" + core::regex_escape(w) +
                                 std::u32string(LETTER) + U"{0,5}(?!" + std::u32string(LETTER) + U")";
        c.keywords.push_back({word, w.size(), core::Regex::compile(pattern, core::RE_IGNORECASE)});
      }
      out.push_back(std::move(c));
    }
    return out;
  }();
  return lists;
}

// No ending is tolerated here, unlike in the keyword patterns, which is why "Hund" and "Hunde" are
// both listed. The last alternative stands outside the letter checks, so "Krankenhaus-Serien"
// matches as well, although "Serie" alone would not match there.
const core::Regex& off_topic_pattern() {
  static const auto re = [] {
    const std::vector<std::u32string> words = {
        U"Tierarzt", U"Tierärztin", U"Tierklinik", U"Hund",      U"Hunde",   U"Katze",    U"Katzen",
        U"Haustier", U"Serie",      U"Folge",      U"Drama",     U"Film",    U"Roman",    U"Krimi",
        U"Ratgeber", U"Newsletter", U"Überschrift", U"Schlagzeile", U"Kochbuch", U"Rezept", U"Podcast",
        U"Blog",     U"Gedicht",    U"Witz"};
    const std::u32string letter(LETTER);
    std::u32string pattern = U"(?<!" + letter + U")(?:" + core::alternation(words) + U"|Unsere\\s+Kanzlei)(?!" +
                             letter + U")|Krankenhaus-Serie";
    return core::Regex::compile(pattern, core::RE_IGNORECASE);
  }();
  return *re;
}

// Start and end are positions in the UTF-32 text and take in the inflection letters after the
// keyword, not just the keyword itself.
struct Found {
  const CompiledKeyword* keyword;
  std::size_t index;  // position in the profile's list
  std::size_t start;
  std::size_t end;
};

// The keywords of one profile found in the text, overlaps resolved, in text order.
std::vector<std::string> words_of(const CompiledList& list, std::u32string_view text) {
  std::vector<Found> found;
  for (std::size_t i = 0; i < list.keywords.size(); ++i) {
    const CompiledKeyword& kw = list.keywords[i];
    // A single search per keyword means that a word repeated ten times still counts as one signal.
    if (auto m = kw.re->search(text)) found.push_back({&kw, i, m->start(), m->end()});
  }
  // Longer keywords go first so that the enclosing match is already kept when a shorter one is
  // tested. In "Kreditkarte" both "Kredit" (plus five letters) and "Kreditkarte" match the same
  // span; the longer one stays and the text gives one signal instead of two. In "Kredit und
  // Kreditkarte" the first "Kredit" lies outside, so both count.
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.keyword->length > b.keyword->length; });
  std::vector<Found> kept;
  for (const Found& f : found) {
    const bool inside = std::any_of(kept.begin(), kept.end(),
                                    [&](const Found& k) { return k.start <= f.start && f.end <= k.end; });
    if (!inside) kept.push_back(f);
  }
  // Goes back from length order to text order, which is the order in which the reasons are listed
  // later.
  std::stable_sort(kept.begin(), kept.end(), [](const Found& a, const Found& b) {
    return a.start != b.start ? a.start < b.start : a.index < b.index;
  });
  std::vector<std::string> words;
  for (const Found& f : kept) words.push_back(f.keyword->word);
  return words;
}

// Keys are compared exactly, case included. A null result means the category says nothing about a
// profession, and signals passes over it.
const char* profile_of_category(std::string_view key) {
  for (const CategorySignal& c : CATEGORIES)
    if (key == c.key) return c.profile;
  return nullptr;
}

// A country that normalizes to an empty code is treated as Germany. The general availability check
// comes from the countries module; the exclusion of "personal" in TR is an extra rule kept only
// here.
bool offered_in(std::string_view profile, std::string_view country) {
  std::string cc = countries::normalize(country);
  if (cc.empty()) cc = "DE";
  if (countries::profile_unavailable(cc, profile)) return false;
  return !(profile == "personal" && cc == "TR");
}

}  // namespace

core::Json Suggestion::to_json() const {
  core::Json j = core::Json::object();
  j["profile"] = profile;
  j["score"] = score;
  j["reasons"] = reasons;
  return j;
}

// Words come first and create the entries; categories then add to them or append new ones. A
// profile without either is absent from the result, so each entry has a count of at least 1.
std::vector<ProfileSignals> signals(std::string_view text, const std::vector<std::string>& category_keys) {
  const std::u32string u = core::to_u32(text);
  std::vector<ProfileSignals> out;
  for (const CompiledList& list : compiled_words()) {
    std::vector<std::string> words = words_of(list, u);
    if (!words.empty()) out.push_back({list.profile, std::move(words), {}});
  }
  std::vector<std::string> seen;
  for (const std::string& key : category_keys) {
    // A category counts once however often it was detected: {"AZ", "AZ", "GRDBUH"} gives two
    // signals for lawyer.
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    const char* profile = profile_of_category(key);
    if (!profile) continue;
    auto it = std::find_if(out.begin(), out.end(), [&](const ProfileSignals& s) { return s.profile == profile; });
    // Inserting may reallocate the vector and invalidate the old iterator, so the one returned by
    // insert is used for the line below.
    if (it == out.end()) it = out.insert(out.end(), ProfileSignals{profile, {}, {}});
    it->categories.push_back(key);
  }
  return out;
}

bool is_off_topic(std::string_view text) { return off_topic_pattern().contains(core::to_u32(text)); }

// Only the top profile is ever considered; when a check rejects it, the runner-up doesn't take its
// place. The checks after the ranking have no side effects and all return the same empty result,
// so their order doesn't change the outcome.
std::optional<Suggestion> suggest_profile(std::string_view text, std::string_view current_profile,
                                          std::string_view country, const std::vector<std::string>& category_keys) {
  std::vector<ProfileSignals> found;
  bool off_topic = false;
  // A suggestion is optional, so a failure in text conversion or matching gives no suggestion
  // instead of an error for the caller.
  try {
    found = signals(text, category_keys);
    off_topic = is_off_topic(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (found.empty()) return std::nullopt;
  // The ranking must come before the lead check, which takes the second element as the strongest
  // rival.
  std::stable_sort(found.begin(), found.end(),
                   [](const ProfileSignals& a, const ProfileSignals& b) { return a.count() > b.count(); });
  const ProfileSignals& best = found.front();
  const int score = best.count();

  if (best.profile == current_profile) return std::nullopt;
  if (std::find(std::begin(NEVER_TARGET), std::end(NEVER_TARGET), best.profile) != std::end(NEVER_TARGET))
    return std::nullopt;
  if (current_profile == "universal" && best.profile != "health") return std::nullopt;
  // A change within the secrecy group stays possible, for example from lawyer to health, while
  // lawyer to banking is refused.
  if (is_professional_secrecy(current_profile) && !is_professional_secrecy(best.profile)) return std::nullopt;
  if (off_topic) return std::nullopt;
  if (score < MIN_SIGNALS) return std::nullopt;
  // Three signals are enough only when words and categories both contribute, such as two words and
  // one category. Three words alone fail and four pass. Categories alone never pass, whatever
  // their number, because the word count is then 0.
  const bool both = !best.words.empty() && !best.categories.empty();
  if (!both && static_cast<int>(best.words.size()) < MIN_WORDS_WITHOUT_CATEGORY) return std::nullopt;
  // With a score of 5 the limit is 3.5: a runner-up with 3 signals lets the suggestion through,
  // one with 4 blocks it as ambiguous. If no other profile has a signal, the check doesn't apply.
  if (found.size() > 1 && !(found[1].count() < LEAD_RATIO * score)) return std::nullopt;
  if (!offered_in(best.profile, country)) return std::nullopt;

  // Words go before categories. "Der Mandant fragt nach DATEV, BWA und Umsatzsteuer" without
  // categories scores 4, and its reasons run from "word:Mandant" to "word:Umsatzsteuer".
  Suggestion s{best.profile, score, {}};
  for (const std::string& w : best.words) s.reasons.push_back("word:" + w);
  for (const std::string& c : best.categories) s.reasons.push_back("category:" + c);
  return s;
}

// A value that isn't an array gives an empty list, so the suggestion then rests on words alone.
// Order and duplicates are kept, as signals removes repeated keys itself.
std::vector<std::string> category_keys_of(const core::Json& list) {
  std::vector<std::string> keys;
  if (!list.is_array()) return keys;
  for (const auto& item : list)
    if (item.is_string()) keys.push_back(item.get<std::string>());
  return keys;
}

}  // namespace kestravane::profiles

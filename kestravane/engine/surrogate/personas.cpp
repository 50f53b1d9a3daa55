/*
 * Turns an index, a gender and a country into one complete identity by pure arithmetic on word
 * pools plus hash draws, so no table of issued identities is needed. The index picks first name,
 * surname and a third part by division and remainder; the finished name then seeds the SHA-256
 * draws for city, street, phone, birth date and mail domain. persona_at looks in a per-thread
 * memo, then calls persona_at_strict, and turns an exhausted space into a numbered repeat. Pool
 * order, pool sizes and the draw labels are all part of the mapping: changing one of them gives
 * existing indices other identities.
 */
#include "kestravane/engine/surrogate/personas.h"

#include <fmt/format.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "kestravane/core/crypto.h"
#include "kestravane/core/data_files.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/countries/tr/personas.h"
#include "kestravane/engine/surrogate/written_address.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine::personas {
namespace {

[[noreturn]] void data_fault(const std::string& what) { throw core::InternalError("persona data: " + what); }

std::vector<std::string> load(const std::string& name) {
  return core::load_word_list_utf8(core::data_file("engine", "personas/" + name));
}

// A line with n tabs yields n + 1 columns and empty ones are kept: "a", tab, tab, "b" gives "a",
// "", "b". Callers compare the column count with what they expect, so an empty last field still
// counts while a lost tab is caught.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> cols;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    cols.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return cols;
}

// The exact size is checked because pool sizes enter the index arithmetic. One entry more or fewer
// would still load, but would move almost every generated persona to another name.
std::vector<std::string> load_sized(const std::string& name, std::size_t size) {
  auto list = load(name);
  if (list.size() != size) data_fault(fmt::format("{} has {} entries, expected {}", name, list.size(), size));
  return list;
}

// A city row of a foreign list: post code, city, area code, subscriber
// template (N = one drawn digit).
struct ForeignCity {
  std::string plz, city, area_code, subscriber;
};

// The pools of one country's generated persona list.
struct CountryList {
  std::string code;
  std::vector<std::string> first_male, first_female, last, streets, domains;
  std::vector<ForeignCity> cities;
};

// First four bytes (big-endian) of SHA-256 over `key`, modulo n.
std::int64_t draw(const std::string& key, std::int64_t n) {
  const std::string d = core::sha256(key);
  // Each byte goes through unsigned char first: where char is signed, a byte such as 0xFF would
  // otherwise extend to 0xFFFFFFFF and overwrite the bits of the other bytes.
  std::uint32_t v = (static_cast<std::uint32_t>(static_cast<unsigned char>(d[0])) << 24) |
                    (static_cast<std::uint32_t>(static_cast<unsigned char>(d[1])) << 16) |
                    (static_cast<std::uint32_t>(static_cast<unsigned char>(d[2])) << 8) |
                    static_cast<std::uint32_t>(static_cast<unsigned char>(d[3]));
  return static_cast<std::int64_t>(v % static_cast<std::uint32_t>(n));
}

std::string two(std::int64_t v) { return fmt::format("{:02d}", v); }

Persona load_fixed_row(const std::string& line) {
  auto c = split_tabs(line);
  if (c.size() != 10) data_fault("bad fixed persona row '" + line + "'");
  Persona p;
  p.first_name = c[0];
  p.last_name = c[1];
  p.street = c[2];
  p.house_number = std::stoi(c[3]);
  p.plz = c[4];
  p.city = c[5];
  p.area_code = c[6];
  p.phone_suffix = c[7];
  p.geburtsdatum = c[8];
  p.email_domain = c[9];
  p.country = "DE";
  return p;
}

// Row order matters here as well: the row number is the persona index, 0 to 19.
std::vector<Persona> load_fixed(const std::string& name) {
  std::vector<Persona> out;
  for (const auto& line : load(name)) out.push_back(load_fixed_row(line));
  if (out.size() != 20) data_fault(name + " must hold 20 personas");
  return out;
}

// The code must be upper-case ASCII letters, since the directory name is made by shifting each
// character: "GB" reads from "gb/".
CountryList load_country_list(const std::string& code) {
  std::string dir;
  for (char ch : code) dir.push_back(static_cast<char>(ch - 'A' + 'a'));
  CountryList l;
  l.code = code;
  l.first_male = load_sized(dir + "/first_male.txt", 30);
  l.first_female = load_sized(dir + "/first_female.txt", 30);
  l.last = load_sized(dir + "/last.txt", 40);
  l.streets = load_sized(dir + "/streets.txt", 20);
  l.domains = load_sized(dir + "/email_domains.txt", 5);
  for (const auto& line : load(dir + "/cities.tsv")) {
    auto c = split_tabs(line);
    if (c.size() != 4) data_fault(dir + "/cities.tsv: bad row '" + line + "'");
    l.cities.push_back({c[0], c[1], c[2], c[3]});
  }
  // Only a minimum is asked of the city list, and the draw uses its real length. Adding a row
  // therefore changes the modulus and with it the city of many existing personas.
  if (l.cities.size() < 10) data_fault(dir + "/cities.tsv has too few rows");
  return l;
}

// Each listed country's pools, loaded at their first use: function-local
// statics, so reads take no lock (a failed load is tried again next time).
// Any other code goes through a locked cache.
const CountryList& foreign_list(const std::string& code) {
  if (code == "GB") {
    static const CountryList gb = load_country_list("GB");
    return gb;
  }
  if (code == "IE") {
    static const CountryList ie = load_country_list("IE");
    return ie;
  }
  if (code == "US") {
    static const CountryList us = load_country_list("US");
    return us;
  }
  if (code == "FR") {
    static const CountryList fr = load_country_list("FR");
    return fr;
  }
  if (code == "ES") {
    static const CountryList es = load_country_list("ES");
    return es;
  }
  static std::mutex mu;
  static std::map<std::string, CountryList> cache;
  std::lock_guard<std::mutex> lock(mu);
  auto it = cache.find(code);
  if (it != cache.end()) return it->second;
  // The returned reference outlives the lock: std::map does not move its nodes on insertion, and
  // nothing is erased from the cache.
  return cache.emplace(code, load_country_list(code)).first->second;
}

bool is_german(const std::string& code) { return code == "DE" || code == "AT" || code == "CH"; }
bool is_foreign_listed(const std::string& code) {
  return code == "GB" || code == "IE" || code == "US" || code == "FR" || code == "ES";
}

// The German attributes of a generated persona (names already set).
void german_attributes(Persona& p) {
  const std::string base = p.first_name + "|" + p.last_name + "|";
  // The literal 20 here, like 24 for streets and 7 for mail domains below, has to match the size
  // enforced when that pool is loaded; a larger number could index past the end.
  const CityRow& c = CITIES()[static_cast<std::size_t>(draw(base + "city", 20))];
  p.plz = c.plz;
  p.city = c.city;
  p.area_code = c.area_code;
  p.street = STREETS()[static_cast<std::size_t>(draw(base + "street", 24))];
  p.house_number = static_cast<int>(1 + draw(base + "house", 98));
  // Gives 2000000 to 9999998, so the number has seven digits and no leading zero.
  p.phone_suffix = std::to_string(2000000 + draw(base + "phone", 7999999));
  // Days stop at 28 so that every day and month pair is a real date, February included. Years run
  // from 1955 to 1999.
  p.geburtsdatum = two(1 + draw(base + "dob_d", 28)) + "." + two(1 + draw(base + "dob_m", 12)) + "." +
                   std::to_string(1955 + draw(base + "dob_y", 45));
  p.email_domain = EMAIL_DOMAINS()[static_cast<std::size_t>(draw(base + "mail", 7))];
  p.country = "DE";
}

std::string exhausted_message(std::int64_t index, std::int64_t cap) {
  return fmt::format(
      "Persona-Index {} übersteigt den darstellbaren Identitätsraum ({}). Die Akte enthält mehr Personen als "
      "eindeutig gespiegelt werden können — Pseudonymisierung abgebrochen, statt zwei Personen dieselbe "
      "Ersatzidentität zu geben.",
      index, cap);
}

// k counts from 0 after the fixed personas. With F = 40 and L = 60, k = 2441 gives first name 1, d
// = 1 and, in the current order, surname (61 + 2441) % 60 = 42, joined with surname 43. The legacy
// order gives surname 61 % 60 = 1, joined with surname 2.
Persona german_generated(std::int64_t k, bool female, int space_version) {
  const auto& firsts = female ? EXTRA_FIRST_FEMALE() : EXTRA_FIRST_MALE();
  const std::int64_t F = static_cast<std::int64_t>(firsts.size());
  const std::int64_t L = static_cast<std::int64_t>(EXTRA_LAST().size());
  // The legacy order keeps one surname for F personas in a row; adding k makes neighbours differ
  // in surname too. No pair repeats within one d because each step of k / F moves the surname by F
  // + 1 = 41, which shares no factor with 60. New pool sizes must keep F + 1 and L coprime. Any
  // version other than the legacy one takes the current order.
  const std::int64_t i = space_version == PERSONA_SPACE_LEGACY ? (k / F) % L : (k / F + k) % L;
  const std::int64_t d = k / (F * L);
  // d runs from 0 to L - 1. At d = L the offset would wrap to 0 and pair a surname with itself.
  // Adding 20 restores the index the caller asked for, so that the message matches it.
  if (d >= L) throw PersonaSpaceExhausted(exhausted_message(k + 20, capacity(female)));
  Persona p;
  p.first_name = firsts[static_cast<std::size_t>(k % F)];
  p.last_name = EXTRA_LAST()[static_cast<std::size_t>(i)];
  // With d between 1 and L - 1 the second surname always differs from the first.
  if (d > 0) p.last_name += "-" + EXTRA_LAST()[static_cast<std::size_t>((i + d) % L)];
  german_attributes(p);
  return p;
}

// Generated persona k of a foreign list. First name x surname as in the
// German space 2; the third dimension d gives a double surname (GB, IE,
// FR), a middle initial (US: none, then A..Z) or, for ES, picks the second
// surname that every Spanish persona carries.
std::int64_t foreign_capacity(const CountryList& l, bool female) {
  const std::int64_t F = static_cast<std::int64_t>((female ? l.first_female : l.first_male).size());
  const std::int64_t L = static_cast<std::int64_t>(l.last.size());
  if (l.code == "US") return F * L * 27;
  if (l.code == "ES") return F * L * (L - 1);
  return F * L * L;
}

// Each N gets a numbered label of its own, so digits are drawn separately: "7NN" keeps the 7 and
// fills in the draws for "phone0" and "phone1". Every capital N in a template is replaced, so it
// cannot stand for itself.
std::string fill_template(const std::string& tpl, const std::string& base) {
  std::string out;
  int n = 0;
  for (char ch : tpl) {
    if (ch == 'N') {
      out.push_back(static_cast<char>('0' + draw(base + "phone" + std::to_string(n++), 10)));
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

// With 30 first names and 40 surnames, k = 1230 gives first name 0, surname (41 + 1230) % 40 = 31
// and d = 1. That becomes the initial "A." for US, second surname 33 for ES and the double surname
// 31-32 for the others. F + 1 = 31 and 40 share no factor, which keeps the pairs distinct within
// one d.
Persona foreign_generated(const CountryList& l, std::int64_t k, bool female) {
  const auto& firsts = female ? l.first_female : l.first_male;
  const std::int64_t F = static_cast<std::int64_t>(firsts.size());
  const std::int64_t L = static_cast<std::int64_t>(l.last.size());
  const std::int64_t cap = foreign_capacity(l, female);
  // Checked before any name is built, because d is only meaningful below the capacity: for US, d =
  // 26 gives "Z." and d = 27 would already leave the alphabet.
  if (k >= cap) throw PersonaSpaceExhausted(exhausted_message(k, cap));
  const std::int64_t i = (k / F + k) % L;
  const std::int64_t d = k / (F * L);
  Persona p;
  p.country = l.code;
  p.first_name = firsts[static_cast<std::size_t>(k % F)];
  p.last_name = l.last[static_cast<std::size_t>(i)];
  if (l.code == "US") {
    if (d > 0) p.middle_initial = std::string(1, static_cast<char>('A' + d - 1)) + ".";
  } else if (l.code == "ES") {
    // The extra 1 keeps the second surname different from the first even at d = 0. As d ends at L
    // - 2, the offset ends at L - 1 and does not wrap round to the first.
    p.second_last_name = l.last[static_cast<std::size_t>((i + 1 + d) % L)];
  } else if (d > 0) {
    p.last_name += "-" + l.last[static_cast<std::size_t>((i + d) % L)];
  }
  // All name parts take part, empty ones included, so two US personas that differ only in the
  // middle initial draw their attributes from different keys.
  std::string base = p.first_name + "|" + p.middle_initial + "|" + p.last_name + "|" + p.second_last_name + "|";
  const ForeignCity& c = l.cities[static_cast<std::size_t>(draw(base + "city", static_cast<std::int64_t>(l.cities.size())))];
  p.plz = c.plz;
  p.city = c.city;
  p.area_code = c.area_code;
  p.phone_suffix = fill_template(c.subscriber, base);
  p.street = l.streets[static_cast<std::size_t>(draw(base + "street", static_cast<std::int64_t>(l.streets.size())))];
  p.house_number = static_cast<int>(1 + draw(base + "house", 98));
  p.geburtsdatum = two(1 + draw(base + "dob_d", 28)) + "." + two(1 + draw(base + "dob_m", 12)) + "." +
                   std::to_string(1955 + draw(base + "dob_y", 45));
  p.email_domain = l.domains[static_cast<std::size_t>(draw(base + "mail", static_cast<std::int64_t>(l.domains.size())))];
  return p;
}

}  // namespace

const std::vector<Persona>& PERSONAS_MALE() {
  static const std::vector<Persona> list = load_fixed("de/personas_male.tsv");
  return list;
}
const std::vector<Persona>& PERSONAS_FEMALE() {
  static const std::vector<Persona> list = load_fixed("de/personas_female.tsv");
  return list;
}
const std::vector<std::string>& EXTRA_FIRST_MALE() {
  static const std::vector<std::string> list = load_sized("de/extra_first_male.txt", 40);
  return list;
}
const std::vector<std::string>& EXTRA_FIRST_FEMALE() {
  static const std::vector<std::string> list = load_sized("de/extra_first_female.txt", 40);
  return list;
}
const std::vector<std::string>& EXTRA_LAST() {
  static const std::vector<std::string> list = load_sized("de/extra_last.txt", 60);
  return list;
}
const std::vector<std::string>& STREETS() {
  static const std::vector<std::string> list = load_sized("de/streets.txt", 24);
  return list;
}
const std::vector<std::string>& EMAIL_DOMAINS() {
  static const std::vector<std::string> list = load_sized("de/email_domains.txt", 7);
  return list;
}
const std::vector<CityRow>& CITIES() {
  // Building and checking inside the initialiser means that a bad file leaves the static
  // uninitialised, so the next call tries the load again instead of seeing a partial list.
  static const std::vector<CityRow> list = [] {
    std::vector<CityRow> out;
    for (const auto& line : load("de/cities.tsv")) {
      auto c = split_tabs(line);
      if (c.size() != 3) data_fault("de/cities.tsv: bad row '" + line + "'");
      out.push_back({c[0], c[1], c[2]});
    }
    if (out.size() != 20) data_fault("de/cities.tsv must hold 20 rows");
    return out;
  }();
  return list;
}

// No space version is needed: the legacy and current orders walk the same number of combinations.
std::int64_t capacity(bool female) {
  const std::int64_t F = static_cast<std::int64_t>((female ? EXTRA_FIRST_FEMALE() : EXTRA_FIRST_MALE()).size());
  const std::int64_t L = static_cast<std::int64_t>(EXTRA_LAST().size());
  return 20 + F * L * L;
}

std::int64_t capacity_for(std::string_view country, bool female) {
  const std::string code = countries::normalize(country);
  if (is_german(code)) return capacity(female);
  if (is_foreign_listed(code)) return foreign_capacity(foreign_list(code), female);
  if (code == "TR") return countries::tr::capacity(female, 1);
  throw std::invalid_argument("Kein Persona-Paket fuer Land '" + std::string(country) +
                              "' — noch nicht gebaut (SPEC-INTL-2026-09).");
}

// Returns a copy. TR has personas but is not served here and throws, as it does in city_pool.
std::vector<std::string> street_pool(std::string_view country) {
  const std::string code = countries::normalize(country);
  if (is_german(code)) return STREETS();
  if (is_foreign_listed(code)) return foreign_list(code).streets;
  throw std::invalid_argument("Kein Persona-Paket fuer Land '" + std::string(country) + "'");
}

std::vector<std::pair<std::string, std::string>> city_pool(std::string_view country) {
  const std::string code = countries::normalize(country);
  std::vector<std::pair<std::string, std::string>> out;
  if (is_german(code)) {
    for (const CityRow& c : CITIES()) out.emplace_back(c.plz, c.city);
  } else if (is_foreign_listed(code)) {
    for (const ForeignCity& c : foreign_list(code).cities) out.emplace_back(c.plz, c.city);
  } else {
    throw std::invalid_argument("Kein Persona-Paket fuer Land '" + std::string(country) + "'");
  }
  return out;
}

// The space version affects only the generated German personas; the fixed twenty are the same in
// both versions, and the foreign lists know a single order.
Persona persona_at_strict(std::int64_t index, bool female, std::string_view country, int space_version) {
  if (index < 0) throw std::invalid_argument("Persona-Index darf nicht negativ sein: " + std::to_string(index));
  const std::string code = countries::normalize(country);
  if (is_german(code)) {
    if (index < 20) return (female ? PERSONAS_FEMALE() : PERSONAS_MALE())[static_cast<std::size_t>(index)];
    return german_generated(index - 20, female, space_version);
  }
  if (is_foreign_listed(code)) return foreign_generated(foreign_list(code), index, female);
  if (code == "TR") {
    // TR indices from the base upward form a second range counted from 0 again: 1,000,005 asks for
    // number 5 of the list chosen by the last argument, 2.
    if (index >= TR_DOUBLE_GIVEN_BASE) return countries::tr::persona_at(index - TR_DOUBLE_GIVEN_BASE, female, 2);
    return countries::tr::persona_at(index, female, 1);
  }
  throw std::invalid_argument("Kein Persona-Paket fuer Land '" + std::string(country) +
                              "' — noch nicht gebaut (SPEC-INTL-2026-09).");
}

namespace {

// For German personas with a capacity of 144,020, index 144,020 becomes persona 0 with " 2" after
// the surname, and index 288,045 becomes persona 5 with " 3". Numbers start at 2 because an
// exhausted index is at least the capacity. Other errors, such as a negative index, pass through.
Persona persona_at_uncached(std::int64_t index, bool female, std::string_view country, int space_version) {
  try {
    return persona_at_strict(index, female, country, space_version);
  } catch (const PersonaSpaceExhausted&) {
    // Bounded: the index modulo the capacity is always inside the space.
    const std::int64_t cap = capacity_for(country, female);
    Persona p = persona_at_strict(index % cap, female, country, space_version);
    // Added after the persona is complete, so the number does not enter the draws and the
    // attributes stay those of the unnumbered persona.
    p.last_name += " " + std::to_string(index / cap + 1);
    return p;
  }
}

// The personas a thread built lately. A generated persona takes a dozen
// SHA-256 draws, and one call asks for the persona of a case person again
// for every street, place, phone number and mail address near the name.
// The answer depends on the arguments only, so it is kept per thread (no
// lock) and the memo is emptied when it grows past a bound.
struct PersonaMemoKey {
  std::int64_t index;
  bool female;
  int space_version;
  std::string country;
  bool operator==(const PersonaMemoKey&) const = default;
};
struct PersonaMemoHash {
  std::size_t operator()(const PersonaMemoKey& k) const {
    std::size_t h = std::hash<std::string>{}(k.country);
    h ^= std::hash<std::int64_t>{}(k.index) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    // The version is shifted by one bit so that it does not overlap the gender bit. A collision
    // costs only time, since equality compares all four fields.
    return h ^ (static_cast<std::size_t>(k.space_version) << 1) ^ static_cast<std::size_t>(k.female);
  }
};
constexpr std::size_t PERSONA_MEMO_LIMIT = 4096;

}  // namespace

// Returns copies, so emptying the memo cannot affect a persona a caller already holds. A call that
// throws stores nothing and is worked out anew next time.
Persona persona_at(std::int64_t index, bool female, std::string_view country, int space_version) {
  thread_local std::unordered_map<PersonaMemoKey, Persona, PersonaMemoHash> memo;
  PersonaMemoKey key{index, female, space_version, std::string(country)};
  if (auto it = memo.find(key); it != memo.end()) return it->second;
  Persona p = persona_at_uncached(index, female, country, space_version);
  // Emptied before the insertion, so the memo of one thread holds at most 4096 entries.
  if (memo.size() >= PERSONA_MEMO_LIMIT) memo.clear();
  memo.emplace(std::move(key), p);
  return p;
}

std::string full_name(const Persona& p) {
  std::string out = p.first_name;
  // Empty parts are skipped together with their blank, so a persona without a middle initial or
  // second surname gets no double spaces.
  for (const std::string* part : {&p.second_first_name, &p.middle_initial, &p.last_name, &p.second_last_name}) {
    if (!part->empty()) out += " " + *part;
  }
  return out;
}

std::string email(const Persona& p) {
  if (p.country == "TR") {
    // Given names are joined without a separator. Transliteration comes before lower-casing
    // because Unicode lower-casing can turn İ into an i plus a combining dot.
    std::string local = lexicon::ascii_translit(p.first_name + p.second_first_name) + "." +
                        lexicon::ascii_translit(p.last_name);
    local = core::lower(local);
    std::string compact;
    for (char ch : local) {
      // Blanks inside a name are dropped, so a numbered surname such as "Kaya 2" ends up as
      // "kaya2".
      if (ch != ' ') compact.push_back(ch);
    }
    return compact + "@" + p.email_domain;
  }
  return core::lower(p.first_name) + "." + core::lower(p.last_name) + "@" + p.email_domain;
}

std::string phone(const Persona& p) { return p.area_code + " " + p.phone_suffix; }
// The layout follows the country stored in the persona, not the one requested: personas asked for
// under AT or CH carry DE and are written the German way.
std::string address(const Persona& p) {
  return core::to_utf8(write_street(p.country, core::to_u32(p.street), p.house_number));
}
std::string plz_city(const Persona& p) {
  return core::to_utf8(write_full_place(p.country, core::to_u32(p.plz), core::to_u32(p.city)));
}

}  // namespace kestravane::engine::personas

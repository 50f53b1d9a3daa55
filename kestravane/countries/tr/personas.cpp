/*
 * Builds replacement identities for Turkish persons from word lists and derives addresses and
 * identification numbers from them. The lists are read and checked on first use; persona_at then
 * serves low one-name indices from the curated tables and computes the others by splitting the
 * index into list positions. The remaining fields of a generated persona, and the derived numbers
 * of any persona, come from SHA-256 over the names and a salt, so no state beyond the lists is
 * needed. Changing a list, its order or a salt therefore changes the identity behind an index.
 */
#include "kestravane/countries/tr/personas.h"

#include <array>
#include <stdexcept>

#include <fmt/format.h>

#include "kestravane/core/crypto.h"
#include "kestravane/core/data_files.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::countries::tr {

namespace {

// Serves both as the row count of each curated file and as the offset persona_at subtracts, so the
// two cannot drift apart.
constexpr std::int64_t kCurated = 20;
constexpr int kCuratedColumns = 10;

std::vector<std::string> load_list(const char* name) {
  return core::load_word_list_utf8(core::data_file("countries", std::string("tr/") + name));
}

// Empty fields are kept so that column positions do not shift: "a", tab, tab, "b" gives three
// fields, and an empty line gives one empty field.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return out;
}

// Being noreturn, it lets load_curated dereference ort straight after the null check.
[[noreturn]] void data_fault(const std::string& what) {
  throw core::InternalError("Turkish persona data: " + what);
}

// Returns the reference it was given, so the list must outlive the caller's use; the accessors
// below pass a function-local static.
const std::vector<std::string>& checked(const std::vector<std::string>& list, std::size_t size, const char* name) {
  if (list.size() != size) data_fault(fmt::format("{} has {} entries, expected {}", name, list.size(), size));
  return list;
}

std::vector<Persona> load_curated(const char* name, bool female) {
  std::vector<Persona> out;
  const auto& domains = EMAIL_DOMAINS();
  for (const std::string& line : load_list(name)) {
    auto cols = split_tabs(line);
    if (cols.size() != kCuratedColumns) data_fault(fmt::format("{}: row '{}' has {} columns", name, line, cols.size()));
    // Points into the static vector of ORTE, so it stays valid. The loop has no break: if rows
    // shared an area code, the last one would win.
    const Ort* ort = nullptr;
    for (const Ort& o : ORTE()) {
      if (o.area_code == cols[6]) ort = &o;
    }
    if (!ort) data_fault(fmt::format("{}: unknown area code {}", name, cols[6]));
    Persona p;
    p.first_name = cols[0];
    p.last_name = cols[1];
    p.street = cols[2] + " Mah. " + cols[3];
    p.house_number = std::stoi(cols[4]);
    p.plz = cols[5];
    // City, area code and plate come from the place row, while postal code and district are taken
    // from the persona file as written.
    p.city = ort->province;
    p.area_code = ort->area_code;
    p.phone_suffix = cols[8];
    p.geburtsdatum = cols[9];
    // Male personas cycle through the domains from the first, female ones
    // from the fourth.
    p.email_domain = domains[(out.size() + (female ? 3 : 0)) % domains.size()];
    p.country = "TR";
    p.region = ort->plate;
    p.gender = female ? "f" : "m";
    p.district = cols[7];
    out.push_back(std::move(p));
  }
  if (out.size() != kCurated) data_fault(fmt::format("{} has {} personas, expected {}", name, out.size(), kCurated));
  return out;
}

// The module's seeded pick: SHA-256 of "first|second|last|salt|tr", first
// four bytes big-endian, modulo n.
std::uint32_t first_u32(const std::string& digest) {
  // Each byte goes through unsigned char first, because a signed char of 0x80 or more would
  // sign-extend and overwrite the higher bytes. Bytes 00 00 01 02 give 258.
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(digest[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(digest[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(digest[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(digest[3]));
}

// Holds references, so the names must be final before the first pick. With one given name the
// middle part is empty, as in "first||last|ort|tr". n must not be 0, since it is the divisor.
struct NamePick {
  const std::string& first;
  const std::string& second;
  const std::string& last;
  std::size_t operator()(std::string_view salt, std::size_t n) const {
    std::string key = first + "|" + second + "|" + last + "|" + std::string(salt) + "|tr";
    return first_u32(core::sha256(key)) % n;
  }
};

// generated treats a count other than 1 as two names, so persona_at and capacity validate the
// count here first.
void check_given_names(int given_names) {
  if (given_names != 1 && given_names != 2) {
    throw std::invalid_argument(fmt::format("given_names muss 1 oder 2 sein, nicht {}", given_names));
  }
}

Persona generated(std::int64_t k, bool female, int given_names) {
  const auto& first_pool = female ? EXTRA_FIRST_FEMALE() : EXTRA_FIRST_MALE();
  const auto& last_pool = EXTRA_LAST();
  const std::int64_t F = static_cast<std::int64_t>(first_pool.size());
  const std::int64_t L = static_cast<std::int64_t>(last_pool.size());
  const auto& second_pool = female ? SECOND_FIRST_FEMALE() : SECOND_FIRST_MALE();
  const std::int64_t S = static_cast<std::int64_t>(second_pool.size());
  const std::int64_t limit = given_names == 1 ? F * L : F * S * L;
  // With 24 first and 24 last names the limit is 576; k = 576 would already read last_pool[24],
  // one past the end.
  if (k >= limit) {
    throw PersonaSpaceExhausted(fmt::format(
        "TR-Persona-Index {} (Variante {} Vorname/n) uebersteigt den darstellbaren Identitaetsraum. Die Akte enthaelt "
        "mehr Personen als eindeutig gespiegelt werden koennen - Pseudonymisierung abgebrochen, statt zwei Personen "
        "dieselbe Ersatzidentitaet zu geben.",
        k, given_names));
  }

  Persona p;
  // The index is read as a mixed-radix number with the first name as lowest digit, so each k below
  // the limit has its own combination of positions: k = 25 with one name gives first name 1 and
  // last name 1.
  p.first_name = first_pool[k % F];
  int variant = 0;
  if (given_names == 1) {
    p.last_name = last_pool[k / F];
    variant = female ? 2 : 1;
  } else {
    p.second_first_name = second_pool[(k / F) % S];
    p.last_name = last_pool[k / (F * S)];
    variant = female ? 4 : 3;
  }

  NamePick pick{p.first_name, p.second_first_name, p.last_name};
  const Ort& ort = ORTE()[pick("ort", ORTE().size())];
  p.street = MAHALLE()[pick("mah", MAHALLE().size())] + " Mah. " + STREETS()[pick("str", STREETS().size())];
  p.house_number = 1 + static_cast<int>(pick("house", 98));
  p.plz = ort.plate + fmt::format("{:03d}", 100 + pick("plz", 900));
  p.city = ort.province;
  p.area_code = ort.area_code;
  // Days stop at 28 so that the date exists in every month, February included; years run from 1955
  // to 1999.
  p.geburtsdatum = fmt::format("{:02d}.{:02d}.{:04d}", 1 + pick("dd", 28), 1 + pick("mm", 12), 1955 + pick("yy", 45));
  p.email_domain = EMAIL_DOMAINS()[pick("mail", EMAIL_DOMAINS().size())];
  p.district = ort.districts[pick("ilce", ort.districts.size())];
  p.country = "TR";
  p.region = ort.plate;
  p.gender = female ? "f" : "m";

  // 7919 and 10000 share no factor and every limit is below 10000, so the
  // suffixes of one variant all differ; the variant block keeps them apart
  // from the other variants and from the curated "000" block.
  const std::int64_t n = (k * 7919 + 1013) % 10000;
  // For k = 1 and a male persona with one name, n is 8932 and the suffix "001 89 32".
  p.phone_suffix = fmt::format("{:03d} {:02d} {:02d}", variant, n / 100, n % 100);
  return p;
}

std::string zero_padded(std::int64_t value, int width) { return fmt::format("{:0{}d}", value, width); }

}  // namespace

// If the initialiser throws, the static stays uninitialised and the next call reads the file
// again.
const std::vector<Ort>& ORTE() {
  static const std::vector<Ort> orte = [] {
    std::vector<Ort> out;
    for (const std::string& line : load_list("orte.tsv")) {
      auto cols = split_tabs(line);
      if (cols.size() != 4) data_fault("orte.tsv: bad row '" + line + "'");
      Ort o{cols[0], cols[1], cols[2], core::split(std::string_view(cols[3]), ",")};
      // generated picks a district modulo this list's size, so an empty list would mean a division
      // by zero.
      if (o.districts.empty()) data_fault("orte.tsv: no districts in '" + line + "'");
      out.push_back(std::move(o));
    }
    if (out.size() != 11) data_fault(fmt::format("orte.tsv has {} places, expected 11", out.size()));
    return out;
  }();
  return orte;
}

// The size check sits outside the static's initialiser, so a list of the wrong length is loaded
// once but throws on every call.
#define KV_TR_LIST(fn, file, size)                                   \
  const std::vector<std::string>& fn() {                             \
    static const std::vector<std::string> list = load_list(file);    \
    return checked(list, size, file);                                \
  }

KV_TR_LIST(MAHALLE, "mahalle.txt", 24)
KV_TR_LIST(STREETS, "streets.txt", 24)
KV_TR_LIST(EXTRA_FIRST_MALE, "extra_first_male.txt", 24)
KV_TR_LIST(EXTRA_FIRST_FEMALE, "extra_first_female.txt", 24)
KV_TR_LIST(EXTRA_LAST, "extra_last.txt", 24)
KV_TR_LIST(SECOND_FIRST_MALE, "second_first_male.txt", 10)
KV_TR_LIST(SECOND_FIRST_FEMALE, "second_first_female.txt", 10)
KV_TR_LIST(EMAIL_DOMAINS, "email_domains.txt", 4)

#undef KV_TR_LIST

const std::vector<Persona>& TR_MALE() {
  static const std::vector<Persona> list = load_curated("personas_male.tsv", false);
  return list;
}

const std::vector<Persona>& TR_FEMALE() {
  static const std::vector<Persona> list = load_curated("personas_female.tsv", true);
  return list;
}

// Index 45 with one name becomes k = 25 of the generated sequence; with two names there is no
// curated block, so the index is passed on unshifted.
Persona persona_at(std::int64_t idx, bool female, int given_names) {
  if (idx < 0) throw std::invalid_argument(fmt::format("Persona-Index darf nicht negativ sein: {}", idx));
  check_given_names(given_names);
  if (given_names == 2) return generated(idx, female, 2);
  if (idx < kCurated) return (female ? TR_FEMALE() : TR_MALE())[static_cast<std::size_t>(idx)];
  return generated(idx - kCurated, female, 1);
}

// Must agree with the limit in generated: the last valid index is capacity - 1.
std::int64_t capacity(bool female, int given_names) {
  check_given_names(given_names);
  const std::int64_t F = static_cast<std::int64_t>((female ? EXTRA_FIRST_FEMALE() : EXTRA_FIRST_MALE()).size());
  const std::int64_t L = static_cast<std::int64_t>(EXTRA_LAST().size());
  if (given_names == 1) return kCurated + F * L;
  const std::int64_t S = static_cast<std::int64_t>((female ? SECOND_FIRST_FEMALE() : SECOND_FIRST_MALE()).size());
  return F * S * L;
}

// The key differs from NamePick's: last name before second given name, empty parts left out and no
// "|tr" at the end. high must not be below low.
std::int64_t persona_seeded_int(const Persona& persona, std::int64_t low, std::int64_t high, std::string_view salt) {
  std::string key = persona.first_name + "|" + persona.last_name;
  if (!persona.second_last_name.empty()) key += "|" + persona.second_last_name;
  if (!persona.second_first_name.empty()) key += "|" + persona.second_first_name;
  key += "|";
  key += salt;
  // The draw has only 32 bits, so a span above 2^32 would leave values unreachable; the widest
  // span used here is 1,000,000,000.
  const std::uint64_t span = static_cast<std::uint64_t>(high - low) + 1;
  return low + static_cast<std::int64_t>(first_u32(core::sha256(key)) % span);
}

int daire_for(const Persona& persona) { return 1 + static_cast<int>(persona_seeded_int(persona, 0, 23, "daire")); }

// The flat number is not stored in the persona but recomputed from its names, so repeated
// renderings agree.
std::string render_address_tr(const Persona& persona) {
  return fmt::format("{} No: {} Daire: {}", persona.street, persona.house_number, daire_for(persona));
}

std::string render_plz_city_tr(const Persona& persona) {
  return persona.plz + " " + persona.district + "/" + persona.city;
}

// The lower bound of 100000000 gives nine digits with a non-zero first one, so no padding is
// needed, unlike in derive_vkn.
std::string derive_tckn(const Persona& persona) {
  std::string nine = std::to_string(persona_seeded_int(persona, 100000000, 999999999, "tckn"));
  return nine + lexicon::tckn_check_digits(std::string_view(nine));
}

std::string derive_vkn(const Persona& persona) {
  std::string nine = zero_padded(persona_seeded_int(persona, 0, 999999999, "vkn"), 9);
  return nine + lexicon::vkn_check_digit(nine);
}

// The BBAN is 5 + 1 + 8 + 8 = 22 characters. The last sixteen digits take two draws because one
// 32-bit draw cannot cover them; the check digits need the finished BBAN.
std::string derive_iban_tr(const Persona& persona) {
  std::string bank = zero_padded(persona_seeded_int(persona, 90000, 99999, "ibantr_b"), 5);
  std::string part1 = zero_padded(persona_seeded_int(persona, 0, 99999999, "ibk1"), 8);
  std::string part2 = zero_padded(persona_seeded_int(persona, 0, 99999999, "ibk2"), 8);
  std::string bban = bank + "0" + part1 + part2;
  return "TR" + lexicon::iban_check_digits("TR", bban) + bban;
}

std::string derive_plaka(const Persona& persona) {
  const std::string_view letters_pool = PLAKA_LETTERS;
  const std::int64_t count = 2 + persona_seeded_int(persona, 0, 1, "plk_n");
  std::string letters;
  for (std::int64_t i = 0; i < count; ++i) {
    // The bound 19 is the last index of the 20-character PLAKA_LETTERS and must follow its length.
    // The position in the salt gives each letter its own draw.
    auto pos = persona_seeded_int(persona, 0, 19, "plk_l" + std::to_string(i));
    letters += letters_pool[static_cast<std::size_t>(pos)];
  }
  const int digits = 3 + static_cast<int>(persona_seeded_int(persona, 0, 1, "plk_d"));
  // low becomes the smallest number with the chosen digit count, 100 or 1000, so the range is
  // 100..999 or 1000..9999 and no leading zero occurs.
  std::int64_t low = 1;
  for (int i = 1; i < digits; ++i) low *= 10;
  const std::int64_t number = persona_seeded_int(persona, low, low * 10 - 1, "plk_v");
  return fmt::format("{} {} {}", persona.region, letters, number);
}

}  // namespace kestravane::countries::tr

// The Turkish persona list: 20 curated personas per gender, a generated
// sequence behind them (one given name, or two given names), the Turkish
// address rendering, the place tables the Turkish surrogate generators also
// draw on, and persona-bound Turkish identifiers with valid check digits.
//
// The tables are loaded once from kestravane/countries/data/tr on first use
// (thread-safe) and never change; every operation is a pure function of its
// arguments and may run on any thread. A missing or malformed data file
// throws on first use instead of giving empty lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestravane/countries/model/persona.h"

namespace kestravane::countries::tr {

// One row of the place table.
struct Ort {
  std::string plate;      // two-digit plate code
  std::string province;
  std::string area_code;  // four digits with leading 0
  std::vector<std::string> districts;
};

const std::vector<Ort>& ORTE();                         // 11 places
const std::vector<std::string>& MAHALLE();              // 24 neighbourhoods
const std::vector<std::string>& STREETS();              // 24 "name type" entries
const std::vector<std::string>& EXTRA_FIRST_MALE();     // 24
const std::vector<std::string>& EXTRA_FIRST_FEMALE();   // 24
const std::vector<std::string>& EXTRA_LAST();           // 24
const std::vector<std::string>& SECOND_FIRST_MALE();    // 10
const std::vector<std::string>& SECOND_FIRST_FEMALE();  // 10
const std::vector<std::string>& EMAIL_DOMAINS();        // 4, under .example
const std::vector<Persona>& TR_MALE();                  // 20 curated
const std::vector<Persona>& TR_FEMALE();                // 20 curated
inline constexpr const char* PLAKA_LETTERS = "ABCDEFGHKLMNPRSTUVYZ";

// The persona at a non-negative index. One given name: 0..19 are the curated
// personas of the gender, higher indices the generated persona at idx - 20.
// Two given names: the index is the position in the generated double-name
// sequence. std::invalid_argument for a negative index or a given-name count
// other than 1 or 2; PersonaSpaceExhausted beyond the sequence.
Persona persona_at(std::int64_t idx, bool female, int given_names = 1);

// 596 with one given name, 5,760 with two; std::invalid_argument otherwise.
std::int64_t capacity(bool female, int given_names = 1);

// Flat number 1..24, seeded by the persona's names.
int daire_for(const Persona& persona);
// "{street} No: {house_number} Daire: {flat}"
std::string render_address_tr(const Persona& persona);
// "{plz} {district}/{city}"
std::string render_plz_city_tr(const Persona& persona);

// Persona-bound identifiers (not used on the anonymisation path).
std::string derive_tckn(const Persona& persona);     // 11 digits, valid, not starting with 0
std::string derive_vkn(const Persona& persona);      // 10 digits, valid
std::string derive_iban_tr(const Persona& persona);  // "TR" + check digits + 22-character BBAN
std::string derive_plaka(const Persona& persona);    // "{region} {letters} {number}"

// Whole number from low to high (both included) seeded by the persona's
// names and a salt word, with plain SHA-256: the same in every installation.
std::int64_t persona_seeded_int(const Persona& persona, std::int64_t low, std::int64_t high, std::string_view salt);

}  // namespace kestravane::countries::tr

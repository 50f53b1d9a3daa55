// Personas: the mapping from a session's persona index to one surrogate
// identity (kestravane/countries/model/persona.h) for every country.
//
// DE, AT and CH use the German personas: 20 fixed ones per gender, then a
// generated sequence (first name x surname, later double surnames) whose
// order is fixed by the session's persona space version. GB, IE, US, FR and
// ES have persona lists of their own built the same way from their own
// pools; TR uses the Turkish list of countries/tr/personas.h. The persona of
// an index depends only on the index, the gender, the country and the space
// version, never on the surrogate key: the same index is the same identity
// in every installation.
//
// Thread-safety: pure functions over fixed data loaded once on first use
// (thread-safe static initialisation); callable from any thread. A missing
// or malformed data file throws on first use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/countries/model/persona.h"

namespace kestravane::engine::personas {

using countries::Persona;
using countries::PersonaSpaceExhausted;

inline constexpr int PERSONA_SPACE_LEGACY = 1;
inline constexpr int PERSONA_SPACE_CURRENT = 2;
inline constexpr std::int64_t TR_DOUBLE_GIVEN_BASE = 1'000'000;

// One row of a city pool.
struct CityRow {
  std::string plz;
  std::string city;
  std::string area_code;
};

// The fixed German personas (20 each, country DE).
const std::vector<Persona>& PERSONAS_MALE();
const std::vector<Persona>& PERSONAS_FEMALE();
// Pools of the generated German personas (order matters).
const std::vector<std::string>& EXTRA_FIRST_MALE();    // 40
const std::vector<std::string>& EXTRA_FIRST_FEMALE();  // 40
const std::vector<std::string>& EXTRA_LAST();          // 60
const std::vector<std::string>& STREETS();             // 24
const std::vector<CityRow>& CITIES();                  // 20
const std::vector<std::string>& EMAIL_DOMAINS();       // 7

// The street names and (post code, city) rows of a country's persona
// pools, for surrogates written in that country's layout: GB, IE, US, FR and
// ES their own, DE, AT and CH the German ones. std::invalid_argument for a
// country without persona list.
std::vector<std::string> street_pool(std::string_view country);
std::vector<std::pair<std::string, std::string>> city_pool(std::string_view country);

// The persona at `index`. Country code in any case ("de", " AT ").
// std::invalid_argument for a negative index ("Persona-Index darf nicht
// negativ sein: N") or a country without persona list; PersonaSpaceExhausted
// beyond the identity space.
Persona persona_at_strict(std::int64_t index, bool female, std::string_view country = "DE",
                          int space_version = PERSONA_SPACE_CURRENT);

// The persona at `index` as the anonymisation path uses it: as
// persona_at_strict, but an exhausted identity space does not stop the
// pseudonymisation of a case. Beyond the space the answer is the persona at
// index modulo the capacity with a distinguishing round number after the
// surname ("Vogel 2", "Vogel 3", ...), so two persons of one case still
// never share an identity. Other errors as persona_at_strict.
Persona persona_at(std::int64_t index, bool female, std::string_view country = "DE",
                   int space_version = PERSONA_SPACE_CURRENT);

// Number of German personas of a gender: 20 + 40 * 60 * 60 = 144,020.
std::int64_t capacity(bool female);
// Identity space of any country's list (for TR the one-given-name space).
std::int64_t capacity_for(std::string_view country, bool female);

// Derived texts.
std::string full_name(const Persona& p);  // first [second first] [middle] last [second last]
std::string email(const Persona& p);      // TR: ASCII; others: lower-cased names as written
std::string phone(const Persona& p);      // area code, blank, subscriber number
// Street and house number, post code and city, in the layout of the
// persona's country ("Gartenweg 12", "12 High Street"; "50667 Köln",
// "London EC1A 1BB", "New York, NY 10001").
std::string address(const Persona& p);
std::string plz_city(const Persona& p);

}  // namespace kestravane::engine::personas

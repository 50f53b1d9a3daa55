// Persona: one surrogate identity whose names, address, phone, birth date
// and mail domain belong together, and the error for an exhausted identity
// space.
//
// Every real person of a case is given one persona; all surrogates about that
// person are taken from it, so the fake data of one person fit together. The
// country persona lists (the Turkish one in countries/tr/personas.h) build
// these records; the pseudonymisation core hands them out. An immutable
// plain value type, safe to share between threads.
#pragma once

#include <string>

#include "kestravane/core/errors.h"

namespace kestravane::countries {

struct Persona {
  std::string first_name;
  std::string last_name;
  std::string street;  // without house number
  int house_number = 0;
  std::string plz;
  std::string city;
  std::string area_code;     // with leading zero
  std::string phone_suffix;  // subscriber number
  std::string geburtsdatum;  // dd.mm.yyyy
  std::string email_domain;
  std::string country = "DE";
  std::string region;  // Turkish: the province's plate code
  std::string second_last_name;
  std::string gender;  // "m" or "f" where the list sets it
  std::string middle_initial;
  std::string second_first_name;
  std::string district;  // Turkish: the ilçe

  bool operator==(const Persona&) const = default;
};

// An index beyond the identity space of a persona list. The anonymisation is
// aborted rather than giving two persons one identity; the message says so.
class PersonaSpaceExhausted : public core::UserError {
 public:
  using core::UserError::UserError;
};

}  // namespace kestravane::countries

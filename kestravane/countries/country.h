// The active country: the front of the countries package.
//
// The system always works for exactly one of nine countries. This file holds
// the supported codes, the process-wide default country, the country that is
// active for the calling thread (a core::ContextVar over the default), the
// normalisation of codes, and the lookups other parts make by country
// (pattern groups, profile availability, the conflict between a case's
// country and the active one). There is no fallback to a similar country:
// an empty or unknown code is refused with UnknownCountry.
//
// Codes are accepted in any case with surrounding white space and are used
// trimmed and upper-cased.
//
// Thread-safety: the context value belongs to the calling thread and needs
// no lock; the process-wide default is replaced as a whole under a lock, so
// a reader sees the old or the new code. All tables are immutable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "kestravane/core/errors.h"

namespace kestravane::countries {

// An empty code, or one that is not among the known codes.
class UnknownCountry : public core::UserError {
 public:
  using core::UserError::UserError;
};

// A known code that this version does not ship.
class UnshippedCountry : public UnknownCountry {
 public:
  using UnknownCountry::UnknownCountry;
};

// A profession profile that is not offered in a country.
class ProfileUnavailableForCountry : public core::UserError {
 public:
  using core::UserError::UserError;
};

// DE, AT, CH, GB, IE, US, FR, ES, TR: the codes with legal references.
const std::vector<std::string>& LEGAL_COUNTRIES();
// The codes this version offers (the same nine, same order).
const std::vector<std::string>& SHIPPED_COUNTRIES();
// The codes with formats (the keys of the formats table; the same nine).
const std::vector<std::string>& KNOWN_COUNTRIES();

// Trims and upper-cases; nothing else.
std::string normalize(std::string_view code);
// Normalises and checks: UnknownCountry for an empty or unknown code and,
// when shipped_only, UnshippedCountry for a known code that is not shipped.
std::string normalize_checked(std::optional<std::string_view> code, bool shipped_only);

// The context value of the calling thread when set, else the default.
std::string active();
// The process-wide default ("DE" at start).
std::string default_country();
// Makes the normalised (shipped) code the process default; the default is
// unchanged when the code is refused.
void set_default(std::string_view code);

// Restore token of set_active. Copyable; usable once, on its own thread.
class ActiveToken {
 public:
  ActiveToken() = default;

 private:
  friend ActiveToken set_active(std::string_view code);
  friend void reset_active(const ActiveToken& token);
  struct State {
    std::thread::id thread;
    std::optional<std::string> previous;  // nullopt: the thread had no value
    bool used = false;
  };
  std::shared_ptr<State> state_;
};

// Makes the normalised (shipped) code the calling thread's country and
// returns the token that undoes it. Nothing changes when the code is refused.
ActiveToken set_active(std::string_view code);
// Restores the thread's value to what it was before that set_active. A token
// that was already used, is empty, or belongs to another thread throws
// core::InternalError.
void reset_active(const ActiveToken& token);

// Scope form: sets the country on construction (throws as set_active, and
// then nothing is restored) and restores it on destruction, also while an
// exception passes through.
class UseCountry {
 public:
  explicit UseCountry(std::string_view code);
  ~UseCountry();
  UseCountry(const UseCountry&) = delete;
  UseCountry& operator=(const UseCountry&) = delete;
  // The now active (normalised) code.
  const std::string& code() const { return code_; }

 private:
  ActiveToken token_;
  std::string code_;
};

// Runs body(code) with the country active; errors of the body pass through
// after the restore.
template <class F>
decltype(auto) use_country(std::string_view code, F&& body) {
  UseCountry scope(code);
  return std::forward<F>(body)(scope.code());
}

// True when the trimmed, upper-cased code is shipped; never throws.
bool is_shipped(std::string_view code);
// The normalised shipped code, else UnknownCountry / UnshippedCountry.
std::string assert_shipped(std::optional<std::string_view> code);

// True when the profile is not offered in the (trimmed, upper-cased)
// country; false for unknown codes.
bool profile_unavailable(std::string_view code, std::string_view profile_name);
// ProfileUnavailableForCountry when profile_unavailable; an empty profile
// name always passes.
void assert_profile_available(std::string_view code, std::string_view profile_name);

// The profile's groups in order, then each pattern group of the country
// not yet among them. Known codes only (UnknownCountry otherwise).
std::vector<std::string> effective_groups(const std::optional<std::vector<std::string>>& profile_groups,
                                          std::string_view code);
// Pattern groups of the country's identifier packages, without repeats.
std::vector<std::string> declared_identifier_groups(std::string_view code);

// "" when the case has no country or both codes are the same country; else
// the German notice naming both (upper-cased, not trimmed). UnknownCountry
// when the case code is not empty and either code is empty or unknown.
std::string session_country_conflict(std::string_view session_country, std::string_view current_country);

}  // namespace kestravane::countries

/*
 * Keeps the active country of each thread over a process-wide default and answers lookups by
 * country. The setters and group lookups pass codes through normalize_checked, so their tables are
 * indexed with known upper-case codes only; is_shipped and profile_unavailable merely normalise
 * and answer false for an unknown code. set_active returns a token that reset_active consumes, and
 * UseCountry ties the pair to a scope. Nested changes must be undone in reverse order, because
 * each token restores the value seen at its own set_active.
 */
#include "kestravane/countries/country.h"

#include <algorithm>
#include <map>
#include <set>

#include "kestravane/core/context.h"
#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/active_country_slot.h"

namespace kestravane::countries {

namespace {

// The calling thread's country over the process-wide default; the slot is
// shared with the lexicon's word tests.
core::ContextVar<std::string>& kestravane_active_country() { return lexicon::active_country_slot(); }

// Lists exceptions only, so a country without an entry offers every profile. Country keys are
// upper case to match normalize; profile names are compared exactly, case included.
const std::map<std::string, std::set<std::string>>& UNAVAILABLE_PROFILES() {
  static const std::map<std::string, std::set<std::string>> table = {
      {"US", {"health"}},
      {"TR", {"banking"}},
  };
  return table;
}

// Every known country needs a key, even with no groups as for DE, because effective_groups reads
// with at(), which throws std::out_of_range on a missing one.
const std::map<std::string, std::vector<std::string>>& COUNTRY_PATTERN_GROUPS() {
  static const std::map<std::string, std::vector<std::string>> table = {
      {"DE", {}},     {"AT", {"at"}}, {"CH", {"ch"}}, {"GB", {"gb"}}, {"IE", {"ie"}},
      {"US", {"us"}}, {"FR", {"fr"}}, {"ES", {"es"}}, {"TR", {"tr"}},
  };
  return table;
}

// Each package named here must also be a key of IDENTIFIER_PACKAGES, since
// declared_identifier_groups resolves it with at().
const std::map<std::string, std::vector<std::string>>& PATTERN_MANIFEST() {
  static const std::map<std::string, std::vector<std::string>> table = {
      {"DE", {"dach-identifiers", "eu-identifiers"}}, {"AT", {"dach-identifiers", "eu-identifiers"}},
      {"CH", {"dach-identifiers", "eu-identifiers"}}, {"GB", {"eu-identifiers", "gb-identifiers"}},
      {"IE", {"eu-identifiers", "ie-identifiers"}},   {"US", {"us-identifiers"}},
      {"FR", {"eu-identifiers", "fr-identifiers"}},   {"ES", {"eu-identifiers", "es-identifiers"}},
      {"TR", {"eu-identifiers", "tr-identifiers"}},
  };
  return table;
}

// Two packages share the group "intl", so a country with both, such as AT, relies on
// append_missing to list it once.
const std::map<std::string, std::vector<std::string>>& IDENTIFIER_PACKAGES() {
  static const std::map<std::string, std::vector<std::string>> table = {
      {"dach-identifiers", {"intl"}}, {"eu-identifiers", {"intl"}}, {"gb-identifiers", {"gb"}},
      {"ie-identifiers", {"ie"}},     {"us-identifiers", {"us"}},   {"fr-identifiers", {"fr"}},
      {"es-identifiers", {"es"}},     {"tr-identifiers", {"tr"}},
  };
  return table;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The list is taken by value so that sorting leaves the shared country table in its own order.
std::string joined(std::vector<std::string> codes, bool sorted) {
  if (sorted) std::sort(codes.begin(), codes.end());
  std::string out;
  for (const std::string& c : codes) {
    if (!out.empty()) out += ", ";
    out += c;
  }
  return out;
}

// Compares against the growing result, so repeats within `groups` collapse too and first
// occurrence sets the order. Repeats already in `out` remain.
void append_missing(std::vector<std::string>& out, const std::vector<std::string>& groups) {
  for (const std::string& g : groups) {
    if (!contains(out, g)) out.push_back(g);
  }
}

}  // namespace

const std::vector<std::string>& LEGAL_COUNTRIES() {
  static const std::vector<std::string> codes = {"DE", "AT", "CH", "GB", "IE", "US", "FR", "ES", "TR"};
  return codes;
}

const std::vector<std::string>& SHIPPED_COUNTRIES() {
  static const std::vector<std::string> codes = {"DE", "AT", "CH", "GB", "IE", "US", "FR", "ES", "TR"};
  return codes;
}

// A code added here also needs entries in COUNTRY_PATTERN_GROUPS and PATTERN_MANIFEST, or the
// group lookups fail in at() after the code has passed the check.
const std::vector<std::string>& KNOWN_COUNTRIES() {
  static const std::vector<std::string> codes = {"DE", "AT", "CH", "GB", "IE", "US", "FR", "ES", "TR"};
  return codes;
}

std::string normalize(std::string_view code) { return core::upper(core::strip(code)); }

std::string normalize_checked(std::optional<std::string_view> code, bool shipped_only) {
  // An absent code becomes an empty one and is refused like it; " at " becomes "AT".
  std::string cc = normalize(code.value_or(std::string_view{}));
  if (cc.empty()) {
    throw UnknownCountry(
        "Kein Land gesetzt. Kestravane verweigert die Auskunft, statt stillschweigend auf ein anderes Land "
        "zurueckzufallen (SPEC-INTL-2026-09, Laender-Isolation).");
  }
  if (!contains(KNOWN_COUNTRIES(), cc)) {
    throw UnknownCountry("Unbekanntes Land '" + cc + "'. Erlaubt: " + joined(KNOWN_COUNTRIES(), true) +
                         ". Es gibt bewusst keinen Ersatz durch ein 'aehnliches' Land.");
  }
  // Comes after the known check so that a wholly unknown code gets the plain UnknownCountry. With
  // both lists equal, it takes effect only once a known code is left out of the shipped list.
  if (shipped_only && !contains(SHIPPED_COUNTRIES(), cc)) {
    throw UnshippedCountry("Das Land " + cc + " ist in dieser Version noch nicht ausgeliefert. Verfuegbar: " +
                           joined(SHIPPED_COUNTRIES(), false) +
                           ". Kestravane verweigert die Arbeit lieber, als einen Bericht ohne jede Rechtsaussage "
                           "auszugeben, der wie ein vollstaendiger aussieht.");
  }
  return cc;
}

std::string active() { return kestravane_active_country().get(); }

std::string default_country() { return kestravane_active_country().get_default(); }

void set_default(std::string_view code) { kestravane_active_country().set_default(normalize_checked(code, true)); }

ActiveToken set_active(std::string_view code) {
  std::string cc = normalize_checked(code, true);
  auto& var = kestravane_active_country();
  ActiveToken token;
  // The state sits behind a shared pointer, so using one copy of a token marks all copies as used.
  token.state_ = std::make_shared<ActiveToken::State>();
  token.state_->thread = std::this_thread::get_id();
  // Must be read before the new value is set. Without a thread value, `previous` stays empty, so
  // the reset lets the thread follow the default again instead of pinning the default of this
  // moment.
  if (var.has_thread_value()) token.state_->previous = var.get();
  var.set_thread(std::move(cc));
  return token;
}

void reset_active(const ActiveToken& token) {
  if (!token.state_) throw core::InternalError("reset_active: empty country token");
  if (token.state_->used) throw core::InternalError("reset_active: the country token was already used");
  if (token.state_->thread != std::this_thread::get_id()) {
    throw core::InternalError("reset_active: the country token belongs to another thread");
  }
  // Marked only after all checks pass: a call from the wrong thread does not use up the token, and
  // its own thread can still restore.
  token.state_->used = true;
  auto& var = kestravane_active_country();
  if (token.state_->previous) {
    var.set_thread(*token.state_->previous);
  } else {
    var.reset_thread();
  }
}

// token_ is declared before code_ and so is initialised first; active() therefore already returns
// the new code.
UseCountry::UseCountry(std::string_view code) : token_(set_active(code)), code_(active()) {}

UseCountry::~UseCountry() {
  // Destructors are noexcept by default, so an escaping exception would terminate the process.
  try {
    reset_active(token_);
  } catch (...) {
    // Only possible when the token was handed to reset_active by hand; the
    // value was restored then.
  }
}

bool is_shipped(std::string_view code) { return contains(SHIPPED_COUNTRIES(), normalize(code)); }

std::string assert_shipped(std::optional<std::string_view> code) { return normalize_checked(code, true); }

bool profile_unavailable(std::string_view code, std::string_view profile_name) {
  auto it = UNAVAILABLE_PROFILES().find(normalize(code));
  // Uses find rather than at(), which makes a country without an entry answer false instead of
  // throwing.
  return it != UNAVAILABLE_PROFILES().end() && it->second.count(std::string(profile_name)) != 0;
}

void assert_profile_available(std::string_view code, std::string_view profile_name) {
  if (profile_name.empty()) return;
  if (profile_unavailable(code, profile_name)) {
    throw ProfileUnavailableForCountry(
        "Das Profil '" + std::string(profile_name) + "' ist fuer " + normalize(code) +
        " nicht verfuegbar (SPEC-INTL-2026-09 Phase 2). Kestravane verweigert die Arbeit lieber, als einen "
        "Bericht auszugeben, der eine rechtliche Passung vortaeuscht, die es fuer diese Domaene/dieses Land "
        "nicht gibt.");
  }
}

std::vector<std::string> effective_groups(const std::optional<std::vector<std::string>>& profile_groups,
                                          std::string_view code) {
  std::string cc = normalize_checked(code, false);
  // No profile groups count as an empty list. For AT, {"intl"} becomes {"intl", "at"}; for DE the
  // list stays as given.
  std::vector<std::string> out = profile_groups.value_or(std::vector<std::string>{});
  append_missing(out, COUNTRY_PATTERN_GROUPS().at(cc));
  return out;
}

std::vector<std::string> declared_identifier_groups(std::string_view code) {
  std::string cc = normalize_checked(code, false);
  std::vector<std::string> out;
  // For GB, the packages "eu-identifiers" and "gb-identifiers" give {"intl", "gb"}.
  for (const std::string& package : PATTERN_MANIFEST().at(cc)) append_missing(out, IDENTIFIER_PACKAGES().at(package));
  return out;
}

std::string session_country_conflict(std::string_view session_country, std::string_view current_country) {
  if (session_country.empty()) return "";
  // Both sides are normalised, so " de" and "DE" agree. The current country is checked only when
  // the case has one, and a bad code on either side throws here.
  if (normalize_checked(session_country, false) == normalize_checked(current_country, false)) return "";
  return "Diese Akte wurde unter dem Land " + core::upper(session_country) + " angelegt, die Anwendung steht auf " +
         core::upper(current_country) +
         ". Spiegeldaten, Formate und Rechtsverweise dieser Akte stammen aus dem urspruenglichen Land — bitte das "
         "Land umstellen oder eine eigene Akte anlegen.";
}

}  // namespace kestravane::countries

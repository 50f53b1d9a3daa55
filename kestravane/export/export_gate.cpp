/*
 * Keeps confirmations in memory, so a restart forgets them all. An export takes a token from
 * ExportGate::issue and later presents it to consume with the same family and path.
 * Acknowledgements are separate state that issue does not consult, so a caller that needs both
 * asks for both. The classes call the clock while holding their mutex, so a clock passed in must
 * not call back into the same object.
 */
#include "kestravane/export/export_gate.h"

#include <algorithm>

#include "kestravane/core/clock.h"
#include "kestravane/core/crypto.h"
#include "kestravane/core/random.h"
#include "kestravane/core/unicode.h"

namespace kestravane::exports {
namespace {

// Padding depends on the length: 24 bytes give 32 characters and no "=", 32 bytes give 44
// characters of which one is "=", leaving 43.
std::string random_token(std::size_t nbytes) {
  std::string token = core::urlsafe_b64encode(core::random().bytes(nbytes));
  while (!token.empty() && token.back() == '=') token.pop_back();
  return token;
}

}  // namespace

MonotonicClock default_monotonic_clock() {
  // Looks the process clock up at each call instead of keeping a reference to it.
  return [] { return core::clock().monotonic(); };
}

std::string warning_text(std::string_view lang) {
  // Lower-cased before the prefix test, so "EN-us" and "en_GB" both select English; an empty code
  // falls through to German.
  const std::string code = core::lower(lang);
  if (code.rfind("tr", 0) == 0)
    return "Bu dışa aktarım, açık metne çevrilmiş (takma adlandırması geri alınmış) metni içerir; yani bu "
           "müvekkile ait gerçek adları, adresleri ve numaraları.\n\n"
           "Dosya bu nedenle kasanın korumasından çıkar: şifrelenmemiştir, Spotlight tarafından dizinlenir, "
           "yedeklere (Time Machine, iCloud) dahil edilir ve her kopyalamayla birlikte yayılır. Dosyayı daha "
           "sonra silmek, bu dosyayı SİLMEZ.\n\n"
           "Dosyayı müvekkil dosyalarının saklanması gereken yere kaydedin.";
  if (code.rfind("en", 0) == 0)
    return "This export contains the de-anonymised plain text — the real names, addresses and numbers of this "
           "client.\n\n"
           "The file therefore leaves the vault's protection: it is unencrypted, it is indexed by Spotlight, it is "
           "picked up by backups (Time Machine, iCloud) and it travels with every copy. Deleting the case later "
           "does NOT delete this file.\n\n"
           "Save it where client files belong.";
  return "Dieser Export enthaelt den deanonymisierten Klartext — also die echten Namen, Adressen und Nummern "
         "dieses Mandanten.\n\n"
         "Die Datei verlaesst damit den Schutz des Tresors: sie ist unverschluesselt, wird von Spotlight "
         "indexiert, von Backups (Time Machine, iCloud) mitgenommen und wandert mit jedem Kopieren weiter. "
         "Loeschen Sie den Fall spaeter, loescht das diese Datei NICHT mit.\n\n"
         "Speichern Sie sie dorthin, wo Mandantenakten hingehoeren.";
}

// ---- ExportGate ------------------------------------------------------------------------------

ExportGate::ExportGate(double lifetime, MonotonicClock clock) : lifetime_(lifetime), clock_(std::move(clock)) {}

bool ExportGate::acknowledged(std::string_view case_id) const {
  std::lock_guard<std::mutex> guard(mu_);
  // The transparent comparator (std::less<>) lets the view be looked up without building a string.
  return acknowledged_.count(case_id) != 0;
}

void ExportGate::acknowledge(std::string_view case_id) {
  std::lock_guard<std::mutex> guard(mu_);
  acknowledged_.emplace(case_id);
}

// The caller holds mu_. A token issued at 100 with a lifetime of 600 survives at 699 and is
// dropped at 700.
void ExportGate::sweep_locked(double now) {
  for (auto it = tokens_.begin(); it != tokens_.end();) {
    if (now >= it->second.expires)
      it = tokens_.erase(it);
    else
      ++it;
  }
}

std::string ExportGate::issue(std::string_view family, std::string_view path) {
  std::lock_guard<std::mutex> guard(mu_);
  const double now = clock_();
  // Sweeping here as well keeps tokens that were never spent from piling up.
  sweep_locked(now);
  std::string token = random_token(24);
  // The path is stored as given and later compared as text, so both calls must spell it alike.
  tokens_[token] = Entry{std::string(family), std::string(path), now + lifetime_};
  return token;
}

void ExportGate::consume(std::string_view token, std::string_view family, std::string_view path) {
  Entry entry;
  {
    std::lock_guard<std::mutex> guard(mu_);
    // Sweeping before the lookup makes an expired token indistinguishable from an unknown or spent
    // one: all end in the same error.
    sweep_locked(clock_());
    auto it = tokens_.find(token);
    if (token.empty() || it == tokens_.end())
      throw ExportGateError(
          "Export nicht bestaetigt. Bitte den Export erneut ausloesen — die Bestaetigung gilt fuer genau einen "
          "Speichervorgang.");
    // Moved out before the erase, which invalidates the iterator; the checks below then need no
    // lock.
    entry = std::move(it->second);
    tokens_.erase(it);
  }
  // The token is already gone at this point, so a wrong family or path spends it too and a new
  // confirmation is needed.
  if (entry.family != family)
    throw ExportGateError("Bestaetigung gehoert zu einem anderen Vorgang (" + entry.family + ", nicht " +
                          std::string(family) + ").");
  // A token issued without a path fits any target; one issued for "/a/b.pdf" is refused for
  // "/a/c.pdf".
  if (!entry.path.empty() && entry.path != path) throw ExportGateError("Bestaetigung gilt fuer einen anderen Zielpfad.");
}

// ---- DialogRoots -----------------------------------------------------------------------------

DialogRoots::DialogRoots(double lifetime, MonotonicClock clock) : lifetime_(lifetime), clock_(std::move(clock)) {}

void DialogRoots::register_root(std::string_view folder, std::string_view family) {
  std::lock_guard<std::mutex> guard(mu_);
  const double now = clock_();
  std::erase_if(entries_, [now](const Entry& e) { return now >= e.expires; });
  for (auto& e : entries_) {
    // Confirming a folder again for the same family extends its entry instead of adding a
    // duplicate. The same folder under another family is an entry of its own.
    if (e.path == folder && e.family == family) {
      e.expires = now + lifetime_;
      return;
    }
  }
  entries_.push_back(Entry{std::string(folder), std::string(family), now + lifetime_});
}

std::vector<std::string> DialogRoots::roots_for(std::string_view family) const {
  std::lock_guard<std::mutex> guard(mu_);
  const double now = clock_();
  // Expired entries are dropped even in this const method, which is why entries_ is mutable.
  std::erase_if(entries_, [now](const Entry& e) { return now >= e.expires; });
  std::vector<std::string> out;
  for (const auto& e : entries_)
    if (e.family == family) out.push_back(e.path);
  return out;
}

void DialogRoots::clear() {
  std::lock_guard<std::mutex> guard(mu_);
  entries_.clear();
}

// ---- ResetNonce ------------------------------------------------------------------------------

ResetNonce::ResetNonce(double lifetime, MonotonicClock clock) : lifetime_(lifetime), clock_(std::move(clock)) {}

std::string ResetNonce::issue() {
  std::lock_guard<std::mutex> guard(mu_);
  // Overwrites a token still pending, so the one issued last is the one that counts.
  pending_ = random_token(32);
  expires_ = clock_() + lifetime_;
  return pending_;
}

bool ResetNonce::consume(std::string_view token) {
  std::lock_guard<std::mutex> guard(mu_);
  // An empty pending_ means that no token is outstanding.
  if (pending_.empty() || token.empty()) return false;
  if (clock_() > expires_) {
    pending_.clear();
    expires_ = 0;
    return false;
  }
  // The comparison time does not tell how much of the token matched. A wrong token leaves the
  // pending one in place, unlike in ExportGate, where a mismatch spends it.
  if (!core::constant_time_equal(token, pending_)) return false;
  pending_.clear();
  expires_ = 0;
  return true;
}

}  // namespace kestravane::exports

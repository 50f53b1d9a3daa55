// The export guard: the gate on the road by which restored plain text
// leaves the vault.
//
// ExportGate remembers which cases acknowledged the plaintext warning (for
// the life of the process) and hands out one-shot export tokens bound to an
// export family and, for documents, to one resolved target path.
// DialogRoots holds the folders the user confirmed in a native save dialog,
// as extra allowed roots per family. ResetNonce holds the single pending
// confirmation token of the factory reset. All lifetimes run on a
// monotonic clock passed in (seconds); a token or root is expired once the
// clock has reached its expiry; expired entries are dropped lazily.
//
// Thread-safety: each object guards its state with its own mutex, held for
// the whole of each operation; consume() finds and removes a token in one
// step, so a token can never be spent twice.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/errors.h"

namespace kestravane::exports {

inline constexpr std::string_view FAMILY_DOCUMENT = "document";
inline constexpr std::string_view FAMILY_REPORT = "report";
inline constexpr std::string_view FAMILY_CERTIFICATE = "certificate";
inline constexpr std::string_view FAMILY_DATA = "data";
inline constexpr std::string_view FAMILY_PRINT = "print";
inline constexpr std::array<std::string_view, 5> FAMILIES = {FAMILY_DOCUMENT, FAMILY_REPORT, FAMILY_CERTIFICATE,
                                                             FAMILY_DATA, FAMILY_PRINT};

inline constexpr double TOKEN_TTL_SECONDS = 600;
inline constexpr double RESET_NONCE_TTL_SECONDS = 300;

// A confirmation is missing, spent, expired, or belongs to another family or path.
class ExportGateError : public core::UserError {
 public:
  using core::UserError::UserError;
};

using MonotonicClock = std::function<double()>;
// The process clock's monotonic time (core::clock()).
MonotonicClock default_monotonic_clock();

// The plaintext warning: "tr*" Turkish, "en*" English, else German.
std::string warning_text(std::string_view lang = "de");

class ExportGate {
 public:
  explicit ExportGate(double lifetime = TOKEN_TTL_SECONDS, MonotonicClock clock = default_monotonic_clock());

  bool acknowledged(std::string_view case_id) const;
  void acknowledge(std::string_view case_id);

  // A new token (24 random bytes, URL-safe Base64 without padding).
  std::string issue(std::string_view family, std::string_view path = {});
  // Spends the token; throws ExportGateError when it does not fit.
  void consume(std::string_view token, std::string_view family, std::string_view path = {});

 private:
  struct Entry {
    std::string family;
    std::string path;  // empty: any path
    double expires = 0;
  };
  void sweep_locked(double now);

  double lifetime_;
  MonotonicClock clock_;
  mutable std::mutex mu_;
  std::set<std::string, std::less<>> acknowledged_;
  std::map<std::string, Entry, std::less<>> tokens_;
};

class DialogRoots {
 public:
  explicit DialogRoots(double lifetime = TOKEN_TTL_SECONDS, MonotonicClock clock = default_monotonic_clock());

  void register_root(std::string_view folder, std::string_view family);
  std::vector<std::string> roots_for(std::string_view family) const;
  void clear();

 private:
  struct Entry {
    std::string path;
    std::string family;
    double expires = 0;
  };

  double lifetime_;
  MonotonicClock clock_;
  mutable std::mutex mu_;
  mutable std::vector<Entry> entries_;
};

class ResetNonce {
 public:
  explicit ResetNonce(double lifetime = RESET_NONCE_TTL_SECONDS, MonotonicClock clock = default_monotonic_clock());

  // 32 random bytes as URL-safe Base64 without padding; replaces any pending token.
  std::string issue();
  bool consume(std::string_view token);

 private:
  double lifetime_;
  MonotonicClock clock_;
  std::mutex mu_;
  std::string pending_;
  double expires_ = 0;
};

}  // namespace kestravane::exports

// The update check: fetch the bundle index, download a newer bundle with its
// signature, install it.
//
// check_and_install_bundle_update: GET <base URL without trailing slashes>
// + "/latest.json" (a JSON object with `version`, `bundle_url`,
// `signature_url`). An empty base URL, an empty version or the installed
// version end the check quietly. Otherwise the version must be a valid
// version name newer than the installed one; archive and signature are
// downloaded (http/https only, each capped in size) into a fresh temporary
// folder that is removed afterwards, and installed with the index version as
// the expected manifest version. Every failure writes
// "Update-Check fehlgeschlagen: <reason>" to rejected.log (refusals inside
// the installer write their own lines). Never throws.
//
// maybe_check_bundle_update: the backend's start-up step, run on its own
// thread: when a check is due (should_check_now), load the settings, record
// the check (also without a URL) and, with a non-empty `bundle_update_url`,
// run the check with the settings' publisher key. `auto_update_enabled` is
// not consulted. Never throws.
//
// Thread-safety: safe to run beside request threads (see bundle_installer.h).
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "kestravane/updates/bundle_installer.h"

namespace kestravane::updates {

struct UpdateOptions {
  double timeout_seconds = 10.0;
  std::uint64_t max_index_bytes = 1024 * 1024;
  std::uint64_t max_signature_bytes = 64 * 1024;
  std::uint64_t max_archive_bytes = 64ull * 1024 * 1024;
  std::string public_key_b64 = config::BUNDLE_PUBLIC_KEY_B64;
  ArchiveLimits limits;
  // Set to true to abort a running download (backend shutdown).
  const std::atomic<bool>* cancel = nullptr;
};

std::optional<std::string> check_and_install_bundle_update(const std::string& base_url,
                                                           const UpdateOptions& options = {});

void maybe_check_bundle_update(const std::atomic<bool>* cancel = nullptr);

// The backend's start-up check on a thread of its own. The destructor stops
// a running download (within about a second) and waits for the thread, so
// the process never ends while a bundle is half unpacked.
class BackgroundBundleCheck {
 public:
  BackgroundBundleCheck();
  ~BackgroundBundleCheck();
  BackgroundBundleCheck(const BackgroundBundleCheck&) = delete;
  BackgroundBundleCheck& operator=(const BackgroundBundleCheck&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace kestravane::updates

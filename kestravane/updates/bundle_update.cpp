/*
 * Takes a bundle from the server's index to an installed version. run_check does the work in a
 * fixed order and reports trouble by throwing; check_and_install_bundle_update turns those
 * exceptions into a log line, and maybe_check_bundle_update adds the due date and the settings in
 * front. BackgroundBundleCheck runs that last function on its own thread. Its stop flag travels as
 * a pointer through UpdateOptions into the options of each download, so it must outlive the check.
 */
#include "kestravane/updates/bundle_update.h"

#include <stdlib.h>

#include <filesystem>

#include "kestravane/config/settings.h"
#include "kestravane/core/json.h"
#include "kestravane/core/unicode.h"
#include "kestravane/updates/bundle_download.h"
#include "kestravane/updates/bundle_error.h"
#include "kestravane/updates/bundle_store.h"

namespace kestravane::updates {

namespace fs = std::filesystem;

namespace {

constexpr const char* FAILED = "Update-Check fehlgeschlagen: ";

// A failure of the check itself, logged with FAILED in front.
class CheckFailed : public core::Error {
 public:
  using core::Error::Error;
};

// Removes the download folder on every exit path.
class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (fs::temp_directory_path() / "kestravane-bundle-XXXXXX").string();
    // mkdtemp replaces the X characters inside the buffer it is given, so the template has to be a
    // writable string and path_ can only be taken from it afterwards.
    if (!::mkdtemp(tmpl.data())) throw CheckFailed("Temporaerer Ordner nicht anlegbar");
    path_ = tmpl;
  }
  ~TempFolder() {
    // With the error_code a file that cannot be deleted is ignored; a throw from here during
    // unwinding would end the process.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would remove the folder while the other object still uses it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A missing field and a null field are treated alike: an error when required, otherwise "". An
// optional field of another type comes back as its JSON text, so a version given as the number 7
// reads as "7".
std::string index_text(const core::Json& index, const char* key, bool required) {
  auto it = index.find(key);
  if (it == index.end() || it->is_null()) {
    if (required) throw CheckFailed(std::string("Feld '") + key + "' fehlt im Index");
    return "";
  }
  if (it->is_string()) return it->get<std::string>();
  if (required) throw CheckFailed(std::string("Feld '") + key + "' im Index ist kein Text");
  return it->dump();
}

std::optional<std::string> run_check(const std::string& base_url, const UpdateOptions& options) {
  std::string base = base_url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  DownloadOptions small{options.timeout_seconds, options.max_index_bytes, options.cancel};
  const core::Json index = core::json_loads(fetch_text(base + "/latest.json", small));
  if (!index.is_object()) throw CheckFailed("Index latest.json ist kein JSON-Objekt");

  const std::string version = core::strip(index_text(index, "version", false));
  const std::optional<std::string> installed = current_version();
  // An empty optional never equals a string, so a first installation without a current version
  // carries on here.
  if (version.empty() || version == installed) return std::nullopt;
  // Checked before the comparison and before any download, so a malformed name costs no further
  // request.
  if (!is_valid_version(version)) throw CheckFailed("Ungueltige Version im Index: '" + version + "'");
  // The natural order decides: with 2026.10 installed, an index offering 2026.9 is refused,
  // although plain text order would put it later. Without an installed version there is nothing to
  // compare.
  if (installed && compare_versions(version, *installed) < 0)
    throw CheckFailed("Version '" + version + "' ist nicht neuer als die installierte Version '" + *installed + "'");
  const std::string bundle_url = index_text(index, "bundle_url", true);
  const std::string signature_url = index_text(index, "signature_url", true);

  // Lives until install_bundle has returned, and goes away too when a download or the installation
  // throws.
  TempFolder temp;
  const fs::path archive = temp.path() / "bundle.tar.gz";
  const fs::path signature = temp.path() / "bundle.tar.gz.sig";
  fetch_to_file(bundle_url, archive, {options.timeout_seconds, options.max_archive_bytes, options.cancel});
  fetch_to_file(signature_url, signature, {options.timeout_seconds, options.max_signature_bytes, options.cancel});
  InstallOptions install;
  install.public_key_b64 = options.public_key_b64;
  install.limits = options.limits;
  install.expected_version = version;
  return install_bundle(archive, signature, install);
}

}  // namespace

std::optional<std::string> check_and_install_bundle_update(const std::string& base_url, const UpdateOptions& options) {
  if (base_url.empty()) return std::nullopt;
  try {
    return run_check(base_url, options);
  } catch (const std::exception& e) {
    log_rejection(FAILED + std::string(e.what()));
  } catch (...) {
    log_rejection(FAILED + std::string("unbekannter Fehler"));
  }
  return std::nullopt;
}

void maybe_check_bundle_update(const std::atomic<bool>* cancel) {
  try {
    // Inside the try block because should_check_now throws on read errors other than a missing
    // file.
    if (!should_check_now()) return;
    const config::Settings settings = config::load();
    const std::string url = core::strip(settings.bundle_update_url);
    // Recorded before any network access, so a failed or cancelled check also waits out the full
    // interval instead of repeating at every start. Settings that fail to load leave the time
    // untouched.
    mark_checked_now();
    if (url.empty()) return;
    UpdateOptions options;
    options.public_key_b64 = settings.bundle_public_key;
    options.cancel = cancel;
    check_and_install_bundle_update(url, options);
  } catch (...) {
    // A failure here ends the background check only.
  }
}

// The thread reads stop_ at once, so stop_ must stay declared before thread_ in the class: members
// are initialised in declaration order.
BackgroundBundleCheck::BackgroundBundleCheck() : thread_([this] { maybe_check_bundle_update(&stop_); }) {}

// The flag has to be set before the join, or the wait would last as long as the download.
// Destroying a thread that is still joinable would call std::terminate.
BackgroundBundleCheck::~BackgroundBundleCheck() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

}  // namespace kestravane::updates

// The self-updater: asks the release endpoint for its manifest, and
// downloads, verifies and installs a newer version of the whole bundle.
//
// Manifest (JSON): {"version": "0.2.0", "notes": text, "pub_date": text,
// "platforms": {"linux-x86_64": {"url": address, "signature": minisig}}}.
// The package is a tar archive (gzip allowed) of the installed tree below
// the install prefix, the same files `cmake --install` puts there:
//   bin/kestravane-desktop, bin/kestravane-backend      (both required)
//   bin/kestravane-console                               (optional)
//   share/kestravane/...   the data files (required: the programs read them)
//   share/applications/de.kestravane.desktop.desktop    (optional)
//   share/icons/hicolor/<size>/apps/de.kestravane.desktop.png (optional)
// and nothing else: no links, no other paths. The programs of one version
// only run with that version's data, so a package without them is refused.
//
// Order of install, each step only after the one before succeeded:
//   1. the program must run from an installed copy (bin/ beside
//      share/kestravane) whose folders the user may write, else
//      self-install is reported unavailable (a system-wide install is
//      updated by the system's package manager);
//   2. download the package (HTTPS only);
//   3. verify its minisign signature against the built-in key: nothing is
//      written before this succeeds;
//   4. unpack it in memory, refusing any entry outside the bundle;
//   5. write every file beside its target (the data folder as a whole new
//      folder), then put them in place: each old file and the old data
//      folder are moved aside first and moved back if a later step fails,
//      so the install ends with the old or the new bundle, never a mix.
// Nothing downloaded is ever run; the new version starts with the next start.
//
// Errors are core::Error with German texts the page shows.
// Thread-safety: an Updater is used by one thread at a time.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kestravane::desktop {

class HttpFetcher {
 public:
  virtual ~HttpFetcher() = default;
  // The body of a successful GET; throws core::ServiceError otherwise, also
  // when the body exceeds `max_bytes`.
  virtual std::string get(const std::string& url, std::size_t max_bytes) = 0;
};

// libcurl, following redirects; only https addresses unless `allow_http`
// (tests against a loopback server).
class CurlFetcher final : public HttpFetcher {
 public:
  explicit CurlFetcher(bool allow_http = false) : allow_http_(allow_http) {}
  std::string get(const std::string& url, std::size_t max_bytes) override;

 private:
  bool allow_http_;
};

struct UpdateInfo {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;
};

// "linux-" followed by the processor architecture this program was built for.
std::string update_platform();

// The entry for `platform`; throws core::UserError for a manifest of the
// wrong form.
UpdateInfo parse_update_manifest(std::string_view json, std::string_view platform);

// Compares dotted version numbers ("0.10.0" > "0.9.1"); a version with a
// pre-release suffix ("1.0.0-rc1") is below the same version without.
int compare_versions(std::string_view a, std::string_view b);

// Reads the package: path below the install prefix -> bytes. Throws
// core::UserError for an archive that cannot be read, holds anything
// outside the bundle, or lacks one of the programs or the data files.
std::map<std::string, std::string> unpack_update_package(std::string_view package);

struct UpdaterConfig {
  std::string endpoint;
  std::string public_key;  // minisign key file, or its base64
  std::string current_version;
  std::filesystem::path install_dir;  // the programs' folder: <prefix>/bin
  std::string platform = update_platform();
};

class Updater {
 public:
  Updater(UpdaterConfig config, HttpFetcher& fetcher) : config_(std::move(config)), fetcher_(fetcher) {}

  // A newer version offered by the endpoint, or none.
  std::optional<UpdateInfo> check();
  // Installs it (steps 1 to 5 above).
  void install(const UpdateInfo& update);

 private:
  UpdaterConfig config_;
  HttpFetcher& fetcher_;
};

}  // namespace kestravane::desktop

/*
 * Checks a bundle's signature, then installs it under a process-wide lock. The manifest's version
 * must pass every check before a folder is created; the archive is then unpacked beside the
 * installed versions, renamed to its version name and, as the last step, made current. Inner steps
 * report refusals by throwing, and install_bundle turns them into one log line and nullopt.
 */
#include "kestravane/updates/bundle_installer.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <mutex>

#include "kestravane/core/crypto.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"
#include "kestravane/core/json.h"
#include "kestravane/core/unicode.h"
#include "kestravane/updates/bundle_error.h"
#include "kestravane/updates/bundle_store.h"

namespace kestravane::updates {

namespace fs = std::filesystem;

namespace {

std::mutex& install_mutex() {
  static std::mutex mu;
  return mu;
}

// A refusal whose message is the whole log line; every other error is
// logged as "Bundle verworfen (<archive>): <message>".
class OwnLine : public BundleError {
 public:
  using BundleError::BundleError;
};

// The manifest's `version` as text: a string as it stands, a number as its
// JSON text; anything else counts as empty.
std::string version_of(const core::Json& manifest) {
  // A missing or unsuitable version comes back empty, which is_valid_version then refuses.
  auto it = manifest.find("version");
  if (it == manifest.end()) return "";
  if (it->is_string()) return core::strip(it->get<std::string>());
  if (it->is_number()) return it->dump();
  return "";
}

fs::path new_temp_folder(const fs::path& parent, const std::string& prefix) {
  // mkdtemp replaces the six X characters in this very string, so it must be writable and is the
  // path to return. The parent is the bundles folder, which keeps the later renames within one
  // directory.
  std::string tmpl = (parent / (prefix + "XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) throw core::FileError("Temporaerer Ordner nicht anlegbar in " + parent.string());
  return tmpl;
}

// Temporary folders an interrupted installation left behind.
void remove_leftovers(const fs::path& dir) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(".unpack-", 0) == 0 || name.rfind(".replaced-", 0) == 0) {
      std::error_code ignored;
      fs::remove_all(it->path(), ignored);
    }
  }
}

// Moves the unpacked folder to bundles/<version>; a leftover folder of that
// version (never the current one: it is older) is moved aside first.
void move_into_place(const fs::path& unpacked, const fs::path& target) {
  std::error_code ec;
  // A rename cannot replace a folder that has content, so the old one has to go first. If deleting
  // it fails, the ".replaced-" folder stays until the next remove_leftovers.
  if (fs::exists(fs::symlink_status(target, ec))) {
    const fs::path aside = new_temp_folder(target.parent_path(), ".replaced-");
    fs::rename(target, aside / "old");
    fs::remove_all(aside, ec);
  }
  fs::rename(unpacked, target);
}

std::string install_locked(const fs::path& archive, const InstallOptions& options, const std::string& name) {
  std::optional<std::string> manifest_bytes = read_manifest(archive, options.limits);
  if (!manifest_bytes) throw OwnLine("Kein manifest.json in " + name);
  const core::Json manifest = core::json_loads(*manifest_bytes);
  if (!manifest.is_object()) throw BundleError("manifest.json ist kein JSON-Objekt");
  const std::string version = version_of(manifest);
  if (!is_valid_version(version)) throw OwnLine("Ungueltige Version im Manifest: '" + version + "'");
  if (options.expected_version && *options.expected_version != version)
    throw BundleError("Version im Manifest '" + version + "' passt nicht zur angekuendigten Version '" +
                   *options.expected_version + "'");
  // Equal versions are refused as well. With "1.9" installed, "1.10" passes and "1.9" does not;
  // with nothing installed, any valid version passes.
  if (auto installed = current_version(); installed && compare_versions(version, *installed) <= 0)
    throw BundleError("Version '" + version + "' ist nicht neuer als die installierte Version '" + *installed + "'");

  const fs::path dir = bundles_dir();
  core::ensure_dir(dir, core::MODE_PRIVATE_DIR);
  remove_leftovers(dir);
  const fs::path unpacked = new_temp_folder(dir, ".unpack-");
  try {
    extract_archive(archive, unpacked, options.limits);
    ::chmod(unpacked.c_str(), 0755);
    move_into_place(unpacked, dir / version);
  } catch (...) {
    // Cleanup uses an error code so that a second failure cannot hide the first one.
    std::error_code ec;
    fs::remove_all(unpacked, ec);
    throw;
  }
  // Comes last because readers find the bundle through this pointer. If it fails, the new folder
  // stays unused and a later installation of that version moves it aside.
  make_current(version);
  return version;
}

}  // namespace

// The signature covers the raw archive bytes, so this works without unpacking or parsing anything.
// The key and the signature text are stripped first, so a trailing newline in the file does no
// harm.
bool verify_bundle(const fs::path& archive, const fs::path& signature, const std::string& public_key_b64) {
  try {
    const core::Bytes key = core::b64decode(core::strip(public_key_b64));
    const core::Bytes sig = core::b64decode(core::strip(core::read_file(signature)));
    const std::string bytes = core::read_file(archive);
    return core::ed25519_verify(key, bytes, sig);
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<std::string> install_bundle(const fs::path& archive, const fs::path& signature,
                                          const InstallOptions& options) {
  const std::string name = archive.filename().string();
  if (!verify_bundle(archive, signature, options.public_key_b64)) {
    log_rejection("Ungueltige Signatur: " + name);
    return std::nullopt;
  }
  // Held from the comparison with the installed version until the pointer is written, so two
  // installations cannot both compare against the same old version.
  std::lock_guard lock(install_mutex());
  try {
    return install_locked(archive, options, name);
  } catch (const OwnLine& e) {
    log_rejection(e.what());
  } catch (const core::Error& e) {
    log_rejection("Bundle verworfen (" + name + "): " + e.what());
  } catch (const fs::filesystem_error& e) {
    log_rejection("Bundle verworfen (" + name + "): " + e.what());
  }
  return std::nullopt;
}

}  // namespace kestravane::updates

// Verifying and installing a signed data bundle.
//
// install_bundle: verify the detached Ed25519 signature (Base64 text) over
// the archive bytes against the publisher key; read `manifest.json` and its
// version; refuse an invalid version, a version that is not newer than the
// installed one, and (when the caller announced one) a version other than
// the announced one; unpack into a fresh temporary folder of the bundles
// folder under the safe-extraction rules (bundle_archive.h); rename that
// folder into place (a leftover folder of that version is replaced) and only
// then point `current` at it. Every refusal writes one line to rejected.log
// and gives nullopt; `current` stays as it was:
//
//   "Ungueltige Signatur: <archive file name>"
//   "Kein manifest.json in <archive file name>"
//   "Ungueltige Version im Manifest: '<version>'"
//   "Bundle verworfen (<archive file name>): <reason>"   (unsafe path,
//       forbidden member, size limit, read or file error, manifest that is
//       not a JSON object, older or unannounced version)
//
// Thread-safety: installations are serialised by a process-wide lock;
// readers of current_version()/current_bundle_dir() see the old or the
// complete new version.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "kestravane/config/settings.h"
#include "kestravane/updates/bundle_archive.h"

namespace kestravane::updates {

struct InstallOptions {
  // The publisher's Ed25519 public key, standard Base64 of 32 raw bytes
  // (the setting `bundle_public_key`).
  std::string public_key_b64 = config::BUNDLE_PUBLIC_KEY_B64;
  ArchiveLimits limits;
  // The version the bundle index announced; the manifest must name it.
  std::optional<std::string> expected_version;
};

// Whether the signature file holds a valid signature of the archive under the
// key; false for an unreadable file, bad Base64 or a malformed key.
bool verify_bundle(const std::filesystem::path& archive, const std::filesystem::path& signature,
                   const std::string& public_key_b64 = config::BUNDLE_PUBLIC_KEY_B64);

// The installed version, or nullopt after a logged refusal.
std::optional<std::string> install_bundle(const std::filesystem::path& archive,
                                          const std::filesystem::path& signature,
                                          const InstallOptions& options = {});

}  // namespace kestravane::updates

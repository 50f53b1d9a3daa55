// The bundle publisher's two operations, which complete the format and are
// not called by the backend: making a key pair and signing an archive.
// Keys are the Base64 text of their raw 32 bytes, each in its own file of
// mode 0600 (the data directory's `keys` folder is the place for them; a
// factory reset leaves it alone).
//
// Thread-safety: free functions without shared state.
#pragma once

#include <filesystem>

namespace kestravane::updates {

// Writes a new Ed25519 private key and its public key. Refuses with
// BundleError "<private_key_path> existiert bereits — nicht ueberschrieben."
// when the private-key file exists.
void make_keypair(const std::filesystem::path& private_key_path, const std::filesystem::path& public_key_path);

// Writes the Base64 text of the Ed25519 signature over the archive's bytes.
void sign_archive(const std::filesystem::path& archive, const std::filesystem::path& private_key_path,
                  const std::filesystem::path& signature_path);

}  // namespace kestravane::updates

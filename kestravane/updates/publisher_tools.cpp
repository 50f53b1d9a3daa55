/*
 * Creates the publisher's Ed25519 key pair and signs archives with it, with keys and signatures
 * passing between the steps as Base64 text files.
 */
#include "kestravane/updates/publisher_tools.h"

#include "kestravane/core/crypto.h"
#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"
#include "kestravane/updates/bundle_error.h"

namespace kestravane::updates {

void make_keypair(const std::filesystem::path& private_key_path, const std::filesystem::path& public_key_path) {
  std::error_code ec;
  // symlink_status does not follow links, so even a dangling link at this path counts as existing.
  // Only the private key is protected this way; an existing public key file is replaced.
  if (std::filesystem::exists(std::filesystem::symlink_status(private_key_path, ec)))
    throw BundleError(private_key_path.string() + " existiert bereits — nicht ueberschrieben.");
  const core::Ed25519KeyPair pair = core::ed25519_generate();
  core::atomic_write(private_key_path, core::b64encode(pair.private_key), core::MODE_SECRET);
  core::atomic_write(public_key_path, core::b64encode(pair.public_key), core::MODE_SECRET);
}

void sign_archive(const std::filesystem::path& archive, const std::filesystem::path& private_key_path,
                  const std::filesystem::path& signature_path) {
  // The strip allows a key file that ends in a line feed, for example after editing.
  const core::Bytes key = core::b64decode(core::strip(core::read_file(private_key_path)));
  core::atomic_write(signature_path, core::b64encode(core::ed25519_sign(key, core::read_file(archive))),
                     core::MODE_PLAIN);
}

}  // namespace kestravane::updates

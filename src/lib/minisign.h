// Verification of minisign signatures (Ed25519), as the self-updater needs
// it: a detached signature over a downloaded package, checked against the
// public key built into the program before anything is written.
//
// Public key: the minisign key file ("untrusted comment: ..." line, then the
// base64 of "Ed" + 8-byte key id + 32-byte key), or that whole file encoded
// once more in base64, or the bare key line.
// Signature: the .minisig file (untrusted comment, base64 of the algorithm
// "Ed" (plain) or "ED" (message pre-hashed with BLAKE2b-512) + key id +
// 64-byte signature, "trusted comment: ..." line, base64 of the 64-byte
// global signature over the signature and the trusted comment), or that
// whole file encoded once more in base64.
//
// A signature is valid only when the key ids match, the signature verifies
// over the data and the global signature verifies over the signature and
// the trusted comment.
//
// Thread-safety: pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestravane::desktop {

struct MinisignPublicKey {
  std::string key_id;  // 8 bytes
  std::string key;     // 32 bytes
};

struct MinisignSignature {
  bool prehashed = false;
  std::string key_id;            // 8 bytes
  std::string signature;         // 64 bytes
  std::string trusted_comment;   // the text after "trusted comment: "
  std::string global_signature;  // 64 bytes
};

// None (with the reason in `error`) for text of the wrong form.
std::optional<MinisignPublicKey> parse_minisign_public_key(std::string_view text, std::string* error = nullptr);
std::optional<MinisignSignature> parse_minisign_signature(std::string_view text, std::string* error = nullptr);

// True when the signature is valid for the data under the key; otherwise
// false with the reason in `error`.
bool minisign_verify(const MinisignPublicKey& key, const MinisignSignature& signature, std::string_view data,
                     std::string* error = nullptr);

}  // namespace kestravane::desktop

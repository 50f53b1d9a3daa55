// Cryptographic primitives on OpenSSL 3 and libb2, and the byte encodings
// that go with them.
//
// Bytes are carried in std::string (binary-safe). Every function is pure and
// thread-safe; failures throw CryptoError (InvalidToken for Fernet tokens).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestravane::core {

class Random;
class Clock;

using Bytes = std::string;

Bytes sha256(std::string_view data);
std::string sha256_hex(std::string_view data);  // lower-case hex
// The first 8 lower-case hex digits of SHA-256: how real values, case ids and
// leaks are named in logs and messages.
std::string digest8(std::string_view data);

Bytes hmac_sha256(std::string_view key, std::string_view data);
std::string hmac_sha256_hex(std::string_view key, std::string_view data);

// HMAC-SHA256 under one key, prepared once: each digest() gives the same
// bytes as hmac_sha256(key, data) without setting the key up again, for
// callers that hash many short messages under one key. Not copyable; one
// object serves one thread at a time.
class HmacSha256 {
 public:
  explicit HmacSha256(std::string_view key);  // throws CryptoError
  ~HmacSha256();
  HmacSha256(const HmacSha256&) = delete;
  HmacSha256& operator=(const HmacSha256&) = delete;

  Bytes digest(std::string_view data);

 private:
  void* mac_ = nullptr;  // EVP_MAC
  void* ctx_ = nullptr;  // EVP_MAC_CTX, keyed
};

Bytes pbkdf2_hmac_sha256(std::string_view password, std::string_view salt, std::uint32_t iterations,
                         std::size_t length = 32);

// BLAKE2b with a digest of `length` bytes (1..64), optionally keyed.
Bytes blake2b(std::string_view data, std::size_t length = 8, std::string_view key = {});

// Ed25519 signature check; false for a bad signature or malformed key/signature.
bool ed25519_verify(std::string_view public_key32, std::string_view message, std::string_view signature64);

// A new Ed25519 key pair from OpenSSL's secure source: the raw 32-byte
// private key (seed) and the raw 32-byte public key.
struct Ed25519KeyPair {
  Bytes private_key;
  Bytes public_key;
};
Ed25519KeyPair ed25519_generate();
// The 64-byte signature of `message` under a raw 32-byte private key;
// CryptoError for a malformed key.
Bytes ed25519_sign(std::string_view private_key32, std::string_view message);
// The raw public key of a raw private key; CryptoError for a malformed key.
Bytes ed25519_public_key(std::string_view private_key32);

// Constant-time comparison.
bool constant_time_equal(std::string_view a, std::string_view b);

// ---- encodings ----------------------------------------------------------
std::string hex_encode(std::string_view bytes);
Bytes hex_decode(std::string_view hex);  // throws CryptoError on bad input
std::string b64encode(std::string_view bytes);
Bytes b64decode(std::string_view text);  // throws CryptoError on bad input
std::string urlsafe_b64encode(std::string_view bytes);  // padded, '-' and '_'
Bytes urlsafe_b64decode(std::string_view text);         // padded or not

// ---- Fernet -------------------------------------------------------------
// The published Fernet token format: version 0x80, 64-bit big-endian
// timestamp, 16-byte IV, AES-128-CBC ciphertext with PKCS7 padding, and an
// HMAC-SHA256 over all of it, the whole token URL-safe Base64. The key is 32
// bytes (signing key, then encryption key), given URL-safe Base64 encoded.
class Fernet {
 public:
  explicit Fernet(std::string_view key_b64);  // throws CryptoError for a bad key
  static std::string generate_key(Random& random);
  // Key text for 32 raw key bytes (what PBKDF2 derives).
  static std::string key_from_bytes(std::string_view raw32);

  std::string encrypt(std::string_view plaintext) const;  // current clock, secure random IV
  std::string encrypt(std::string_view plaintext, Random& random, const Clock& clock) const;
  std::string encrypt_at(std::string_view plaintext, std::uint64_t timestamp, std::string_view iv16) const;

  // Throws InvalidToken for any malformed, altered or foreign token, and
  // when ttl is given and the token is older than ttl seconds (or from the
  // future beyond the clock skew of 60 s).
  Bytes decrypt(std::string_view token, std::optional<std::int64_t> ttl_seconds = std::nullopt) const;
  Bytes decrypt_at(std::string_view token, std::optional<std::int64_t> ttl_seconds, std::int64_t now) const;

 private:
  Bytes signing_key_;
  Bytes encryption_key_;
};

}  // namespace kestravane::core

/*
 * Wraps OpenSSL and libb2 for hashing, HMAC, key derivation and Ed25519 signatures, and builds
 * Base64 and Fernet tokens on top. Fernet::encrypt ends in encrypt_at, which joins header, AES-CBC
 * ciphertext and HMAC and encodes them; decrypt_at undoes this in reverse and checks the HMAC
 * before it decrypts. The functions take views and answer new byte strings. Failures are thrown as
 * CryptoError, or as InvalidToken for a token that can't be accepted, while ed25519_verify answers
 * false.
 */
#include "kestravane/core/crypto.h"
#include "kestravane/core/hmac_prefixed.h"

#include <blake2.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/core_names.h>
#include <openssl/hmac.h>
#include <openssl/params.h>

#include <cmath>
#include <memory>

#include "kestravane/core/clock.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/random.h"

namespace kestravane::core {

namespace {

const unsigned char* u8(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// These deleters let unique_ptr release the OpenSSL objects on every return and throw.
struct EvpMdCtxFree {
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
struct EvpPkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct EvpCipherCtxFree {
  void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};

}  // namespace

Bytes sha256(std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), out, &len, EVP_sha256(), nullptr) != 1) throw CryptoError("SHA-256 failed");
  return Bytes(reinterpret_cast<char*>(out), len);
}

std::string sha256_hex(std::string_view data) { return hex_encode(sha256(data)); }

// Eight hex digits are the first four bytes of the hash, so different inputs can share a value; it
// suits a short label, not proof of identity.
std::string digest8(std::string_view data) { return sha256_hex(data).substr(0, 8); }

Bytes hmac_sha256(std::string_view key, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // A zero-length key is valid for HMAC; OpenSSL wants a non-null pointer.
  static const unsigned char kEmpty = 0;
  const void* k = key.empty() ? &kEmpty : static_cast<const void*>(key.data());
  if (!HMAC(EVP_sha256(), k, static_cast<int>(key.size()), u8(data), data.size(), out, &len)) {
    throw CryptoError("HMAC-SHA256 failed");
  }
  return Bytes(reinterpret_cast<char*>(out), len);
}

std::string hmac_sha256_hex(std::string_view key, std::string_view data) { return hex_encode(hmac_sha256(key, data)); }

HmacSha256::HmacSha256(std::string_view key) {
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  EVP_MAC_CTX* ctx = mac ? EVP_MAC_CTX_new(mac) : nullptr;
  // A writable array, because the parameter constructor takes a plain char pointer; the size 0
  // makes it measure the text itself.
  char digest_name[] = "SHA256";
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest_name, 0),
                               OSSL_PARAM_construct_end()};
  // A zero-length key is valid for HMAC; a null key would mean "keep the
  // previous key" to EVP_MAC_init.
  static const unsigned char kEmpty = 0;
  const unsigned char* k = key.empty() ? &kEmpty : u8(key);
  // A null ctx stands for a failed fetch as well as a failed context. The destructor doesn't run
  // when a constructor throws, so both objects are released here; OpenSSL's free functions accept
  // null.
  if (!ctx || EVP_MAC_init(ctx, k, key.size(), params) != 1) {
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    throw CryptoError("HMAC-SHA256 failed");
  }
  mac_ = mac;
  ctx_ = ctx;
}

HmacSha256::~HmacSha256() {
  EVP_MAC_CTX_free(static_cast<EVP_MAC_CTX*>(ctx_));
  EVP_MAC_free(static_cast<EVP_MAC*>(mac_));
}

// Works in the object's own context, so two threads must not call this on one object at the same
// time. The order of calls doesn't affect the results, since each starts a new message.
Bytes HmacSha256::digest(std::string_view data) {
  auto* ctx = static_cast<EVP_MAC_CTX*>(ctx_);
  unsigned char out[EVP_MAX_MD_SIZE];
  std::size_t len = 0;
  // Re-initialising without a key starts a new message under the prepared
  // key (the inner and outer pads are kept).
  if (EVP_MAC_init(ctx, nullptr, 0, nullptr) != 1 || EVP_MAC_update(ctx, u8(data), data.size()) != 1 ||
      EVP_MAC_final(ctx, out, &len, sizeof out) != 1) {
    throw CryptoError("HMAC-SHA256 failed");
  }
  return Bytes(reinterpret_cast<char*>(out), len);
}

// Takes in the key and the prefix once. digest(tail) then equals the HMAC of prefix and tail
// joined, without hashing the prefix again for each tail.
HmacSha256Prefixed::HmacSha256Prefixed(std::string_view key, std::string_view prefix) {
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  EVP_MAC_CTX* ctx = mac ? EVP_MAC_CTX_new(mac) : nullptr;
  char digest_name[] = "SHA256";
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest_name, 0),
                               OSSL_PARAM_construct_end()};
  static const unsigned char kEmpty = 0;
  const unsigned char* k = key.empty() ? &kEmpty : u8(key);
  if (!ctx || EVP_MAC_init(ctx, k, key.size(), params) != 1 ||
      (!prefix.empty() && EVP_MAC_update(ctx, u8(prefix), prefix.size()) != 1)) {
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    throw CryptoError("HMAC-SHA256 failed");
  }
  mac_ = mac;
  ctx_ = ctx;
}

HmacSha256Prefixed::~HmacSha256Prefixed() {
  EVP_MAC_CTX_free(static_cast<EVP_MAC_CTX*>(ctx_));
  EVP_MAC_free(static_cast<EVP_MAC*>(mac_));
}

Bytes HmacSha256Prefixed::digest(std::string_view tail) const {
  // A copy of the state after the prefix takes the tail; the prefix's
  // state itself stays for the next tail.
  EVP_MAC_CTX* ctx = EVP_MAC_CTX_dup(static_cast<EVP_MAC_CTX*>(ctx_));
  unsigned char out[EVP_MAX_MD_SIZE];
  std::size_t len = 0;
  const bool ok = ctx && (tail.empty() || EVP_MAC_update(ctx, u8(tail), tail.size()) == 1) &&
                  EVP_MAC_final(ctx, out, &len, sizeof out) == 1;
  // The copy is released before the result is tested, so a failure leaks nothing.
  EVP_MAC_CTX_free(ctx);
  if (!ok) throw CryptoError("HMAC-SHA256 failed");
  return Bytes(reinterpret_cast<char*>(out), len);
}

Bytes pbkdf2_hmac_sha256(std::string_view password, std::string_view salt, std::uint32_t iterations,
                         std::size_t length) {
  if (iterations == 0) throw CryptoError("PBKDF2 needs at least one iteration");
  if (length == 0) throw CryptoError("PBKDF2 output length must be positive");
  // OpenSSL takes the count as an int; 0x7fffffff is the largest value that survives the cast
  // below.
  if (iterations > 0x7fffffffu) throw CryptoError("PBKDF2 iteration count too large");
  Bytes out(length, '\0');
  static const char kEmpty = 0;
  // An empty view may carry a null pointer, so password and salt then point at a dummy byte with
  // length 0.
  const char* pw = password.empty() ? &kEmpty : password.data();
  const unsigned char* s = salt.empty() ? reinterpret_cast<const unsigned char*>(&kEmpty) : u8(salt);
  if (PKCS5_PBKDF2_HMAC(pw, static_cast<int>(password.size()), s, static_cast<int>(salt.size()),
                        static_cast<int>(iterations), EVP_sha256(), static_cast<int>(length),
                        reinterpret_cast<unsigned char*>(out.data())) != 1) {
    throw CryptoError("PBKDF2-HMAC-SHA256 failed");
  }
  return out;
}

// The requested length goes into the hash itself: a 16-byte digest is not the first half of the
// 32-byte digest of the same data, so stored digests can't be shortened to match. The same holds
// for a key, where an empty one means plain unkeyed hashing.
Bytes blake2b(std::string_view data, std::size_t length, std::string_view key) {
  if (length < 1 || length > BLAKE2B_OUTBYTES) throw CryptoError("BLAKE2b digest length must be 1..64");
  if (key.size() > BLAKE2B_KEYBYTES) throw CryptoError("BLAKE2b key longer than 64 bytes");
  Bytes out(length, '\0');
  // libb2's argument order: out, in, key, outlen, inlen, keylen.
  if (::blake2b(reinterpret_cast<std::uint8_t*>(out.data()), data.data(), key.empty() ? nullptr : key.data(), length,
                data.size(), key.size()) != 0) {
    throw CryptoError("BLAKE2b failed");
  }
  return out;
}

bool ed25519_verify(std::string_view public_key32, std::string_view message, std::string_view signature64) {
  // Wrong sizes, a rejected key and a wrong signature all give false, so a caller can't tell them
  // apart.
  if (public_key32.size() != 32 || signature64.size() != 64) return false;
  std::unique_ptr<EVP_PKEY, EvpPkeyFree> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, u8(public_key32), public_key32.size()));
  if (!key) return false;
  std::unique_ptr<EVP_MD_CTX, EvpMdCtxFree> ctx(EVP_MD_CTX_new());
  // No digest is named because Ed25519 does its own hashing; the message must therefore be handed
  // over whole, in one call.
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  // OpenSSL may answer 0 or a negative number on failure, so only exactly 1 counts as valid.
  return EVP_DigestVerify(ctx.get(), u8(signature64), signature64.size(), u8(message), message.size()) == 1;
}

namespace {

std::unique_ptr<EVP_PKEY, EvpPkeyFree> ed25519_private(std::string_view private_key32) {
  if (private_key32.size() != 32) throw CryptoError("Ed25519 private key must be 32 bytes");
  std::unique_ptr<EVP_PKEY, EvpPkeyFree> key(
      EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, u8(private_key32), private_key32.size()));
  if (!key) throw CryptoError("Ed25519 private key rejected");
  return key;
}

Bytes raw_public_of(EVP_PKEY* key) {
  unsigned char pub[32];
  std::size_t len = sizeof pub;
  if (EVP_PKEY_get_raw_public_key(key, pub, &len) != 1 || len != 32) throw CryptoError("Ed25519 public key failed");
  return Bytes(reinterpret_cast<char*>(pub), len);
}

}  // namespace

Ed25519KeyPair ed25519_generate() {
  std::unique_ptr<EVP_PKEY, EvpPkeyFree> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
  if (!key) throw CryptoError("Ed25519 key generation failed");
  unsigned char priv[32];
  std::size_t len = sizeof priv;
  if (EVP_PKEY_get_raw_private_key(key.get(), priv, &len) != 1 || len != 32)
    throw CryptoError("Ed25519 key generation failed");
  Ed25519KeyPair pair{Bytes(reinterpret_cast<char*>(priv), len), raw_public_of(key.get())};
  // Wipes the stack copy of the private key; unlike a plain memset, this call isn't optimised
  // away. The copy in the pair belongs to the caller.
  OPENSSL_cleanse(priv, sizeof priv);
  return pair;
}

Bytes ed25519_sign(std::string_view private_key32, std::string_view message) {
  auto key = ed25519_private(private_key32);
  std::unique_ptr<EVP_MD_CTX, EvpMdCtxFree> ctx(EVP_MD_CTX_new());
  unsigned char sig[64];
  std::size_t len = sizeof sig;
  // len goes in as the buffer size and comes out as the signature's length. Ed25519 draws no
  // random numbers here: the same key and message give the same signature.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), sig, &len, u8(message), message.size()) != 1 || len != 64)
    throw CryptoError("Ed25519 signing failed");
  return Bytes(reinterpret_cast<char*>(sig), len);
}

// The temporary key lives until the end of the full expression, so the raw pointer stays valid
// during the call.
Bytes ed25519_public_key(std::string_view private_key32) { return raw_public_of(ed25519_private(private_key32).get()); }

bool constant_time_equal(std::string_view a, std::string_view b) {
  // The length is not secret (digests and tokens have fixed sizes).
  if (a.size() != b.size()) return false;
  // Both are empty here, and their pointers may be null, so they aren't passed on.
  if (a.empty()) return true;
  // The time taken doesn't depend on where the first difference lies, as it would with an ordinary
  // comparison.
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// ---- encodings ----------------------------------------------------------

std::string hex_encode(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Reading bytes as unsigned keeps values above 0x7f from becoming negative table indexes.
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 0xf];
  }
  return out;
}

namespace {
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

Bytes hex_decode(std::string_view hex) {
  if (hex.size() % 2 != 0) throw CryptoError("hex text has an odd number of digits");
  Bytes out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hex_value(hex[i]);
    const int lo = hex_value(hex[i + 1]);
    // Reports the first bad digit of the pair: "1G" names offset 1, "G1" offset 0. Both letter
    // cases are accepted.
    if (hi < 0 || lo < 0) throw CryptoError("non-hex digit at offset " + std::to_string(hi < 0 ? i : i + 1));
    out += static_cast<char>((hi << 4) | lo);
  }
  return out;
}

namespace {

const char kStdAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kUrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string b64_encode_with(std::string_view bytes, const char* alphabet) {
  std::string out;
  // Four characters for each begun group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes make 24 bits, cut into four indexes of six: 01 02 03 gives 0, 16, 8, 3, which is
    // "AQID".
    const std::uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) |
                            (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    // One byte fills the first index and two bits of the second; the other four bits are zero. The
    // byte ff gives 63 and 48, so "/w==" in the standard alphabet and "_w==" in the URL one.
    const std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    const std::uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// Strict Base64 reading: only the alphabet's 64 characters, '=' padding at
// the end only, and ASCII whitespace (line breaks) skipped. Padding is
// required unless `padding_optional`. Unused low bits of the last character
// are ignored, as Python's decoder does.
Bytes b64_decode_with(std::string_view text, const char* alphabet, bool padding_optional) {
  // Inverts the alphabet: each character's value from 0 to 63, or -1 for a character outside it.
  int table[256];
  for (int& t : table) t = -1;
  for (int k = 0; k < 64; ++k) table[static_cast<unsigned char>(alphabet[k])] = k;

  std::string chars;
  chars.reserve(text.size());
  std::size_t pad = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      ++pad;
      continue;
    }
    if (pad > 0) throw CryptoError("Base64 text continues after its padding");
    if (table[c] < 0) throw CryptoError("invalid Base64 character at offset " + std::to_string(i));
    chars += static_cast<char>(c);
  }
  // One left-over character holds six bits, too few for a byte; two need "==" and three need "=".
  const std::size_t rem = chars.size() % 4;
  if (rem == 1) throw CryptoError("Base64 text has an impossible length");
  const std::size_t needed_pad = rem == 0 ? 0 : 4 - rem;
  // Optional padding means all or none: "AQ" passes without it, but "AQ=" is refused either way.
  if (pad != needed_pad && !(padding_optional && pad == 0)) throw CryptoError("Base64 text has incorrect padding");

  Bytes out;
  out.reserve(chars.size() / 4 * 3 + 2);
  std::uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : chars) {
    // Bits already written out stay in acc and are shifted off the top or masked away below. For
    // "AQ" the values 0 and 16 give 12 bits; the upper eight make the byte 01 and the last four
    // are dropped.
    acc = (acc << 6) | static_cast<std::uint32_t>(table[c]);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xff);
    }
  }
  return out;
}

}  // namespace

std::string b64encode(std::string_view bytes) { return b64_encode_with(bytes, kStdAlphabet); }
Bytes b64decode(std::string_view text) { return b64_decode_with(text, kStdAlphabet, false); }
std::string urlsafe_b64encode(std::string_view bytes) { return b64_encode_with(bytes, kUrlAlphabet); }
Bytes urlsafe_b64decode(std::string_view text) { return b64_decode_with(text, kUrlAlphabet, true); }

// ---- Fernet -------------------------------------------------------------

namespace {

constexpr unsigned char kFernetVersion = 0x80;
constexpr std::int64_t kMaxClockSkew = 60;
constexpr std::size_t kHeaderSize = 1 + 8 + 16;  // version, timestamp, IV
constexpr std::size_t kMacSize = 32;

// Serves both directions. Key and IV must be 16 bytes, which the callers see to, as OpenSSL gets
// only their pointers.
Bytes aes128_cbc(std::string_view key16, std::string_view iv16, std::string_view input, bool encrypt) {
  std::unique_ptr<EVP_CIPHER_CTX, EvpCipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw CryptoError("cannot create a cipher context");
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, u8(key16), u8(iv16), encrypt ? 1 : 0) != 1) {
    throw CryptoError("AES-128-CBC set-up failed");
  }
  // Padding adds 1 to 16 bytes when encrypting, so one extra block is always enough: 16 bytes of
  // input become 32, and 20 become 32.
  Bytes out(input.size() + 16, '\0');
  int len1 = 0;
  int len2 = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &len1, u8(input), static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), o + len1, &len2) != 1) {
    if (encrypt) throw CryptoError("AES-128-CBC encryption failed");
    // Wrong padding after decryption reads to the caller like every other bad token.
    throw InvalidToken("invalid token");
  }
  out.resize(static_cast<std::size_t>(len1 + len2));
  return out;
}

}  // namespace

Fernet::Fernet(std::string_view key_b64) {
  Bytes raw;
  try {
    raw = urlsafe_b64decode(key_b64);
  } catch (const CryptoError&) {
    // An undecodable key becomes an empty one, so it fails the size check with the same message as
    // a key of the wrong length.
    raw.clear();
  }
  if (raw.size() != 32) throw CryptoError("Fernet key must be 32 url-safe base64-encoded bytes.");
  // The first half signs and the second encrypts, the order the Fernet format sets; swapped halves
  // would make existing tokens unreadable.
  signing_key_ = raw.substr(0, 16);
  encryption_key_ = raw.substr(16);
}

std::string Fernet::generate_key(Random& random) { return urlsafe_b64encode(random.bytes(32)); }

std::string Fernet::key_from_bytes(std::string_view raw32) {
  if (raw32.size() != 32) throw CryptoError("Fernet key must be 32 bytes");
  return urlsafe_b64encode(raw32);
}

// The IV comes from the process-wide source (the secure source unless a
// test installed its own), the time from the process-wide clock.
std::string Fernet::encrypt(std::string_view plaintext) const { return encrypt(plaintext, random(), clock()); }

std::string Fernet::encrypt(std::string_view plaintext, Random& random, const Clock& clock) const {
  const double now = std::floor(clock.time());
  // A time before 1970, or NaN, fails the comparison and is stamped 0 rather than being converted
  // to a huge unsigned number.
  const std::uint64_t ts = now > 0 ? static_cast<std::uint64_t>(now) : 0;
  return encrypt_at(plaintext, ts, random.bytes(16));
}

// A caller that passes its own IV must use a fresh, unpredictable one for each token; with a
// repeated IV, equal plaintexts under one key show up as equal ciphertexts.
std::string Fernet::encrypt_at(std::string_view plaintext, std::uint64_t timestamp, std::string_view iv16) const {
  if (iv16.size() != 16) throw CryptoError("Fernet IV must be 16 bytes");
  Bytes token;
  // An upper limit, as padding adds at most 16 bytes. A plaintext of 3 bytes gives 25 + 16 + 32 =
  // 73 bytes, or 100 characters once encoded.
  token.reserve(kHeaderSize + plaintext.size() + 16 + kMacSize);
  token += static_cast<char>(kFernetVersion);
  // Highest byte first: 1700000000 is stored as 00 00 00 00 65 53 f1 00.
  for (int shift = 56; shift >= 0; shift -= 8) token += static_cast<char>((timestamp >> shift) & 0xff);
  token += iv16;
  token += aes128_cbc(encryption_key_, iv16, plaintext, true);
  // The MAC covers all that was appended so far, version, time and IV included, so it has to come
  // last.
  token += hmac_sha256(signing_key_, token);
  return urlsafe_b64encode(token);
}

Bytes Fernet::decrypt(std::string_view token, std::optional<std::int64_t> ttl_seconds) const {
  return decrypt_at(token, ttl_seconds, static_cast<std::int64_t>(std::floor(clock().time())));
}

// All refusals carry the same text, so a caller learns only that the token was not accepted, not
// which check failed.
Bytes Fernet::decrypt_at(std::string_view token, std::optional<std::int64_t> ttl_seconds, std::int64_t now) const {
  Bytes data;
  try {
    data = urlsafe_b64decode(token);
  } catch (const CryptoError&) {
    throw InvalidToken("invalid token");
  }
  // Smallest token: header, one cipher block, MAC.
  if (data.size() < kHeaderSize + 16 + kMacSize || static_cast<unsigned char>(data[0]) != kFernetVersion ||
      (data.size() - kHeaderSize - kMacSize) % 16 != 0) {
    throw InvalidToken("invalid token");
  }
  // The time is not yet covered by a checked MAC at this point; until then it may only lead to a
  // refusal.
  std::uint64_t ts = 0;
  for (std::size_t i = 1; i <= 8; ++i) ts = (ts << 8) | static_cast<unsigned char>(data[i]);

  // Without a lifetime neither check is made, so a token stamped in the future passes too.
  if (ttl_seconds) {
    // Same checks as the reference implementation: too old, or stamped
    // further in the future than the allowed clock skew.
    const long double t = static_cast<long double>(ts);
    // Floating-point sums can't wrap around, whatever the 64-bit stamp holds. Stamped 1000 with a
    // lifetime of 60, a token is accepted at 1060 and refused at 1061.
    if (t + static_cast<long double>(*ttl_seconds) < static_cast<long double>(now)) throw InvalidToken("invalid token");
    // At time 1000 a stamp of 1060 still passes and 1061 doesn't.
    if (static_cast<long double>(now) + kMaxClockSkew < t) throw InvalidToken("invalid token");
  }

  const std::string_view body(data.data(), data.size() - kMacSize);
  const std::string_view mac(data.data() + body.size(), kMacSize);
  // Must stay ahead of the decryption, so that altered ciphertext is refused here and never
  // reaches the padding check.
  if (!constant_time_equal(hmac_sha256(signing_key_, body), mac)) throw InvalidToken("invalid token");

  // The IV follows the version byte and the eight bytes of time. These views point into data,
  // which must stay unchanged until the decryption is done.
  const std::string_view iv(data.data() + 9, 16);
  const std::string_view ciphertext(data.data() + kHeaderSize, body.size() - kHeaderSize);
  return aes128_cbc(encryption_key_, iv, ciphertext, false);
}

}  // namespace kestravane::core

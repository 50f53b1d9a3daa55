// Shared helpers of the vault tests: a temporary folder, a manual clock
// installed for the test's lifetime, fast key-derivation options, and a
// Fernet decryptor written straight on OpenSSL (independent of core::Fernet)
// to show that vault files are standard Fernet tokens.
#pragma once

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "kestravane/core/clock.h"
#include "kestravane/core/crypto.h"
#include "kestravane/core/random.h"
#include "kestravane/vault/case_payload.h"
#include "kestravane/vault/vault.h"

namespace kvtest {

namespace fs = std::filesystem;
using kestravane::core::Json;

inline std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void write_bytes(const fs::path& p, const std::string& data) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << data;
}

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("kv-vault-" + kestravane::core::SecureRandom().token_hex(8));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path operator/(const std::string& name) const { return path / name; }
};

// Installs a ManualClock for the lifetime of the object.
struct ClockScope {
  std::shared_ptr<kestravane::core::ManualClock> clock = std::make_shared<kestravane::core::ManualClock>();
  std::shared_ptr<const kestravane::core::Clock> previous;
  ClockScope() { previous = kestravane::core::set_clock(clock); }
  ~ClockScope() { kestravane::core::set_clock(previous); }
};

// Low counts so that tests run fast; the logic is the same as in production.
inline kestravane::vault::VaultOptions fast_options(int timeout_minutes = 30) {
  kestravane::vault::VaultOptions o;
  o.lock_timeout_minutes = timeout_minutes;
  o.iterations = 1000;
  o.legacy_iterations = 100;
  o.publish = false;
  return o;
}

// ---- independent Fernet (the published format, on OpenSSL directly) ----

inline std::string b64url_decode(std::string s) {
  for (char& c : s) c = c == '-' ? '+' : c == '_' ? '/' : c;
  while (s.size() % 4) s += '=';
  std::string out(s.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
  if (n < 0) throw std::runtime_error("bad base64");
  std::size_t pad = 0;
  for (auto it = s.rbegin(); it != s.rend() && *it == '='; ++it) ++pad;
  out.resize(static_cast<std::size_t>(n) - pad);
  return out;
}

// Returns the plaintext, or throws for a token that does not verify.
inline std::string reference_fernet_decrypt(const std::string& key_b64, const std::string& token) {
  const std::string key = b64url_decode(key_b64);
  if (key.size() != 32) throw std::runtime_error("bad key");
  const std::string raw = b64url_decode(token);
  if (raw.size() < 1 + 8 + 16 + 16 + 32 || static_cast<unsigned char>(raw[0]) != 0x80)
    throw std::runtime_error("bad token");
  const std::string signed_part = raw.substr(0, raw.size() - 32);
  unsigned char mac[32];
  unsigned int mac_len = 0;
  HMAC(EVP_sha256(), key.data(), 16, reinterpret_cast<const unsigned char*>(signed_part.data()), signed_part.size(),
       mac, &mac_len);
  if (std::string(reinterpret_cast<char*>(mac), 32) != raw.substr(raw.size() - 32)) throw std::runtime_error("bad mac");
  const std::string iv = raw.substr(9, 16);
  const std::string ct = raw.substr(25, raw.size() - 25 - 32);
  std::string out(ct.size() + 16, '\0');
  int len1 = 0, len2 = 0;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data() + 16),
                     reinterpret_cast<const unsigned char*>(iv.data()));
  const bool ok = EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len1,
                                    reinterpret_cast<const unsigned char*>(ct.data()), static_cast<int>(ct.size())) &&
                  EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + len1, &len2);
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) throw std::runtime_error("bad padding");
  out.resize(static_cast<std::size_t>(len1 + len2));
  return out;
}

// The stored salt and count of a vault path, as an outside reader finds them.
inline std::string stored_key(const kestravane::vault::VaultPaths& p, const std::string& password,
                              std::uint32_t legacy = 100) {
  std::uint32_t iterations = legacy;
  try {
    iterations = Json::parse(read_bytes(p.meta)).at("iterations").get<std::uint32_t>();
  } catch (...) {
  }
  return kestravane::vault::derive_key(password, read_bytes(p.salt), iterations);
}

// Decrypts a vault-format file with the stored salt and count only.
inline Json decrypt_with_stored_key(const kestravane::vault::VaultPaths& p, const fs::path& file,
                                    const std::string& password, std::uint32_t legacy = 100) {
  return Json::parse(reference_fernet_decrypt(stored_key(p, password, legacy), read_bytes(file)));
}

// The Fernet key (URL-safe Base64) of the case files, as the vault file's
// plaintext holds it (hex).
inline std::string case_files_fernet_key(const Json& store) {
  const std::string hex = store.at("__case_files_key__").get<std::string>();
  std::string raw;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) raw.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  std::string b64(((raw.size() + 2) / 3) * 4, '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), reinterpret_cast<const unsigned char*>(raw.data()),
                  static_cast<int>(raw.size()));
  for (char& c : b64) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return b64;
}

// The plaintext of a case file, decrypted as an outside reader would: with
// the case-file key that the vault file (opened with the stored salt and
// count) holds.
inline Json decrypt_case_file(const kestravane::vault::VaultPaths& p, const fs::path& file,
                              const std::string& password, std::uint32_t legacy = 100) {
  const Json store = decrypt_with_stored_key(p, p.vault, password, legacy);
  return Json::parse(reference_fernet_decrypt(case_files_fernet_key(store), read_bytes(file)));
}

// ---- vault files as an earlier version wrote them ----

// Writes `store` as the vault file of an earlier version, which kept every
// case's documents, index, document index and parties inside it (sections
// "__docs__", "__index__", "__casedocs__", "__parties__", each by case id):
// a new salt file and the vault file encrypted with the key of `iterations`;
// the iteration record only `with_record` (the oldest vaults have none and
// are read at the legacy count).
inline void write_earlier_vault(const kestravane::vault::VaultPaths& p, const std::string& password, const Json& store,
                                std::uint32_t iterations, bool with_record = true) {
  const std::string salt = kestravane::core::random().bytes(16);
  write_bytes(p.salt, salt);
  if (with_record) write_bytes(p.meta, R"({"iterations": )" + std::to_string(iterations) + "}");
  write_bytes(p.vault,
              kestravane::core::Fernet(kestravane::vault::derive_key(password, salt, iterations)).encrypt(store.dump(2)));
}

// The plaintext store an earlier version would have written for the vault at
// `p` as it is now: the vault file's records with the sections of every case
// file (read through the stored salt and count) put back inside, the index
// in its full form (decimal vectors, chunk texts repeated), and without the
// case-file key, which only the current layout has.
inline Json earlier_layout_of(const kestravane::vault::VaultPaths& p, const std::string& password,
                              std::uint32_t legacy = 100) {
  Json store = decrypt_with_stored_key(p, p.vault, password, legacy);
  if (!store.contains("__case_files_key__")) return store;
  const std::string key = case_files_fernet_key(store);
  store.erase("__case_files_key__");
  for (const fs::directory_entry& e : fs::directory_iterator(p.case_dir)) {
    const std::string name = e.path().filename().string();
    if (name.size() != 36 || name.substr(32) != ".enc") continue;  // backups and temporaries
    const std::string plain = reference_fernet_decrypt(key, read_bytes(e.path()));
    const std::string case_id = Json::parse(plain).at("case_id").get<std::string>();
    const Json sections = kestravane::vault::decode_case_payload(plain, case_id);
    for (const auto& [section, value] : sections.items()) store[section][case_id] = value;
  }
  return store;
}

// The files in the vault's case-file folder (names), sorted.
inline std::vector<std::string> case_folder_names(const kestravane::vault::VaultPaths& p) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(p.case_dir, ec), end; !ec && it != end; it.increment(ec))
    out.push_back(it->path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace kvtest

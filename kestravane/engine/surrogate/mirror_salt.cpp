#include "kestravane/engine/surrogate/mirror_salt.h"

#include <memory>
#include <utility>

#include "kestravane/core/random.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/learn/store_access.h"
#include "kestravane/vault/vault.h"
#include "kestravane/vault/vault_error.h"

namespace kestravane::engine::mirror_salt {
namespace {

std::optional<std::string> vault_key() {
  auto vault = learn::call_vault();
  if (!vault) return std::nullopt;
  try {
    return vault->mirror_salt();
  } catch (const vault::VaultError&) {
    return std::nullopt;  // locked: no vault
  }
}

core::CallContext with_key(std::string key) {
  if (key.size() < MIN_PUSHED_BYTES) throw SaltError(MSG_SALT_TOO_SHORT);
  core::CallContext context = core::bound_call_copy();
  context.surrogate_key = std::move(key);
  return context;
}

}  // namespace

const std::string& process_key() {
  static const std::string key = core::random().bytes(SALT_BYTES);
  return key;
}

std::string current() {
  if (const core::CallContext* call = core::bound_call(); call && !call->surrogate_key.empty())
    return call->surrogate_key;
  if (auto k = vault_key()) return std::move(*k);
  return process_key();
}

Scope::Scope(std::string key) : scope_(with_key(std::move(key))) {}

core::Bytes digest(std::string_view utf8_message) {
  // Every surrogate takes several digests under the same key: the calling
  // thread keeps the key it used last prepared, and prepares afresh when
  // the key in force differs.
  struct Prepared {
    std::string key;
    std::unique_ptr<core::HmacSha256> mac;
  };
  thread_local Prepared prepared;
  std::string key = current();
  if (!prepared.mac || key != prepared.key) {
    prepared.mac = std::make_unique<core::HmacSha256>(key);
    prepared.key = std::move(key);
  }
  return prepared.mac->digest(utf8_message);
}

core::Bytes digest(std::u32string_view message) { return digest(core::to_utf8(message)); }

core::Bytes digest(std::u32string_view message, std::u32string_view tail) {
  // The UTF-8 bytes go into a buffer the thread keeps: a digest is taken
  // for every drawn part of every surrogate. A character that is no
  // Unicode scalar value goes the strict way, which refuses it as before.
  thread_local std::string utf8;
  utf8.clear();
  for (const std::u32string_view part : {message, tail}) {
    for (const char32_t c : part) {
      if (c < 0x80) {
        utf8.push_back(static_cast<char>(c));
      } else if (c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) {
        utf8 += core::to_utf8(c);
      } else {
        std::u32string joined(message);
        joined += tail;
        return digest(core::to_utf8(joined));
      }
    }
  }
  return digest(std::string_view(utf8));
}

}  // namespace kestravane::engine::mirror_salt

#include "kestravane/engine/surrogate/mirror_salt.h"

#include <memory>
#include <utility>

#include "kestravane/core/context.h"
#include "kestravane/core/random.h"
#include "kestravane/core/utf.h"
#include "kestravane/vault/active_vault.h"
#include "kestravane/vault/vault.h"
#include "kestravane/vault/vault_error.h"

namespace kestravane::engine::mirror_salt {
namespace {

// No process-wide default: only a thread that pinned or pushed has a key.
const core::ContextVar<std::optional<std::string>>& context_key() {
  static const core::ContextVar<std::optional<std::string>> var(std::nullopt);
  return var;
}

std::optional<std::string> vault_key() {
  auto vault = vault::get_active();
  if (!vault) return std::nullopt;
  try {
    return vault->mirror_salt();
  } catch (const vault::VaultError&) {
    return std::nullopt;  // locked: no vault
  }
}

}  // namespace

const std::string& process_key() {
  static const std::string key = core::random().bytes(SALT_BYTES);
  return key;
}

std::string current() {
  if (auto k = context_key().get()) return std::move(*k);
  if (auto k = vault_key()) return std::move(*k);
  return process_key();
}

Token push(std::string key) {
  if (key.size() < MIN_PUSHED_BYTES) throw SaltError(MSG_SALT_TOO_SHORT);
  Token t;
  t.had_value_ = context_key().has_thread_value();
  if (t.had_value_) t.previous_ = context_key().get();
  context_key().set_thread(std::optional<std::string>(std::move(key)));
  return t;
}

void pop(const Token& token) {
  if (token.had_value_) {
    context_key().set_thread(token.previous_);
  } else {
    context_key().reset_thread();
  }
}

std::optional<Token> pin() {
  if (context_key().get()) return std::nullopt;
  Token t;
  t.had_value_ = context_key().has_thread_value();
  if (t.had_value_) t.previous_ = context_key().get();
  context_key().set_thread(std::optional<std::string>(current()));
  return t;
}

void unpin(const std::optional<Token>& token) {
  if (token) pop(*token);
}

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

// The surrogate key: the secret behind every realistic surrogate.
//
// Surrogates are derived from the real value with HMAC-SHA256 under this
// key, so one installation gives one real value the same surrogate in every
// case, while nobody without the key can go from surrogate to real value.
// The key is, in this order: the key of the bound call context
// (core/context.h; an anonymisation call fixes it there for its whole run,
// a Scope sets one); the mirror salt of the context's vault, else of the
// active vault (32 bytes kept in the vault); the process key (32 bytes from
// the process-wide random source, drawn at first use and kept for the life
// of the process). A locked vault counts as no vault.
//
// Thread-safety: the bound context belongs to the calling thread; the
// process key is made once under a function-local static; digest may be
// called from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "kestravane/core/context.h"
#include "kestravane/core/crypto.h"
#include "kestravane/core/errors.h"

namespace kestravane::engine::mirror_salt {

inline constexpr std::size_t SALT_BYTES = 32;
inline constexpr std::size_t MIN_PUSHED_BYTES = 16;
inline constexpr const char* MSG_SALT_TOO_SHORT = "Spiegeldaten-Salt muss mindestens 16 Bytes lang sein.";

// A pushed key shorter than MIN_PUSHED_BYTES (a value error).
class SaltError : public core::UserError {
 public:
  using core::UserError::UserError;
};

// The key in force for the calling thread (raw bytes).
std::string current();
// The key of the running process (also when a vault or context key is set).
const std::string& process_key();

// Binds a copy of the bound call context (or an empty one) with `key` as
// its surrogate key until the scope ends; SaltError for fewer than 16
// bytes. For callers that fix the key of the calls they make (tests, the
// evaluation).
class Scope {
 public:
  explicit Scope(std::string key);
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  core::CallScope scope_;
};

// HMAC-SHA256 under current() over the UTF-8 bytes of the message.
core::Bytes digest(std::string_view utf8_message);
core::Bytes digest(std::u32string_view message);
// The digest of `message` followed by `tail` (a value and its salt word),
// without building the joined text.
core::Bytes digest(std::u32string_view message, std::u32string_view tail);

}  // namespace kestravane::engine::mirror_salt

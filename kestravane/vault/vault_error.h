// VaultError: the one error the vault raises for its own conditions (wrong
// password or damaged file, locked vault, inactivity lock, reserved case id).
//
// It is a user error: the facade shows its message unchanged. The messages
// are fixed texts that the user interface and callers rely on.
// Thread-safety: a plain value type.
#pragma once

#include <string>

#include "kestravane/core/errors.h"

namespace kestravane::vault {

class VaultError : public core::UserError {
 public:
  using core::UserError::UserError;
};

// The messages, one place for all of them.
inline constexpr const char* MSG_BAD_PASSWORD = "Falsches Passwort oder beschaedigte Vault-Datei.";
inline constexpr const char* MSG_LOCKED = "Vault ist gesperrt. Bitte erneut entsperren.";
std::string msg_idle_locked(long long timeout_minutes);
std::string msg_reserved_id(const std::string& case_id);

}  // namespace kestravane::vault

// What the learning stores share: the vault they write to and the one-time
// move of a plain-text file of an older version into the vault.
//
// Learning is kept in the open vault only. While no vault is open, or the
// open one is locked, a learning write is refused with a clear message
// instead of being kept in memory and silently dropped at the next unlock;
// readers then see nothing learned.
//
// Thread-safety: stateless; the vault locks itself.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace kestravane::vault {
class Vault;
}

namespace kestravane::engine::learn {

inline constexpr const char* MSG_VAULT_REQUIRED = "Vault ist gesperrt. Bitte entsperren.";

// The active vault, or a user error MSG_VAULT_REQUIRED when none is open.
// (A locked vault raises its own error on the first access.)
std::shared_ptr<vault::Vault> vault_for_write();

// Deletes a plain-text file that was moved into the vault. A file that is
// already gone counts as deleted; any other failure prints
// "Kestravane: Die Klartext-Datei {path} konnte nicht geloescht werden
// ({reason}). " followed by `what_it_holds` to the process's error stream
// and carries on.
void delete_legacy_file(const std::filesystem::path& path, std::string_view what_it_holds);

}  // namespace kestravane::engine::learn

// What the learning stores share: the vault they write to and the one-time
// move of a plain-text file of an older version into the vault (the learned
// names and the custom abbreviations each had one).
//
// Learning is kept in the open vault only. While no vault is open, or the
// open one is locked, a learning write is refused with a clear message
// instead of being kept in memory and silently dropped at the next unlock;
// readers then see nothing learned.
//
// Thread-safety: stateless; the vault locks itself.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "kestravane/core/json.h"

namespace kestravane::vault {
class Vault;
}

namespace kestravane::engine::learn {

inline constexpr const char* MSG_VAULT_REQUIRED = "Vault ist gesperrt. Bitte entsperren.";

// The vault the engine works with: the bound call context's when it gives
// one (core/context.h), else the process's active vault; null when none is
// open. The one place the engine reaches the vault.
std::shared_ptr<vault::Vault> call_vault();

// call_vault(), or a user error MSG_VAULT_REQUIRED when none is open.
// (A locked vault raises its own error on the first access.)
std::shared_ptr<vault::Vault> vault_for_write();

// Deletes a plain-text file that was moved into the vault. A file that is
// already gone counts as deleted; any other failure prints
// "Kestravane: Die Klartext-Datei {path} konnte nicht geloescht werden
// ({reason}). " followed by `what_it_holds` to the process's error stream
// and carries on.
void delete_legacy_file(const std::filesystem::path& path, std::string_view what_it_holds);

// A record of the vault that an older version kept in a plain-text TOML
// file, with what moving that file into the vault needs to know.
struct LegacyRecord {
  std::filesystem::path file;
  std::string_view what_it_holds;  // for delete_legacy_file
  std::function<core::Json()> load;                  // the vault's record
  std::function<void(const core::Json&)> save;       // replaces the vault's record
  // The record to keep for the file's content (a TOML table read as JSON);
  // nothing when the file holds nothing worth keeping.
  std::function<std::optional<core::Json>(const core::Json& parsed)> convert;
  // After a save: does the vault hold what was saved?
  std::function<bool(const core::Json& saved)> kept;
  // Runs after a move that kept the record, before the file is deleted.
  std::function<void()> moved = [] {};
};

// The file into the vault, once; the caller holds the learning lock. A vault
// that already has a record keeps it (the file is only deleted). A file
// that cannot be read or converted, or a save the vault does not keep,
// leaves the file in place and gives an empty record; a file with nothing
// to keep is deleted and gives an empty record. Otherwise the converted
// record is saved, the file deleted, and the record returned. Without a
// file the vault's record comes back as it is.
core::Json move_legacy_file(const LegacyRecord& record, const core::Json& vault_record);
// The vault's record as a learning operation sees it (the caller holds the
// learning lock): load(), after a pending move of the file.
core::Json record_for_write(const LegacyRecord& record);
// The vault's record as a reader sees it: load(), or, while the file is
// still there, record_for_write under the learning lock.
core::Json record_for_read(const LegacyRecord& record);

}  // namespace kestravane::engine::learn

/*
 * Picks the vault that learning works with and moves an old plain-text record into it. Reads and
 * writes both go through the same move, which is tried whenever the file still exists, so a move
 * that failed is tried again at the next access. The file is deleted only when the vault already
 * has a record, the new record is confirmed, or nothing in it is worth keeping.
 */
#include "kestravane/engine/learn/store_access.h"

#include <iostream>
#include <system_error>

#include "kestravane/core/context.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"
#include "kestravane/core/toml_json.h"
#include "kestravane/engine/learn/learning_lock.h"
#include "kestravane/vault/active_vault.h"

namespace kestravane::engine::learn {

std::shared_ptr<vault::Vault> call_vault() {
  // What the context holds is returned as it is, even a null vault, without falling back to the
  // active one.
  if (const core::CallContext* call = core::bound_call(); call && call->vault) return *call->vault;
  return vault::get_active();
}

std::shared_ptr<vault::Vault> vault_for_write() {
  auto v = call_vault();
  if (!v) throw core::UserError(MSG_VAULT_REQUIRED);
  return v;
}

void delete_legacy_file(const std::filesystem::path& path, std::string_view what_it_holds) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (!ec || ec == std::errc::no_such_file_or_directory) return;
  std::cerr << "Kestravane: Die Klartext-Datei " << path.string() << " konnte nicht geloescht werden ("
            << ec.message() << "). " << what_it_holds << std::endl;
}

namespace {
bool record_empty(const core::Json& r) { return !r.is_object() || r.empty(); }
}  // namespace

core::Json move_legacy_file(const LegacyRecord& record, const core::Json& vault_record) {
  const auto& path = record.file;
  // The vault's record wins, so a file left behind by a failed deletion cannot overwrite words
  // learned since.
  if (!record_empty(vault_record)) {
    delete_legacy_file(path, record.what_it_holds);
    return vault_record;
  }
  core::Json parsed;
  try {
    auto bytes = core::read_file_if_exists(path);
    if (!bytes) return vault_record;
    parsed = core::toml_to_json(*bytes, path.string());
  } catch (const std::exception&) {
    return core::Json::object();
  }
  const std::optional<core::Json> converted = record.convert(parsed);
  if (!converted) {
    delete_legacy_file(path, record.what_it_holds);
    return core::Json::object();
  }
  try {
    record.save(*converted);
    // Until the vault confirms the record, the file may be the sole copy and has to stay.
    if (!record.kept(*converted)) return core::Json::object();
  } catch (const std::exception&) {
    return core::Json::object();
  }
  record.moved();
  delete_legacy_file(path, record.what_it_holds);
  return *converted;
}

core::Json record_for_write(const LegacyRecord& record) {
  core::Json stored = record.load();
  if (std::filesystem::exists(record.file)) stored = move_legacy_file(record, stored);
  return stored;
}

core::Json record_for_read(const LegacyRecord& record) {
  // The check before the lock spares readers the lock once the file is gone; record_for_write
  // checks again because another thread may have moved the file meanwhile.
  if (std::filesystem::exists(record.file)) {
    LearningLock lock(learning_mutex());
    return record_for_write(record);
  }
  return record.load();
}

}  // namespace kestravane::engine::learn

#include "kestravane/engine/learn/store_access.h"

#include <iostream>
#include <system_error>

#include "kestravane/core/errors.h"
#include "kestravane/vault/active_vault.h"

namespace kestravane::engine::learn {

std::shared_ptr<vault::Vault> vault_for_write() {
  auto v = vault::get_active();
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

}  // namespace kestravane::engine::learn

#include "kestravane/vault/vault_paths.h"

#include "kestravane/core/random.h"

namespace kestravane::vault {

namespace fs = std::filesystem;

VaultPaths::VaultPaths(const fs::path& vault_path) : vault(vault_path) {
  // The last extension counts from the last dot of the file name, if any.
  const std::string name = vault.filename().string();
  const auto dot = name.rfind('.');
  const std::string stem = (dot == std::string::npos || dot == 0) ? name : name.substr(0, dot);
  salt = vault.parent_path() / (stem + SALT_FILE_SUFFIX);
  meta = vault.parent_path() / (salt.filename().string() + ".meta");
  pending = vault.parent_path() / (salt.filename().string() + ".pending");
}

fs::path VaultPaths::backup(int generation) const {
  return vault.parent_path() / (vault.filename().string() + ".bak." + std::to_string(generation));
}

fs::path VaultPaths::temp_for(const fs::path& target) const {
  return target.parent_path() / (target.filename().string() + "." + core::random().token_hex(8) + ".tmp");
}

}  // namespace kestravane::vault

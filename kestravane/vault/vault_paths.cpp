/*
 * Derives the paths that belong to one vault from the vault file's name, and recognises those
 * names again when folders are swept. The constructor computes the fixed paths, and the other
 * builders add a suffix to them; only temporaries() reads the disk. The name checks take apart
 * exactly what the builders put together: is_temporary and is_case_temporary undo temp_for, and
 * is_case_file matches case_file and case_backup. A change to a suffix or to the digit count
 * therefore has to be made on both sides.
 */
#include "kestravane/vault/vault_paths.h"

#include <algorithm>

#include "kestravane/core/random.h"

namespace kestravane::vault {

namespace fs = std::filesystem;

VaultPaths::VaultPaths(const fs::path& vault_path) : vault(vault_path) {
  // The last extension counts from the last dot of the file name, if any.
  const std::string name = vault.filename().string();
  const auto dot = name.rfind('.');
  // "archive.v2.enc" gives "archive.v2". A name whose only dot comes first, such as ".enc", is
  // kept whole, so its salt file is ".enc.salt" and not just ".salt".
  const std::string stem = (dot == std::string::npos || dot == 0) ? name : name.substr(0, dot);
  salt = vault.parent_path() / (stem + SALT_FILE_SUFFIX);
  meta = vault.parent_path() / (salt.filename().string() + ".meta");
  pending = vault.parent_path() / (salt.filename().string() + ".pending");
  case_dir = vault.parent_path() / (stem + ".cases");
}

fs::path VaultPaths::backup(int generation) const {
  return vault.parent_path() / (vault.filename().string() + ".bak." + std::to_string(generation));
}

namespace {

constexpr std::size_t TEMP_HEX_DIGITS = 16;

// An empty string passes, so the callers fix the length before they ask.
bool is_lower_hex(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

fs::path VaultPaths::temp_for(const fs::path& target) const {
  // From the secure source directly: a test's seeded process source is not
  // consumed by file writes.
  return target.parent_path() /
         (target.filename().string() + "." + core::SecureRandom().token_hex(TEMP_HEX_DIGITS / 2) + ".tmp");
}

std::vector<fs::path> VaultPaths::files() const {
  std::vector<fs::path> out = {vault, salt, meta, pending};
  for (int g = 1; g <= _BACKUP_GENERATIONS; ++g) out.push_back(backup(g));
  return out;
}

fs::path VaultPaths::case_file(const std::string& name) const { return case_dir / (name + ".enc"); }

fs::path VaultPaths::case_backup(const fs::path& case_file, int generation) {
  return case_file.parent_path() / (case_file.filename().string() + ".bak." + std::to_string(generation));
}

bool VaultPaths::is_case_file(const std::string& file_name) {
  constexpr std::size_t hex = 32;
  // The shortest valid name has 36 characters, 32 digits plus ".enc"; the size test also keeps
  // substr within range.
  if (file_name.size() < hex + 4 || !is_lower_hex(std::string_view(file_name).substr(0, hex))) return false;
  const std::string rest = file_name.substr(hex);
  if (rest == ".enc") return true;
  for (int g = 1; g <= _BACKUP_GENERATIONS; ++g)
    if (rest == ".enc.bak." + std::to_string(g)) return true;
  return false;
}

bool VaultPaths::is_case_temporary(const std::string& file_name) {
  // The tail is 21 characters: "vault.enc.0123456789abcdef.tmp" without it is "vault.enc". Names
  // of 21 characters or fewer are refused, so the base is never empty.
  constexpr std::size_t tail = 1 + TEMP_HEX_DIGITS + 4;  // "." hex ".tmp"
  if (file_name.size() <= tail || !file_name.ends_with(".tmp")) return false;
  const std::string base = file_name.substr(0, file_name.size() - tail);
  const std::string_view middle = std::string_view(file_name).substr(base.size(), 1 + TEMP_HEX_DIGITS);
  return middle.front() == '.' && is_lower_hex(middle.substr(1)) && is_case_file(base);
}

bool VaultPaths::is_temporary(const std::string& file_name) const {
  constexpr std::size_t tail = 1 + TEMP_HEX_DIGITS + 4;  // "." hex ".tmp"
  if (file_name.size() <= tail || !file_name.ends_with(".tmp")) return false;
  const std::string base = file_name.substr(0, file_name.size() - tail);
  const std::string_view middle = std::string_view(file_name).substr(base.size(), 1 + TEMP_HEX_DIGITS);
  if (middle.front() != '.' || !is_lower_hex(middle.substr(1))) return false;
  // The base must equal one of this vault's own names, so temporaries of another vault in the same
  // folder do not match.
  for (const fs::path& f : files())
    if (f.filename().string() == base) return true;
  return false;
}

std::vector<fs::path> VaultPaths::temporaries() const {
  std::vector<fs::path> out;
  const fs::path dir = vault.parent_path().empty() ? fs::path(".") : vault.parent_path();
  // Errors end the loop instead of throwing, so a case folder that does not exist yet simply adds
  // nothing.
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Joined to the parent path and not to dir, so a vault given without a folder yields
    // "name.tmp" and not "./name.tmp".
    if (is_temporary(name)) out.push_back(vault.parent_path() / name);
  }
  for (fs::directory_iterator it(case_dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (is_case_temporary(name)) out.push_back(case_dir / name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace kestravane::vault

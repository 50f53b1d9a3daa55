// VaultPaths: the files that belong to one vault file on disk.
//
// For a vault file P: the salt file is P with its last extension replaced by
// ".salt" (vault.enc -> vault.salt), the iteration record is the salt file's
// name plus ".meta", the backups are P's name plus ".bak.1" (newest) to
// ".bak.3" (oldest). The pending-key file (salt file's name plus ".pending")
// exists only while a change of salt and iteration count is being installed;
// it lets an interrupted change be finished at the next open, and while a
// new vault is being created (its salt goes to the salt file only once the
// vault file exists).
//
// The bulky data of each case (document chunks, semantic index, document
// and party indexes) lies in its own encrypted file in the case-file folder
// beside the vault: P's stem plus ".cases" (vault.enc -> vault.cases/).
// A case file is named by a keyed hash of the case id ("<32 hex>.enc") and
// has the same three backup generations ("<name>.bak.1" .. ".bak.3").
//
// Every file of the vault is written under a temporary name first:
// "<file>.<16 lowercase hex digits>.tmp" beside it, for the vault file, a
// backup, the salt file, the iteration record and the pending-key file.
// is_temporary() knows exactly these names and no others, so a sweep never
// touches a file the vault did not write.
//
// Thread-safety: a plain value type.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestravane::vault {

inline constexpr const char* SALT_FILE_SUFFIX = ".salt";
inline constexpr int _BACKUP_GENERATIONS = 3;

struct VaultPaths {
  std::filesystem::path vault;
  std::filesystem::path salt;
  std::filesystem::path meta;
  std::filesystem::path pending;
  std::filesystem::path case_dir;

  explicit VaultPaths(const std::filesystem::path& vault_path);
  // generation 1..3
  std::filesystem::path backup(int generation) const;
  // A fresh temporary name in the vault's folder: "<name>.<random>.tmp".
  std::filesystem::path temp_for(const std::filesystem::path& target) const;

  // The vault file, salt file, iteration record, pending-key file and the
  // three backups, in this order.
  std::vector<std::filesystem::path> files() const;
  // True for a file name (no folder) that temp_for gives to one of files().
  bool is_temporary(const std::string& file_name) const;
  // The case file "<name>.enc" in the case-file folder, and its backups.
  std::filesystem::path case_file(const std::string& name) const;
  static std::filesystem::path case_backup(const std::filesystem::path& case_file, int generation);
  // True for the name (no folder) of a case file or one of its backups, and
  // for a temporary name of one of them.
  static bool is_case_file(const std::string& file_name);
  static bool is_case_temporary(const std::string& file_name);
  // The temporary files of this vault present in its folder and in its
  // case-file folder, sorted.
  std::vector<std::filesystem::path> temporaries() const;
};

}  // namespace kestravane::vault

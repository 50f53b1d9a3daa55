// Leftovers of interrupted vault writes, and their removal.
//
// A write of a vault file (the vault, a backup, the salt, the iteration
// record, the pending key) goes through a temporary name beside the file
// (VaultPaths::temp_for). A process killed at the wrong moment can leave
// such a file behind, and it can hold a complete vault token: data of a
// case deleted since would stay readable with the password. The sweep
// removes exactly these names (VaultPaths::is_temporary) and nothing else;
// it runs when the backend starts, at every unlock and as part of a case
// deletion, whose certificate accounts for what it removed.
//
// Writes in flight in this process register their temporary name
// (LiveTemporary) and are passed over, so a sweep at an unlock never takes
// the file of a save that another request is finishing.
//
// Thread-safety: all functions are safe from any thread.
#pragma once

#include <filesystem>
#include <vector>

namespace kestravane::vault {

struct StaleSweep {
  std::vector<std::filesystem::path> removed;  // removed now
  std::vector<std::filesystem::path> failed;   // present and not removable
  bool clean() const { return failed.empty(); }
};

// Removes the temporary files of the vault at `vault_path`. Never throws.
StaleSweep remove_stale_files(const std::filesystem::path& vault_path);

// Marks a temporary name as being written by this process for the
// lifetime of the object.
class LiveTemporary {
 public:
  LiveTemporary() = default;
  LiveTemporary(const LiveTemporary&) = delete;
  LiveTemporary& operator=(const LiveTemporary&) = delete;
  ~LiveTemporary();
  // Registers one more name (a write may draw a fresh name when one is taken).
  void add(const std::filesystem::path& path);

 private:
  std::vector<std::filesystem::path> paths_;
};

}  // namespace kestravane::vault

/*
 * Deletes leftover temporary files of a vault but spares names held in a process-wide,
 * mutex-guarded set. LiveTemporary enters names there and its destructor takes them out; the sweep
 * consults the set before each unlink.
 */
#include "kestravane/vault/stale_files.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>

#include "kestravane/vault/vault_paths.h"

namespace kestravane::vault {

namespace fs = std::filesystem;

namespace {

std::mutex& live_mu() {
  static std::mutex mu;
  return mu;
}

std::multiset<fs::path>& live() {
  static std::multiset<fs::path> names;
  return names;
}

// Purely textual: "a/./b" and "a/b" become one key, but symbolic links are not resolved.
fs::path key_of(const fs::path& p) { return p.lexically_normal(); }

bool is_live(const fs::path& p) {
  std::lock_guard<std::mutex> g(live_mu());
  return live().count(key_of(p)) > 0;
}

}  // namespace

LiveTemporary::~LiveTemporary() {
  std::lock_guard<std::mutex> g(live_mu());
  for (const fs::path& p : paths_) {
    auto it = live().find(key_of(p));
    // Erasing by iterator drops one entry; erasing by key would also end another object's
    // registration of the same name.
    if (it != live().end()) live().erase(it);
  }
}

void LiveTemporary::add(const fs::path& path) {
  std::lock_guard<std::mutex> g(live_mu());
  live().insert(key_of(path));
  paths_.push_back(path);
}

StaleSweep remove_stale_files(const fs::path& vault_path) {
  StaleSweep sweep;
  try {
    const VaultPaths paths(vault_path);
    for (const fs::path& p : paths.temporaries()) {
      if (is_live(p)) continue;
      // unlink removes a symbolic link itself, never its target.
      if (::unlink(p.c_str()) == 0) {
        sweep.removed.push_back(p);
      } else if (errno != ENOENT) {
        // A file that has already vanished (ENOENT) goes into neither list.
        sweep.failed.push_back(p);
      }
    }
  } catch (...) {
    // Listing the folder failed: nothing removed, nothing known.
  }
  return sweep;
}

}  // namespace kestravane::vault

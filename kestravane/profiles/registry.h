// The profile registry: every profession profile by name — the eight
// built-ins, then the user's own profiles from the `profiles` folder of the
// data directory.
//
// Rebuild (reload): the built-ins with their orders 0..7; then each `.toml`
// file directly in the folder, sorted by file name (position i counting every
// file, skipped ones too). A user file gives a profile named by its `name`
// key (else the file name without `.toml`), trimmed; a file that does not
// parse, whose name is empty, or whose name is already taken (built-ins and
// earlier files win) is skipped without a message. Its groups are the listed
// `pattern_groups` that are known (group_tables()), in their order, or
// ["standard"] when none remains; `label` defaults to the name,
// `system_prompt` to empty; order 100 + i, source "toml". User profiles have
// no English or Turkish prompts and no Turkish label.
//
// The process-wide registry is built on first use from config::profiles_dir()
// and rebuilt by reload() (the backend does so once at start, after the
// engine installed the group tables); new or changed files take effect at
// the next start.
//
// Thread-safety: readers share a lock with each other; register_profile and
// reload take it exclusively. Profiles are handed out as shared pointers to
// immutable values, so a reader keeps a consistent profile across a reload.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/profiles/profile.h"

namespace kestravane::profiles {

using ProfilePtr = std::shared_ptr<const Profile>;

class ProfileRegistry {
 public:
  ProfileRegistry() = default;
  ProfileRegistry(const ProfileRegistry&) = delete;
  ProfileRegistry& operator=(const ProfileRegistry&) = delete;

  // The profile of that exact name, or null.
  ProfilePtr get(std::string_view name) const;
  // Every profile sorted by order, then name.
  std::vector<ProfilePtr> all() const;
  std::vector<std::string> names() const;
  // Stores the profile under its name, replacing one of the same name.
  void register_profile(Profile profile);
  // Empties the registry and rebuilds it from the built-ins and the user
  // files in `profile_dir` (a missing folder adds none). Throws when the
  // built-ins cannot be built, or when a user file lists groups before the
  // group tables are installed.
  void reload(const std::filesystem::path& profile_dir);

 private:
  mutable std::shared_mutex mu_;
  std::map<std::string, ProfilePtr, std::less<>> by_name_;
};

// The process-wide registry, built from config::profiles_dir() on first use.
ProfileRegistry& registry();
// Rebuilds the process-wide registry from config::profiles_dir().
void reload();

// Shorthands for the process-wide registry.
ProfilePtr get(std::string_view name);
std::vector<ProfilePtr> all();
std::vector<std::string> names();

// Reads one user profile file; nullopt when it does not parse. `order` is
// 100 + the file's position. The name is not checked against the registry.
std::optional<Profile> read_user_profile(const std::filesystem::path& file, int order);

}  // namespace kestravane::profiles

/*
 * Loads the built-in profiles and the user's TOML files into one map by name and answers lookups
 * from it. A reload lists the files, parses each with read_user_profile, filters its groups
 * through known_groups_of and swaps in the finished map. The map is the one shared state; the lock
 * covers access to it, not file reading or sorting. The free functions at the end forward to one
 * process-wide instance that fills itself on first use.
 */
#include "kestravane/profiles/registry.h"

#include "kestravane/core/toml.h"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "kestravane/config/paths.h"
#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"
#include "kestravane/profiles/builtin_profiles.h"
#include "kestravane/profiles/group_tables.h"

namespace kestravane::profiles {

namespace fs = std::filesystem;

namespace {

// The `.toml` files directly in the folder, sorted by file name.
std::vector<fs::path> user_files(const fs::path& dir) {
  std::vector<fs::path> files;
  // The error_code overloads keep an unreadable folder from throwing. If a step of the iteration
  // fails, the loop ends and the files found so far are used.
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    // The extension is compared exactly, so "a.TOML" is left out, and so is a file named just
    // ".toml", which has no extension.
    if (p.extension() == ".toml" && it->is_regular_file(ec)) files.push_back(p);
  }
  // Directory order is unspecified, but the position decides both the sort order and which of two
  // equal names wins. The comparison goes by bytes: "B.toml" comes before "a.toml".
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
  return files;
}

// A TOML value as text, the way a loosely typed reader would print it.
std::string as_text(const toml::node& node) {
  if (auto s = node.value_exact<std::string>()) return *s;
  if (auto i = node.value_exact<int64_t>()) return std::to_string(*i);
  if (auto b = node.value_exact<bool>()) return *b ? "True" : "False";
  // Floats, dates, arrays and tables become empty text. A file with `name = 1.5` therefore has an
  // empty name and is skipped by reload, while `name = 42` gives "42".
  return std::string();
}

std::vector<std::string> known_groups_of(const std::vector<std::string>& listed) {
  const auto tables = group_tables();
  std::vector<std::string> kept;
  for (const std::string& g : listed)
    if (tables->known_groups.count(g)) kept.push_back(g);
  // The fallback keeps a profile from ending up without groups, for example when its list is empty
  // or holds only unknown names.
  if (kept.empty()) kept.push_back("standard");
  return kept;
}

}  // namespace

std::optional<Profile> read_user_profile(const fs::path& file, int order) {
  toml::table root;
  // Reading and parsing failures both end in nullopt, so one bad file can't stop the loading of
  // the others. A file deleted after the folder was listed takes the same way out.
  try {
    auto bytes = core::read_file_if_exists(file);
    if (!bytes) return std::nullopt;
    root = toml::parse(*bytes, file.string());
  } catch (const std::exception&) {
    return std::nullopt;
  }
  Profile p;
  const toml::node* name = root.get("name");
  p.name = core::strip(name ? as_text(*name) : file.stem().string());
  const toml::node* label = root.get("label");
  p.label = label ? as_text(*label) : p.name;
  std::vector<std::string> listed;
  // A missing key or a value that isn't an array gives "standard". An array without strings gives
  // an empty list, and unknown names stay in; reload settles both through known_groups_of, so
  // direct callers get the raw list.
  if (const toml::array* groups = root["pattern_groups"].as_array()) {
    for (const auto& g : *groups)
      if (auto s = g.value_exact<std::string>()) listed.push_back(*s);
  } else {
    listed.push_back("standard");
  }
  p.pattern_groups = std::move(listed);
  const toml::node* prompt = root.get("system_prompt");
  p.system_prompt = prompt ? as_text(*prompt) : std::string();
  p.order = order;
  p.source = "toml";
  return p;
}

ProfilePtr ProfileRegistry::get(std::string_view name) const {
  std::shared_lock lock(mu_);
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

std::vector<ProfilePtr> ProfileRegistry::all() const {
  std::vector<ProfilePtr> out;
  {
    std::shared_lock lock(mu_);
    for (const auto& [_, p] : by_name_) out.push_back(p);
  }
  // Names are unique in the map, so the order is total. It runs on copied pointers after the lock
  // is released, which keeps writers from waiting for the sort.
  std::stable_sort(out.begin(), out.end(), [](const ProfilePtr& a, const ProfilePtr& b) {
    return a->order != b->order ? a->order < b->order : a->name < b->name;
  });
  return out;
}

std::vector<std::string> ProfileRegistry::names() const {
  std::vector<std::string> out;
  for (const ProfilePtr& p : all()) out.push_back(p->name);
  return out;
}

void ProfileRegistry::register_profile(Profile profile) {
  auto p = std::make_shared<const Profile>(std::move(profile));
  const std::string name = p->name;
  std::unique_lock lock(mu_);
  by_name_[name] = std::move(p);
}

// Builds the new map without the lock, so readers keep the old profiles meanwhile and an exception
// leaves the registry as it was. Entries added through register_profile are gone afterwards.
void ProfileRegistry::reload(const fs::path& profile_dir) {
  std::map<std::string, ProfilePtr, std::less<>> fresh;
  for (const Profile& p : builtin_profiles()) fresh[p.name] = std::make_shared<const Profile>(p);
  const std::vector<fs::path> files = user_files(profile_dir);
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The index counts skipped files too: if a.toml is broken, b.toml still gets order 101.
    std::optional<Profile> p = read_user_profile(files[i], 100 + static_cast<int>(i));
    if (!p || p->name.empty() || fresh.count(p->name)) continue;
    p->pattern_groups = known_groups_of(p->pattern_groups);
    // The key is copied first because the profile is moved from in the next statement, and the
    // right side of an assignment is evaluated before the left.
    const std::string name = p->name;
    fresh[name] = std::make_shared<const Profile>(std::move(*p));
  }
  std::unique_lock lock(mu_);
  by_name_ = std::move(fresh);
}

ProfileRegistry& registry() {
  static ProfileRegistry instance;
  static std::once_flag built;
  // If this first load throws, the flag stays unset and the next call tries again.
  std::call_once(built, [] { instance.reload(config::profiles_dir()); });
  return instance;
}

void reload() { registry().reload(config::profiles_dir()); }

ProfilePtr get(std::string_view name) { return registry().get(name); }
std::vector<ProfilePtr> all() { return registry().all(); }
std::vector<std::string> names() { return registry().names(); }

}  // namespace kestravane::profiles

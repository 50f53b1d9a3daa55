/*
 * Loads case-type files folder by folder into a map and publishes that map as a shared, unchanging
 * snapshot. Lookups take the current snapshot under the mutex and then work on it without the
 * lock, so a reload in between does not disturb them. The first lookup triggers the load if
 * nothing has been installed yet.
 */
#include "kestravane/case/blueprint/blueprint_registry.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include "kestravane/case/blueprint/blueprint_errors.h"
#include "kestravane/case/blueprint/blueprint_loader.h"
#include "kestravane/config/paths.h"
#include "kestravane/core/data_files.h"
#include "kestravane/core/unicode.h"

namespace kestravane::cases {
namespace {

namespace fs = std::filesystem;

struct Pending {
  fs::path path;
  std::optional<core::Json> file;  // parsed on the first pass that reaches it
};

std::mutex g_mu;  // guards g_registry (the pointer only)
std::shared_ptr<const BlueprintMap> g_registry;

// The lock is released before reload() because install_registry takes the same non-recursive mutex
// and would otherwise deadlock. Two first callers may both load; the later installation stays.
std::shared_ptr<const BlueprintMap> snapshot() {
  {
    std::lock_guard<std::mutex> guard(g_mu);
    if (g_registry) return g_registry;
  }
  reload();
  std::lock_guard<std::mutex> guard(g_mu);
  return g_registry;
}

std::string parent_name(const core::Json& file) {
  auto it = file.find("extends");
  if (it == file.end() || !it->is_string()) return "";
  return core::strip(it->get<std::string>());
}

}  // namespace

void load_folder(const fs::path& dir, const std::string& source, BlueprintMap& registry) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return;
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".toml") paths.push_back(entry.path());
  // Directory order is unspecified; sorting makes it repeatable which of two files with the same
  // name wins.
  std::sort(paths.begin(), paths.end());

  std::vector<Pending> pending;
  for (const auto& p : paths) pending.push_back({p, std::nullopt});
  // With a extending c, b a root and c extending b, the first pass sets a aside and registers b
  // and c, and the second registers a.
  while (!pending.empty()) {
    std::vector<Pending> waiting;
    bool registered = false;
    for (auto& item : pending) {
      if (!item.file) item.file = read_blueprint_file(item.path);
      const std::string parent = parent_name(*item.file);
      auto found = parent.empty() ? registry.end() : registry.find(parent);
      if (!parent.empty() && found == registry.end()) {
        waiting.push_back(std::move(item));
        continue;
      }
      auto bp = std::make_shared<Blueprint>(build_blueprint(*item.file, item.path.stem().string(),
                                                            parent.empty() ? nullptr : found->second.get(), source));
      // Replaces an entry of the same name. A user file may therefore extend the built-in type it
      // replaces, while types already built on the old entry keep what they copied.
      registry[bp->name] = std::move(bp);
      registered = true;
    }
    // A pass that registers nothing can never resolve the rest: a parent is missing or the files
    // extend each other in a circle. Without this the loop would not end.
    if (!registered && !waiting.empty()) {
      std::vector<std::string> names;
      for (const auto& w : waiting) names.push_back(w.path.filename().string());
      throw BlueprintError("Blueprint-Vererbung nicht aufloesbar (fehlendes extends): " + core::join(", ", names));
    }
    pending = std::move(waiting);
  }
}

BlueprintMap load_registry(const fs::path& builtin_dir, const fs::path& user_dir) {
  BlueprintMap registry;
  load_folder(builtin_dir, "builtin", registry);
  try {
    load_folder(user_dir, "toml", registry);
  } catch (const BlueprintError&) {
    // The user's folder stops at its first bad file; the shipped case types
    // and the user's earlier files stay.
  }
  return registry;
}

fs::path builtin_blueprints_dir() { return core::data_file("case", "blueprints"); }

// The new registry is complete before it is installed, so an exception while loading leaves the
// previous one in place.
void reload() { install_registry(load_registry(builtin_blueprints_dir(), config::blueprints_dir())); }

void install_registry(BlueprintMap registry) {
  auto next = std::make_shared<const BlueprintMap>(std::move(registry));
  std::lock_guard<std::mutex> guard(g_mu);
  g_registry = std::move(next);
}

// The returned pointer shares ownership, so the case type stays valid for its holder after a
// reload.
BlueprintPtr get(const std::string& name) {
  auto registry = snapshot();
  auto it = registry->find(name);
  return it == registry->end() ? nullptr : it->second;
}

std::vector<BlueprintPtr> all() {
  auto registry = snapshot();
  std::vector<BlueprintPtr> out;
  for (const auto& [_, bp] : *registry) out.push_back(bp);
  return out;
}

std::vector<BlueprintPtr> selectable() {
  std::vector<BlueprintPtr> out;
  for (auto& bp : all())
    if (!bp->abstract) out.push_back(bp);
  return out;
}

}  // namespace kestravane::cases

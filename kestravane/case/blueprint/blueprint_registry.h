// The registry of case types: the built-in files that ship beside the case
// code and the user's files in the data directory's `blueprints` folder.
//
// Each folder's `*.toml` files (no subfolders) are read in path order, in
// passes: a file whose parent is not registered yet waits for the next pass,
// so a parent may sort after its child or come from the built-in folder. A
// user file replaces a built-in case type of the same name.
//
// Failure: any error in the built-in folder propagates (the backend does not
// start without its case types); a BlueprintError in the user folder stops
// reading that folder silently, keeping what it registered before.
//
// Thread-safety: the registry is one immutable snapshot behind a pointer;
// reload() builds a new one and swaps it in. Readers never see a half-built
// registry. It is filled at backend start (reload) or on first use.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kestravane/case/blueprint/blueprint.h"

namespace kestravane::cases {

using BlueprintMap = std::map<std::string, BlueprintPtr>;

// Reads both folders into a new registry (a missing folder is skipped).
BlueprintMap load_registry(const std::filesystem::path& builtin_dir, const std::filesystem::path& user_dir);

// Adds one folder's case types to `registry` (the step load_registry takes
// per folder; errors propagate).
void load_folder(const std::filesystem::path& dir, const std::string& source, BlueprintMap& registry);

// The shipped case types: kestravane/case/data/blueprints.
std::filesystem::path builtin_blueprints_dir();

// Replaces the process registry with the built-in folder and the user's
// `blueprints` folder of the data directory. Built-in errors propagate.
void reload();
// Installs a registry (tests; start-up uses reload()).
void install_registry(BlueprintMap registry);

// The case type of that name, or nullptr.
BlueprintPtr get(const std::string& name);
// All case types sorted by name; selectable(): those that are not abstract.
std::vector<BlueprintPtr> all();
std::vector<BlueprintPtr> selectable();

}  // namespace kestravane::cases

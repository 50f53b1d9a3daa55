/*
 * Composes the paths of the data directory from config_dir(), which asks the environment anew at
 * every call, so no path is cached here. home_dir() is the base when no override is set, and also
 * for the export folder. The path functions only build names; creating folders and setting their
 * mode is left to the two functions at the end.
 */
#include "kestravane/config/paths.h"

#include <pwd.h>
#include <unistd.h>

#include "kestravane/core/env.h"
#include "kestravane/core/files.h"

namespace kestravane::config {

fs::path home_dir() {
  // An empty HOME counts as unset. Without a usable password entry the result is ".", the current
  // directory.
  if (auto home = core::getenv("HOME"); home && !home->empty()) return fs::path(*home);
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return fs::path(pw->pw_dir);
  return fs::path(".");
}

fs::path config_dir() {
  if (auto dir = core::getenv("KESTRAVANE_CONFIG_DIR"); dir && !dir->empty()) return fs::path(*dir);
  return home_dir() / ".kestravane";
}

fs::path config_file() { return config_dir() / "config.toml"; }
fs::path config_backup_file() { return config_dir() / "config.toml.bak"; }
fs::path config_temp_file() { return config_dir() / "config.toml.tmp"; }
fs::path config_unreadable_file() { return config_dir() / "config.toml.unreadable"; }

fs::path runtime_dir() { return config_dir() / "runtime"; }
fs::path branding_dir() { return config_dir() / "branding"; }
fs::path blueprints_dir() { return config_dir() / "blueprints"; }
fs::path profiles_dir() { return config_dir() / "profiles"; }
fs::path skills_dir() { return config_dir() / "skills"; }
fs::path templates_dir() { return config_dir() / "templates"; }
fs::path bundles_dir() { return config_dir() / "bundles"; }
fs::path keys_dir() { return config_dir() / "keys"; }

fs::path vault_path() { return config_dir() / "vault.enc"; }
fs::path audit_log_path() { return config_dir() / "audit.log.jsonl"; }
fs::path incidents_log_path() { return config_dir() / "incidents.log.jsonl"; }
fs::path runtime_file() { return runtime_dir() / "server.json"; }

fs::path default_output_dir() { return home_dir() / "Kestravane-Dokumente"; }

bool make_data_dir_private() noexcept {
  try {
    // A failure becomes false, since an exception leaving a noexcept function would end the
    // process.
    core::ensure_dir(config_dir(), core::MODE_PRIVATE_DIR);
    return true;
  } catch (...) {
    return false;
  }
}

void ensure_data_dir() {
  // The data directory comes first because the others lie inside it; an exception at one folder
  // leaves the later ones untouched.
  core::ensure_dir(config_dir(), core::MODE_PRIVATE_DIR);
  for (const fs::path& dir : {runtime_dir(), branding_dir(), blueprints_dir(), profiles_dir(), skills_dir(),
                              templates_dir(), bundles_dir(), keys_dir()}) {
    core::ensure_dir(dir, core::MODE_PRIVATE_DIR);
  }
}

}  // namespace kestravane::config

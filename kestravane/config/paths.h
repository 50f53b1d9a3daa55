// The data directory and the fixed paths inside it.
//
// Every persistent file of the backend lies in one folder: the value of
// KESTRAVANE_CONFIG_DIR when it is set and non-empty, else ".kestravane" in
// the user's home folder. The environment is read through core::getenv, so
// tests point the data directory at a scratch folder with a MapEnvironment;
// production reads the real environment, which does not change while the
// backend runs, so the folder is in effect fixed at start.
//
// Thread-safety: all functions are safe to call from any thread; they only
// read the (thread-safe) environment slot and the file system.
#pragma once

#include <filesystem>

namespace kestravane::config {

namespace fs = std::filesystem;

// The user's home folder: HOME, else the password database entry.
fs::path home_dir();

// The data directory (CONFIG_DIR).
fs::path config_dir();
// config.toml, its backup and the temporary file of a write.
fs::path config_file();
fs::path config_backup_file();
fs::path config_temp_file();
// Where an unparsable config.toml is kept before defaults are used.
fs::path config_unreadable_file();

// Folders of the data directory.
fs::path runtime_dir();     // the backend's runtime file (mode 0700)
fs::path branding_dir();    // letterhead logos
fs::path blueprints_dir();  // user case blueprints
fs::path profiles_dir();    // user profession profiles (*.toml)
fs::path skills_dir();      // user skills and guides
fs::path templates_dir();   // user document templates
fs::path bundles_dir();     // downloaded data bundles
fs::path keys_dir();        // bundle publisher's signing keys (kept by a factory reset)

// Files of the data directory.
fs::path vault_path();          // default vault file: vault.enc
fs::path audit_log_path();      // audit.log.jsonl
fs::path incidents_log_path();  // incidents.log.jsonl
fs::path runtime_file();        // runtime/server.json

// Default export folder: "Kestravane-Dokumente" in the home folder (outside
// the data directory).
fs::path default_output_dir();

// Creates the data directory (0700) and every folder of it: runtime (0700),
// branding, blueprints, profiles, skills, templates, bundles and keys (0700
// as well: they hold the user's own material). Existing folders get their
// mode set again. Throws core::FileError / core::DiskFullError.
void ensure_data_dir();

// At the start of the backend: creates the data directory 0700, or sets an
// existing one to 0700 (a folder made earlier under the umask, or by hand),
// so it is private before anything is written into it. Never throws; false
// when the folder could not be made private.
bool make_data_dir_private() noexcept;

}  // namespace kestravane::config

/*
 * Turns the reset options, the environment and the current folder contents into one ordered list
 * of targets, and touches nothing on disk. plan_reset adds the rows with fixed names first, then
 * what it finds by listing folders, and last the optional output folder. The sweep near its end
 * depends on the rows added before it: their names tell it which data directory entries are
 * already planned. preview_reset renders the same list as JSON and adds the export files and the
 * notes.
 */
#include "kestravane/reset/reset_plan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "kestravane/config/paths.h"
#include "kestravane/core/env.h"
#include "kestravane/export/export_ledger.h"
#include "kestravane/export/export_paths.h"
#include "kestravane/vault/vault_paths.h"

namespace kestravane::reset {
namespace {

constexpr std::string_view NAME_OVERRIDES = "name_overrides.toml";
constexpr std::string_view CUSTOM_PATTERNS = "custom_patterns.toml";
constexpr std::string_view UNREADABLE_CONFIG = "config.toml.unreadable";
constexpr std::string_view MIGRATION_SUFFIX = " (Migrationskopie)";

// The data directory's named files and folders after the vault (rows of the plan).
struct Named {
  std::string_view name;
  std::string_view label;
};
// The array size must equal the number of rows. A larger size would compile and leave a row with
// an empty name, and data / "" is the data directory itself.
constexpr std::array<Named, 12> NAMED = {{
    {"config.toml", "Konfiguration inkl. Briefkopf-Firmendaten"},
    {"config.toml.bak", "Konfiguration, Sicherungskopie (Briefkopf-Firmendaten)"},
    {"config.toml.tmp", "Konfiguration, unfertige Schreibdatei"},
    {"audit.log.jsonl", "Audit-Log"},
    {"incidents.log.jsonl", "Störungsliste"},
    {"runtime", "Laufzeitdateien (server.json)"},
    {"bundles", "Bundle-Cache"},
    {"branding", "Briefkopf-Dateien (Logo)"},
    {"skills", "Selbst installierte Skills"},
    {"templates", "Eigene Vorlagen"},
    {"blueprints", "Eigene Akten-Blueprints"},
    {"profiles", "Eigene Profile"},
}};

// substr cuts the length to what is there, so a string shorter than the prefix simply compares
// unequal.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
// The size test has to come first: with a longer suffix the subtraction would wrap around and
// substr would throw.
bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The names in a folder, sorted; none when it cannot be listed.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return names;
  // Uses the error_code forms, so a folder that fails midway yields the names read up to then
  // instead of an exception.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  // Directory order is unspecified; sorting gives the preview and the run the same row order.
  std::sort(names.begin(), names.end());
  return names;
}

// The files one vault writes beside itself (vault, salt, record, pending key, backups).
std::vector<std::string> vault_family(const fs::path& vault_file) {
  const vault::VaultPaths vp(vault_file);
  std::vector<std::string> names = {vp.vault.filename().string(), vp.salt.filename().string(),
                                    vp.meta.filename().string(), vp.pending.filename().string()};
  // The generations 1 to 3 match the backup loop in plan_reset; change both together.
  for (int g = 1; g <= 3; ++g) names.push_back(vp.backup(g).filename().string());
  names.push_back(vp.case_dir.filename().string());
  return names;
}

// An entry of the data directory that the product writes there besides the
// named rows: the kept unreadable configuration, the files of a vault, the
// vault writer's temporary files ("<file>.<random>.tmp") and the leftovers
// of an interrupted atomic write ("." + file + ".tmp-" + hex digits).
bool is_product_entry(const std::string& name, const std::set<std::string>& known_files) {
  if (known_files.count(name)) return true;
  for (const auto& file : known_files) {
    const std::string dotted = file + ".";
    // The length test stops the two dots from being the same character. For "vault.enc", the name
    // "vault.enc.tmp" has 13 characters and needs 10 + 4, so it is no match, while
    // "vault.enc.x.tmp" with 15 is one.
    if (starts_with(name, dotted) && ends_with(name, ".tmp") && name.size() >= dotted.size() + 4) return true;
    const std::string leftover = "." + file + ".tmp-";
    // The test for a longer name is needed because all_of is true for an empty range. For
    // "config.toml", ".config.toml.tmp-1a2f" matches; ".config.toml.tmp-" and
    // ".config.toml.tmp-1A" do not.
    if (starts_with(name, leftover) && name.size() > leftover.size() &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(leftover.size()), name.end(),
                    [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
      return true;
  }
  return false;
}

// A print staging folder of this user's product: a real folder (not a
// symbolic link) owned by the effective user.
bool is_own_staging_folder(const fs::path& path) {
  // lstat looks at the entry itself, so a link to a folder fails the S_ISDIR test, and an entry
  // that has vanished counts as not ours.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// Compares resolved paths, so two spellings of one folder count as equal.
bool same_place(const fs::path& a, const fs::path& b) { return exports::real_path(a) == exports::real_path(b); }

}  // namespace

fs::path config_dir() { return config::config_dir(); }

fs::path temp_folder() {
  // The value is not checked here; names_in returns no names if it is not a folder.
  if (auto dir = core::getenv("TMPDIR"); dir && !dir->empty()) return fs::path(*dir);
  std::error_code ec;
  const fs::path system = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : system;
}

// Rows with fixed names are added whether or not they exist, and delete_target later reports the
// absent ones as missing. Rows found by listing reflect the moment of the call, so two calls can
// differ if the folders change in between.
std::vector<ResetTarget> plan_reset(const PlanOptions& options) {
  const fs::path data = config_dir();
  const fs::path vault = options.vault_file && !options.vault_file->empty() ? *options.vault_file : data / "vault.enc";
  const vault::VaultPaths vp(vault);
  // The vault may lie outside the data directory, so its rows are also allowed in its own folder.
  // All other data rows are confined to the data directory.
  const std::vector<fs::path> vault_roots = {data, vault.parent_path()};
  const std::vector<fs::path> data_roots = {data};
  const std::string app(STAGE_APP);

  std::vector<ResetTarget> plan;
  // Each row gets stage "app" and its own copy of the roots. An empty keep_reason means the row is
  // to be deleted.
  auto add = [&](std::string key, std::string label, fs::path path, const std::vector<fs::path>& roots,
                 std::string keep_reason = {}) {
    plan.push_back({std::move(key), std::move(label), std::move(path), app, roots, std::move(keep_reason)});
  };

  add("vault", "Vault (verschlüsselte Falldaten)", vault, vault_roots);
  add("vault_salt", "Vault-Salt", vp.salt, vault_roots);
  add("vault_salt_meta", "Vault-Salt-Metadaten (Iterationszahl)", vp.meta, vault_roots);
  for (int g = 1; g <= 3; ++g)
    add("vault_bak_" + std::to_string(g), "Vault-Sicherung Generation " + std::to_string(g), vp.backup(g), vault_roots);
  add("vault_cases", "Vault-Falldateien (verschlüsselte Dokumente und Suchindizes der Fälle)", vp.case_dir, vault_roots);
  const std::string vault_dotted = vault.filename().string() + ".";
  for (const auto& name : names_in(vault.parent_path()))
    if (starts_with(name, vault_dotted) && ends_with(name, ".tmp") && name.size() >= vault_dotted.size() + 4)
      add("vault_tmp_" + name, "Abgebrochener Vault-Schreibvorgang", vault.parent_path() / name, vault_roots);

  // Listed once and used for both the migration copies and the sweep, so both work on the same
  // snapshot.
  const std::vector<std::string> data_names = names_in(data);
  for (auto [file, label] : {std::pair{NAME_OVERRIDES, std::string_view("Gelernte Namen und Titel")},
                             std::pair{CUSTOM_PATTERNS, std::string_view("Eigene Kürzel")}}) {
    add(std::string(file), std::string(label), data / file, data_roots);
    // Copies carry a suffix after ".bak-", and the full name goes into the key to keep it unique.
    const std::string copy_prefix = std::string(file) + ".bak-";
    for (const auto& name : data_names)
      if (starts_with(name, copy_prefix))
        add(std::string(file) + ":" + name, std::string(label) + std::string(MIGRATION_SUFFIX), data / name, data_roots);
  }
  for (const auto& [name, label] : NAMED) add(std::string(name), std::string(label), data / name, data_roots);

  const fs::path temp = temp_folder();
  for (const auto& name : names_in(temp)) {
    const fs::path staging = temp / name;
    // The folder itself is the deletion root: the temporary folder is
    // often too close to the file-system root to count as one.
    if (starts_with(name, PRINT_TEMP_PREFIX) && is_own_staging_folder(staging))
      add("print_temp:" + name, "Druck-Zwischenordner (unanonymisiertes PDF)", staging, {staging});
  }

  std::error_code ec;
  if (fs::is_directory(data, ec)) {
    // named holds the entries that already have a row and must not get a second one; known_files
    // holds the names whose temporary files and leftovers count as the product's.
    std::set<std::string> named;
    std::set<std::string> known_files;
    for (const auto& t : plan) {
      // Rows located elsewhere must not hide an entry of the same name here. With the vault at
      // /other/vault.enc, a vault.enc in the data directory stays out of named and gets its own
      // sweep row.
      if (starts_with(t.key, "print_temp:") || !same_place(t.path.parent_path(), data)) continue;
      named.insert(t.path.filename().string());
    }
    for (const auto& n : named) known_files.insert(n);
    // The default vault's names are known even when the options point to another vault file, so
    // its files in the data directory are still swept.
    for (const auto& n : vault_family(data / "vault.enc")) known_files.insert(n);
    if (same_place(vault.parent_path(), data))
      for (const auto& n : vault_family(vault)) known_files.insert(n);
    known_files.insert(std::string(UNREADABLE_CONFIG));
    for (const auto& name : data_names) {
      if (named.count(name)) continue;
      // The keep list is asked before is_product_entry, so a listed name is kept even if it would
      // also match a product pattern.
      const auto keep = std::find_if(SWEEP_KEEP.begin(), SWEEP_KEEP.end(), [&](const KeepEntry& k) { return k.name == name; });
      if (keep != SWEEP_KEEP.end())
        add("keep:" + name, std::string(keep->reason) + " (" + name + ") — bleibt erhalten", data / name, data_roots,
            std::string(KEEP_DETAIL));
      else if (is_product_entry(name, known_files))
        add("sweep:" + name, "Weitere App-Datei (" + name + ")", data / name, data_roots);
      else
        add("keep:" + name, std::string(FOREIGN_REASON) + " (" + name + ") — bleibt erhalten", data / name, data_roots,
            std::string(FOREIGN_DETAIL));
    }
  }

  // One row stands for the whole output folder. Its key "exports" makes delete_target remove the
  // product's files one by one instead of the folder.
  if (options.include_exports && options.output_dir && !options.output_dir->empty())
    plan.push_back({"exports", "Ausgabeordner mit allen Exporten", *options.output_dir, std::string(STAGE_EXPORTS),
                    {*options.output_dir}, {}});
  return plan;
}

std::vector<std::string> list_export_files(const std::optional<fs::path>& output_dir, std::size_t limit) {
  if (!output_dir || output_dir->empty()) return {};
  return exports::product_files(*output_dir, limit);
}

std::vector<std::string> static_notes() {
  return {
      "Eine beim Kundenimport verwendete CSV-Datei bleibt an ihrem Originalpfad liegen. Sie gehört Ihnen und liegt "
      "außerhalb der Kestravane-Ordner — Kestravane fasst sie nicht an.",
      "Time-Machine- und andere Systemsicherungen können ältere Stände enthalten. Kestravane hat darauf keinen "
      "Zugriff.",
      "Bereits in den Papierkorb verschobene Dateien bleiben dort, bis der Papierkorb geleert wird.",
  };
}

core::Json preview_reset(const PlanOptions& options) {
  core::Json places = core::Json::array();
  for (const auto& t : plan_reset(options)) {
    std::error_code ec;
    core::Json p = core::Json::object();
    p["key"] = t.key;
    p["label"] = t.label;
    p["path"] = t.path.string();
    p["stage"] = t.stage;
    // Looks at the link itself, so a dangling symbolic link counts as existing, as it does in the
    // run.
    p["exists"] = fs::exists(fs::symlink_status(t.path, ec));
    p["kept"] = !t.keep_reason.empty();
    places.push_back(std::move(p));
  }
  core::Json out = core::Json::object();
  out["config_dir"] = config_dir().string();
  out["places"] = std::move(places);
  // Listed even when include_exports is off, so the user sees what that stage would cover.
  out["export_files"] = list_export_files(options.output_dir);
  out["notes"] = static_notes();
  return out;
}

}  // namespace kestravane::reset

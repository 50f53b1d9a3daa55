// The plan of a factory reset: every place the reset deletes (or knowingly
// keeps), in a fixed order, and the preview of it that the dry run shows.
//
// Order: the vault with its salt, iteration record, backups and leftovers
// of interrupted writes; the learned names and custom abbreviations of
// older versions with their migration copies; the configuration with its
// backup and temporary file; the logs; the folders runtime, bundles,
// branding, skills, templates, blueprints and profiles; the print staging
// folders this user's product left in the temporary folder; every other
// entry of the data directory; and, when asked for, the product's files in
// the output folder.
//
// The sweep of the data directory deletes only entries the product writes
// there (leftovers of its atomic writes, the kept copy of an unreadable
// configuration, the vault's pending-key file and temporary files); any
// other entry, and the folder `keys`, is planned as kept, so a data
// directory in a shared folder loses nothing that is not ours. Print
// staging folders count only when they are real folders owned by this
// user whose names begin exactly with the staging prefix.
//
// The dry run and the run build the plan with the same function, so the
// preview lists exactly what the run deletes.
//
// Thread-safety: free of state; reads the file system and the environment.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/reset/reset_records.h"

namespace kestravane::reset {

inline constexpr std::string_view PRINT_TEMP_PREFIX = "kestravane-print-";
inline constexpr std::size_t EXPORT_FILES_LIMIT = 500;

// An entry of the data directory that the sweep keeps, with its reason.
struct KeepEntry {
  std::string_view name;
  std::string_view reason;
};
inline constexpr std::array<KeepEntry, 1> SWEEP_KEEP = {{{"keys", "Signierschluessel des Update-Systems"}}};
// Label reason and detail of an entry of the data directory that the product did not write.
inline constexpr std::string_view FOREIGN_REASON = "Nicht von Kestravane angelegt";
inline constexpr std::string_view FOREIGN_DETAIL = "Fremder Eintrag";

struct PlanOptions {
  std::optional<fs::path> output_dir;
  std::optional<fs::path> vault_file;  // default: vault.enc in the data directory
  bool include_exports = false;
};

// The data directory: KESTRAVANE_CONFIG_DIR when set and not empty, else
// ".kestravane" in the home folder (read at every call).
fs::path config_dir();
// TMPDIR when set and not empty, else the system's temporary folder.
fs::path temp_folder();

std::vector<ResetTarget> plan_reset(const PlanOptions& options = {});

// The product's files in the output folder (paths relative to it, "/"
// separated, path order, at most `limit`); empty without a folder.
std::vector<std::string> list_export_files(const std::optional<fs::path>& output_dir,
                                           std::size_t limit = EXPORT_FILES_LIMIT);

// The three notes every preview and report carries.
std::vector<std::string> static_notes();

// {config_dir, places: [{key, label, path, stage, exists, kept}], export_files, notes}
core::Json preview_reset(const PlanOptions& options = {});

}  // namespace kestravane::reset

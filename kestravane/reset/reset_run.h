// The run of a factory reset: deletes the planned targets in plan order,
// exports the deletion log of the vault where it must be kept, and reports
// every target's outcome, what was kept, what remains and the notes.
//
// Every deletion passes the guarded delete check (exports::safe_delete_path)
// with the target's roots; symbolic links are never followed or deleted.
// The output folder (stage 2) loses only the files the product wrote into it
// (see export_ledger.h) and the folders that became empty by that; the
// user's other documents and the folder itself stay.
//
// Thread-safety: free of state; the caller keeps other writers of the data
// directory away while a run deletes (the facade holds its vault lock).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "kestravane/core/json.h"
#include "kestravane/reset/reset_records.h"

namespace kestravane::reset {

struct RunOptions {
  bool confirm_app_data = false;
  bool confirm_exports = false;
  bool confirm_records = false;
  std::optional<fs::path> output_dir;
  std::optional<fs::path> vault_file;
  // The vault's deletion-log records (a JSON array), or none.
  std::optional<core::Json> deletion_log_entries;
  std::optional<fs::path> deletion_log_export_path;
  // Export the deletion log even when stage 3 is confirmed (retention duty).
  bool keep_deletion_log = false;
  std::string country;  // "TR" or empty
  // The result of an earlier target test; none: test now when needed.
  std::optional<std::string> log_target_error;
};

ResetReport run_reset(const RunOptions& options);

// Empty when a file can be created at `export_path`, else the reason. Leaves
// nothing behind (its probe file and any folder it created are removed).
std::string deletion_log_target_error(const fs::path& export_path);

// "Loeschprotokoll_" + local date (YYYY-MM-DD) + ".json", for the given Unix time.
std::string deletion_log_file_name(double unix_seconds);

}  // namespace kestravane::reset

// The export files of one case: listing and guarded deletion.
//
// A case's exports live in the output folder below a folder named after the
// case id (sanitize_dirname). Deleting checks every path with
// safe_delete_path against the output folder and the case folder, reports
// per path and never throws for a single path.
//
// Thread-safety: free of state; safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::exports {

namespace fs = std::filesystem;

inline constexpr std::string_view STATUS_DELETED = "geloescht";
inline constexpr std::string_view STATUS_FAILED = "fehlgeschlagen";
inline constexpr std::string_view STATUS_SKIPPED = "uebersprungen";
inline constexpr std::string_view STATUS_MISSING = "nicht_gefunden";

struct ExportFile {
  std::string path;
  std::string name;
  std::uintmax_t size = 0;
  std::int64_t modified = 0;  // whole seconds of the Unix epoch
};

struct CaseExports {
  std::string dir;
  bool exists = false;
  std::vector<ExportFile> files;
  std::uintmax_t total_bytes = 0;
};

struct DeleteOutcome {
  std::string path;
  std::string status;
  std::string detail;
};

struct DeleteExportsResult {
  std::vector<DeleteOutcome> outcomes;
  int deleted = 0, failed = 0, skipped = 0, missing = 0;
  bool dir_removed = false;
  bool ok() const { return failed == 0; }
};

core::Json to_json(const CaseExports& exports);
core::Json to_json(const DeleteExportsResult& result);

fs::path case_export_dir(const fs::path& output_dir, std::string_view case_id);
CaseExports find_case_exports(const fs::path& output_dir, std::string_view case_id);
DeleteExportsResult delete_exports(const fs::path& output_dir, std::string_view case_id,
                                   const std::vector<std::string>& paths);

}  // namespace kestravane::exports

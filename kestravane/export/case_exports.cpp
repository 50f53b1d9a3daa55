/*
 * Lists the regular files below a case's export folder and deletes chosen ones. Both operations
 * get the folder from case_export_dir, so they agree on what belongs to a case. Listing gathers
 * what it can read and skips symbolic links; deletion gives each requested path one outcome and
 * then tries to remove the case folder if it is empty. The JSON overloads carry both results to a
 * caller.
 */
#include "kestravane/export/case_exports.h"

#include <algorithm>
#include <chrono>

#include "kestravane/export/export_paths.h"

namespace kestravane::exports {
namespace {

// The epoch of the file clock depends on the implementation, so the time is converted to the
// system clock before the seconds are counted.
std::int64_t unix_seconds(fs::file_time_type t) {
  const auto sys = std::chrono::file_clock::to_sys(t);
  return std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
}

}  // namespace

core::Json to_json(const CaseExports& exports) {
  // Starting as an array keeps an empty list as [] instead of null.
  core::Json files = core::Json::array();
  for (const auto& f : exports.files)
    files.push_back({{"path", f.path}, {"name", f.name}, {"size", f.size}, {"modified", f.modified}});
  return {{"dir", exports.dir}, {"exists", exports.exists}, {"files", files}, {"total_bytes", exports.total_bytes}};
}

core::Json to_json(const DeleteExportsResult& result) {
  core::Json outcomes = core::Json::array();
  for (const auto& o : result.outcomes) outcomes.push_back({{"path", o.path}, {"status", o.status}, {"detail", o.detail}});
  return {{"outcomes", outcomes},       {"deleted", result.deleted}, {"failed", result.failed},
          {"skipped", result.skipped},  {"missing", result.missing}, {"dir_removed", result.dir_removed},
          {"ok", result.ok()}};
}

fs::path case_export_dir(const fs::path& output_dir, std::string_view case_id) {
  return output_dir / sanitize_dirname(case_id);
}

CaseExports find_case_exports(const fs::path& output_dir, std::string_view case_id) {
  CaseExports result;
  const fs::path dir = case_export_dir(output_dir, case_id);
  result.dir = dir.string();
  std::error_code ec;
  // symlink_status does not follow links, so a link in place of the case folder is reported as not
  // existing, with dir still filled in.
  const auto status = fs::symlink_status(dir, ec);
  if (ec || fs::is_symlink(status) || !fs::is_directory(status)) return result;
  result.exists = true;
  fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
  if (ec) return result;
  // The error-code form of increment keeps a failing directory from throwing. An error midway ends
  // the walk, and the files found so far are still returned.
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code entry_ec;
    const auto entry_status = it->symlink_status(entry_ec);
    if (entry_ec || fs::is_symlink(entry_status) || !fs::is_regular_file(entry_status)) continue;
    ExportFile file;
    file.path = it->path().string();
    file.name = it->path().filename().string();
    file.size = it->file_size(entry_ec);
    // A file that vanishes or becomes unreadable during the walk is left out and does not spoil
    // the listing.
    if (entry_ec) continue;
    auto mtime = it->last_write_time(entry_ec);
    if (entry_ec) continue;
    file.modified = unix_seconds(mtime);
    result.files.push_back(std::move(file));
  }
  // Directory iteration has no defined order; sorting by path makes the result repeatable.
  std::sort(result.files.begin(), result.files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  for (const auto& f : result.files) result.total_bytes += f.size;
  return result;
}

DeleteExportsResult delete_exports(const fs::path& output_dir, std::string_view case_id,
                                   const std::vector<std::string>& paths) {
  DeleteExportsResult result;
  const fs::path case_dir = case_export_dir(output_dir, case_id);
  for (const auto& raw : paths) {
    // Each outcome starts as failed, so the error branches below only add a detail.
    DeleteOutcome outcome{raw, std::string(STATUS_FAILED), ""};
    std::error_code ec;
    try {
      const fs::path resolved = safe_delete_path(raw, {output_dir});
      // The first check allows the whole output folder; this narrower one keeps a file of another
      // case from being deleted through this case.
      if (!is_within(resolved, {case_dir})) {
        outcome.status = STATUS_SKIPPED;
        outcome.detail = "Liegt nicht im Ordner dieses Falles.";
      } else if (!fs::exists(fs::symlink_status(resolved, ec))) {
        outcome.status = STATUS_MISSING;
      } else if (fs::is_directory(fs::symlink_status(resolved, ec))) {
        outcome.status = STATUS_SKIPPED;
        outcome.detail = "Ordner werden nicht einzeln geloescht.";
      } else {
        fs::remove(resolved, ec);
        if (ec) {
          outcome.detail = ec.message();
        } else if (fs::exists(fs::symlink_status(resolved, ec))) {
          // Success is reported only after a second look shows that the entry is gone.
          outcome.detail = "Datei ist nach dem Loeschversuch noch vorhanden.";
        } else {
          outcome.status = STATUS_DELETED;
        }
      }
    } catch (const DeletePathError& e) {
      outcome.status = STATUS_SKIPPED;
      outcome.detail = e.what();
    }
    // Each path raises exactly one counter, so the four add up to the number of outcomes. Only
    // failed makes ok() false.
    if (outcome.status == STATUS_DELETED) ++result.deleted;
    else if (outcome.status == STATUS_SKIPPED) ++result.skipped;
    else if (outcome.status == STATUS_MISSING) ++result.missing;
    else ++result.failed;
    result.outcomes.push_back(std::move(outcome));
  }
  std::error_code ec;
  const auto status = fs::symlink_status(case_dir, ec);
  // The removal is not recursive: a folder that still holds anything, even an empty subfolder,
  // stays.
  if (!ec && fs::is_directory(status) && fs::is_empty(case_dir, ec) && !ec) fs::remove(case_dir, ec);
  if (ec) return result;  // dir_removed stays false on any error
  std::error_code check;
  result.dir_removed = !fs::exists(fs::symlink_status(case_dir, check));
  return result;
}

}  // namespace kestravane::exports

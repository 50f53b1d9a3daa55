// DeleteCaseResult: what deleting one case from the vault achieved.
//
// Immutable value record. Its truth value is `existed`.
#pragma once

#include <string>
#include <vector>

namespace kestravane::vault {

struct DeleteCaseResult {
  // The case had a record, an entry in a per-case namespace or a share in the
  // repeat-learning store.
  bool existed = false;
  // Every backup generation present after the deletion's save was
  // overwritten (true when nothing needed saving), and no temporary file
  // of an interrupted write is left.
  bool purge_ok = true;
  // No stored template candidate carries this case id or lacks a case id.
  bool template_candidates_purged = false;
  // Temporary files of interrupted vault writes (file names) that the
  // deletion removed, and those it could not remove (then purge_ok is
  // false): a certificate accounts for both.
  std::vector<std::string> stale_files_removed;
  std::vector<std::string> stale_files_left;
  // The case's own files (case file and its backups; file names) that the
  // deletion removed, and those it could not remove (then purge_ok is false).
  std::vector<std::string> case_files_removed;
  std::vector<std::string> case_files_left;

  explicit operator bool() const { return existed; }
};

}  // namespace kestravane::vault

// DeleteCaseResult: what deleting one case from the vault achieved.
//
// Immutable value record. Its truth value is `existed`.
#pragma once

namespace kestravane::vault {

struct DeleteCaseResult {
  // The case had a record, an entry in a per-case namespace or a share in the
  // repeat-learning store.
  bool existed = false;
  // Every backup generation present after the deletion's save was
  // overwritten (true when nothing needed saving).
  bool purge_ok = true;
  // No stored template candidate carries this case id or lacks a case id.
  bool template_candidates_purged = false;

  explicit operator bool() const { return existed; }
};

}  // namespace kestravane::vault

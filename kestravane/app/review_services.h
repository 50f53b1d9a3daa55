// The review services of the preview and the send (see
// neighbour_services.h): review hints and open name candidates for the
// preview, retiring released and false-positive mappings, the self-report
// instruction and its split, and the checks of a finished answer
// (invented values, unsourced citations, the reconciled self-report).
//
// Also installs the plain removal of a learning entry that leak_dismiss
// uses: a global learned pattern, a user category or case entries by id,
// in the vault only (the learned-name store and the clean-up of the cases
// belong to the learning methods, which install their own removal over it).
//
// Thread-safety: the installed functions are callable from any request
// thread; the session passed in belongs to the calling request.
#pragma once

#include <string>

#include "kestravane/app/neighbour_services.h"

namespace kestravane::app {

// Replaces the stand-ins of unresolved_candidates, context_hints,
// retire_released_pairs, drop_false_positive_mappings, split_self_report,
// check_answer, the two self-report instruction texts and
// remove_learning_entry.
void install_review_services(NeighbourServices& services);

// The vault-only removal described above; whether anything was removed.
bool remove_learning_entry_plain(vault::Vault& vault, const std::string& entry_id);

}  // namespace kestravane::app

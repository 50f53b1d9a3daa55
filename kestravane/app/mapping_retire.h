// Retiring a mapping of a case session: the real value leaves both maps and
// its former surrogate is recorded in `retired` (with the real value) and
// `retired_by` (with the reason), so that the answer restore still finds it
// and a release can be undone.
//
// Reasons: "dismiss" (a dismissed leak or false positive), "rule_removed"
// (the rule that justified it is gone), "kein_pii" (the user released the
// value) and "correction" (a correction made the surrogate stale).
//
// Thread-safety: changes the session it is given; the caller holds the
// case's lock.
#pragma once

#include <string>
#include <string_view>

#include "kestravane/session/session.h"

namespace kestravane::app {

// True when the trimmed value was mapped and is now retired.
bool retire_mapping(session::Session& session, std::u32string_view real, const std::string& reason);

// Brings a retired surrogate back as the mapping of its real value when
// neither is mapped again meanwhile; the retirement record goes in any
// case. True when the pair was mapped again.
bool restore_retired(session::Session& session, const std::u32string& fake);

}  // namespace kestravane::app

// Retiring mappings of a case session: the helpers that keep a session
// consistent when the user releases a value, dismisses a leak or resolves a
// review flag as a false positive.
//
// A retired mapping leaves both maps; its surrogate is kept in `retired`
// (surrogate -> real value) with the reason in `retired_by`, so a later
// answer that still holds the surrogate is restored and the mapping can be
// taken back when the value is detected again.
//
// Reasons written here: "dismiss" (a leak dismissed, a flag resolved as
// false positive) and "kein_pii" (the value was released as not personal).
//
// Thread-safety: the functions change only the session passed in; callers
// hold the case's lock.
#pragma once

#include <string_view>

#include "kestravane/core/json.h"
#include "kestravane/session/session.h"

namespace kestravane::turn {

// Retires the mapping of the trimmed real value; false when it had none.
bool retire_mapping(session::Session& session, std::u32string_view real, std::string_view reason);

// Retires (as "kein_pii") every mapping whose real value the session's
// released values cover; the number retired.
int retire_released_pairs(session::Session& session);

// Retires the flag's value as "dismiss"; when a mapping was retired, the
// statistic of the flag's guessed category drops by one (not below 0).
bool purge_false_positive_mapping(session::Session& session, const core::Json& flag);

// The purge for every flag resolved as false positive other than by a
// release (the session loader runs it).
void drop_false_positive_mappings(session::Session& session);

}  // namespace kestravane::turn

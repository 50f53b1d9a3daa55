// The review hints of the preview: open name candidates whose value still
// stands in the text unreplaced, and passages that may identify a person by
// their context.
//
// Thread-safety: pure functions over their arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/session/change_record.h"
#include "kestravane/session/session.h"

namespace kestravane::turn {

// [{id, value, category_guess}] of the session's open flags.
core::Json unresolved_candidates(const session::Session& session, std::u32string_view text,
                                 const std::vector<std::u32string>& replaced);

// [{kind, start, end}].
core::Json context_hints(std::u32string_view text, const std::vector<session::ChangeRecord>& changes,
                         const std::vector<std::u32string>& replaced);

}  // namespace kestravane::turn

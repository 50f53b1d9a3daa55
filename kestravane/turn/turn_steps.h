// The steps the preview and the send share.
//
// Thread-safety: pure functions over their arguments.
#pragma once

#include <optional>
#include <string>

#include "kestravane/session/session.h"
#include "kestravane/turn/case/rule_options.h"
#include "kestravane/turn/prompt/prompt_parts.h"
#include "kestravane/turn/turn.h"

namespace kestravane::turn {

// With a case id: the case's stored session belongs to another country
// than the active one, or was made in another mode and holds mappings.
std::optional<Refusal> case_conflict(const session::Session& session, const TurnRequest& request);

// What the system prompt is assembled from for this request and its rules.
PromptRequest prompt_request(const TurnRequest& request, const std::u32string& text, const RuleOptions& rules);

}  // namespace kestravane::turn

// The bookkeeping of a finished chat turn of a case: the summary line of the
// case list (first message and latest answer) and the drafts a template can
// later be made from.
//
// Both run inside the send's case lock, so a case deleted while the turn
// was in flight is not recreated by them (the caller checks first). Both
// swallow their own failures: the turn's answer never depends on them.
//
// Thread-safety: they touch only the vault, which locks itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/templates/template_candidates.h"

namespace kestravane::vault {
class Vault;
}

namespace kestravane::turn {

// The case-list summary of a first message and a last answer: each with
// white space collapsed and, beyond 100 characters, cut at its last blank
// within them (or at 100) with "…"; the non-empty ones joined by a line
// feed; at most 200 characters.
std::string summarize(std::string_view first_message, std::string_view last_response);

// Records the turn in the case's history meta and refreshes its summary.
void record_case_turn(vault::Vault& vault, const std::string& case_id, const std::string& user_text,
                      const std::string& ai_text) noexcept;

// {similar, similarity} of a drafted request against the profile's earlier
// drafts (by the text embedder in use); stores it as the newest candidate.
// Without a case nothing is stored (a real text without a case could never
// be deleted with it).
core::Json track_template_candidate(vault::Vault& vault, const std::string& profile, const std::string& real_text,
                                    const std::string& anon_text, const std::string& case_id) noexcept;

}  // namespace kestravane::turn

/*
 * Turns the engine's review hints into JSON arrays for the preview, handing over just the
 * session's flags or the change records.
 */
#include "kestravane/turn/prompt/review_hints.h"

#include "kestravane/engine/review/review_hints.h"

namespace kestravane::turn {

core::Json unresolved_candidates(const session::Session& session, std::u32string_view text,
                                 const std::vector<std::u32string>& replaced) {
  // Starting from an explicit array makes a result without candidates [] rather than null; the
  // engine's order is kept.
  core::Json out = core::Json::array();
  for (const auto& c : engine::review_hints::unresolved_candidates(session.dpo_flags, text, replaced))
    out.push_back(engine::review_hints::to_json(c));
  return out;
}

core::Json context_hints(std::u32string_view text, const std::vector<session::ChangeRecord>& changes,
                         const std::vector<std::u32string>& replaced) {
  // Also [] when there are no hints.
  core::Json out = core::Json::array();
  for (const auto& h : engine::review_hints::context_hints(text, changes, replaced))
    out.push_back(engine::review_hints::to_json(h));
  return out;
}

}  // namespace kestravane::turn

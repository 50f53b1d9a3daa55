/*
 * Checks whether a request fits the stored session of its case, and repacks the request as input
 * for the system prompt.
 */
#include "kestravane/turn/turn_steps.h"

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"

namespace kestravane::turn {

std::optional<Refusal> case_conflict(const session::Session& session, const TurnRequest& request) {
  if (request.case_id.empty()) return std::nullopt;
  // The country comes before the mode, so a session that conflicts in both reports the country;
  // the returned string is itself the refusal's message.
  const std::string conflict = countries::session_country_conflict(session.country, countries::active());
  if (!conflict.empty()) return Refusal{conflict};
  // A differing mode is refused only once the session holds mappings; with none, it passes.
  if (request.mode != session.mode && !session.real_to_fake.empty())
    return Refusal{"Mandant '" + request.case_id + "' wurde im Modus '" + session.mode +
                   "' erstellt. Neuen Mandanten anlegen um den Modus zu wechseln."};
  return std::nullopt;
}

PromptRequest prompt_request(const TurnRequest& request, const std::u32string& text, const RuleOptions& rules) {
  PromptRequest out;
  out.profile = request.profile;
  out.lang = request.lang;
  out.client_id = request.client_id;
  out.use_company_brain = request.use_company_brain;
  out.extra_instruction = core::to_u32(request.extra_instruction);
  // The query is the caller's `text`; `request.text` is not read here.
  out.query = text;
  out.rules = rules;
  out.use_letterhead = request.use_letterhead;
  out.provider = request.provider;
  out.guide_id = request.guide_id;
  return out;
}

}  // namespace kestravane::turn

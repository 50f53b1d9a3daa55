// The protection preview: anonymize_preview, the JSON side of turn::preview.
#include "kestravane/app/chat/turn_answers.h"
#include "kestravane/app/facade.h"
#include "kestravane/turn/preview.h"

namespace kestravane::app {
namespace {

// Answers a preview request by passing data through three steps: preview_request builds the
// request from the arguments, turn::preview runs it, and preview_answer turns the result into
// JSON.
Json anonymize_preview(KestraVaneAPI& api, const Args& args) {
  return preview_answer(turn::preview(api, preview_request(args)));
}

}  // namespace

void register_preview_methods(MethodRegistry& registry) {
  // Only text and profile have no default here; mode must be one of SESSION_MODES and falls back
  // to "fake".
  registry.add({"anonymize_preview",
                {"text",
                 "profile",
                 {"case_id", ""},
                 Param("mode", "fake").one_of(SESSION_MODES),
                 {"client_id", ""},
                 {"use_company_brain", false},
                 {"lang", "de"},
                 {"system_prompt", ""},
                 {"use_letterhead", true},
                 Param("provider", "").provider(),
                 {"guide_id", ""}},
                &anonymize_preview});
}

}  // namespace kestravane::app

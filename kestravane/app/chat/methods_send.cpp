// The send: send_to_ai, the JSON side of turn::send.
#include "kestravane/app/chat/turn_answers.h"
#include "kestravane/app/facade.h"
#include "kestravane/turn/send.h"

namespace kestravane::app {
namespace {

// The arguments are turned into a TurnRequest, and turn::send gives back either a refusal or a
// result, which send_answer wraps in the matching envelope. Nothing is caught here, so a thrown
// fault leaves this function.
Json send_to_ai(KestraVaneAPI& api, const Args& args) { return send_answer(turn::send(api, send_request(args))); }

}  // namespace

void register_send_methods(MethodRegistry& registry) {
  // The parameters cover what send_request reads; a new field read there needs its entry here too.
  registry.add({"send_to_ai",
                {"text",
                 "profile",
                 Param("provider", ParamType::Str, nullptr).provider(),
                 {"case_id", ""},
                 {"system_prompt", ""},
                 Param("mode", "fake").one_of(SESSION_MODES),
                 {"client_id", ""},
                 {"use_company_brain", false},
                 {"history", ParamType::List, nullptr},
                 {"lang", "de"},
                 {"agent", "auto"},
                 {"expected_hash", ""},
                 {"thinking", false},
                 {"use_letterhead", true},
                 {"guide_id", ""}},
                &send_to_ai});
}

}  // namespace kestravane::app

// Binding of the chat's safeguards to the engine.
//
// The engine's anonymisation call, tripwire, regurgitation check and
// restoration are separate components. Each one is bound here as soon as its
// header is part of the build; until then the member stays empty and every
// chat fails closed (ChatClient refuses to send without all four).
#include "kestravane/api/pseudonymizer.h"

#if __has_include("kestravane/engine/tripwire.h")
#include "kestravane/engine/tripwire.h"
#define KV_API_HAVE_TRIPWIRE 1
#endif
#if __has_include("kestravane/engine/regurgitation.h")
#include "kestravane/engine/regurgitation.h"
#define KV_API_HAVE_REGURGITATION 1
#endif

namespace kestravane::api {

Pseudonymizer production_pseudonymizer() {
  Pseudonymizer p;
#ifdef KV_API_HAVE_TRIPWIRE
  p.assert_safe = [](const std::u32string& payload, const session::Session& session, const AllowSet* allow) {
    engine::assert_safe(payload, &session, allow);
  };
#endif
#ifdef KV_API_HAVE_REGURGITATION
  p.check_regurgitation = [](const std::u32string& answer, session::Session& session) {
    std::vector<core::Json> out;
    for (const auto& hit : engine::regurgitation::check_regurgitation(answer, session)) {
      out.push_back(engine::regurgitation::to_json(hit));
    }
    return out;
  };
#endif
  // anonymize and restore: bound once the engine's anonymisation call and
  // deep restoration land (engine/anonymizer.h, engine/deep_deanonymize.h).
  return p;
}

}  // namespace kestravane::api

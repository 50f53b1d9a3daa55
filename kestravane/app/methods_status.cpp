// Status methods: ping.
#include "kestravane/app/envelope.h"
#include "kestravane/app/facade.h"
#include "kestravane/app/version.h"
#include "kestravane/core/clock.h"

namespace kestravane::app {
namespace {

// The backend's version and the current time; for API callers other than
// the user interface.
Json ping(KestraVaneAPI&, const Args&) {
  Json data = Json::object();
  data["version"] = APP_VERSION;
  data["time"] = core::clock().time();
  return ok(data);
}

}  // namespace

void register_status_methods(MethodRegistry& registry) {
  registry.add({"ping", {}, &ping});
}

}  // namespace kestravane::app

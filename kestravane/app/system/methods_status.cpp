// Status methods: ping, check_updates.
#include <optional>

#include "kestravane/app/facade.h"
#include "kestravane/core/clock.h"
#include "kestravane/server/envelope.h"
#include "kestravane/server/version.h"
#include "kestravane/updates/bundle_store.h"

namespace kestravane::app {
namespace {

// The backend's version and the current time; for API callers other than
// the user interface.
Json ping(KestraVaneAPI&, const Args&) {
  Json data = Json::object();
  data["version"] = server::APP_VERSION;
  data["time"] = core::clock().time();
  return ok(data);
}

// The backend's version, the installed data-bundle version (null when none)
// and whether the daily bundle check is due; for API callers other than
// the user interface. Reads only: the check itself runs at start.
Json check_updates(KestraVaneAPI&, const Args&) {
  Json bundles = Json::object();
  std::optional<std::string> version;
  try {
    version = updates::current_version();
  } catch (...) {
    // An unreadable pointer counts as no bundle, as the bundle layer reads it.
  }
  bundles["current_version"] = version ? Json(*version) : Json(nullptr);
  bool due = true;
  try {
    due = updates::should_check_now();
  } catch (...) {
    // An unreadable record counts as never checked.
  }
  bundles["check_due"] = due;
  Json data = Json::object();
  data["app"] = Json{{"version", server::APP_VERSION}};
  data["bundles"] = bundles;
  return ok(data);
}

}  // namespace

void register_status_methods(MethodRegistry& registry) {
  registry.add({"ping", {}, &ping});
  registry.add({"check_updates", {}, &check_updates});
}

}  // namespace kestravane::app

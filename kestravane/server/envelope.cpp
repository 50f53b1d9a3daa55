/*
 * Builds the success and failure envelopes as JSON objects.
 */
#include "kestravane/server/envelope.h"

namespace kestravane::server {

Json ok(std::optional<Json> data, const Json& extra) {
  Json out = Json::object();
  out["ok"] = true;
  if (data) out["data"] = std::move(*data);
  // Runs last, so an extra key named "ok" or "data" replaces the value set above.
  for (auto it = extra.begin(); it != extra.end(); ++it) out[it.key()] = it.value();
  return out;
}

Json err(std::string_view message, const Json& extra) {
  Json out = Json::object();
  out["ok"] = false;
  out["error"] = std::string(message);
  for (auto it = extra.begin(); it != extra.end(); ++it) out[it.key()] = it.value();
  return out;
}

}  // namespace kestravane::server

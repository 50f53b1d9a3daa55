// The response envelope every method of the bridge answers with.
//
// Success: {"ok": true, "data": ..., extra keys...}; `data` is left out when
// the method has no result. Failure: {"ok": false, "error": text, extra
// keys...}. Extra keys follow in the order given. Pure functions; thread-safe.
#pragma once

#include <optional>
#include <string_view>

#include "kestravane/core/json.h"

namespace kestravane::server {

using core::Json;

Json ok(std::optional<Json> data = std::nullopt, const Json& extra = Json::object());
Json err(std::string_view message, const Json& extra = Json::object());

}  // namespace kestravane::server

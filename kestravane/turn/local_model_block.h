// The refusal of a send to the local runtime when its model is not ready,
// by the readiness state ("service_down", "no_chat_model", "model_cloud",
// "host_blocked", anything else: the model is missing).
//
// Thread-safety: pure function.
#pragma once

#include <string>
#include <string_view>

#include "kestravane/core/json.h"

namespace kestravane::turn {

// English for "en", else German.
std::string local_model_block_message(const core::Json& readiness, std::string_view lang);

}  // namespace kestravane::turn

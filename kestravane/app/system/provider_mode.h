// The AI-mode rule for choosing a provider: in local mode only the local
// runtime may be chosen, in cloud mode only the cloud providers.
//
// Thread-safety: pure function.
#pragma once

#include <string>
#include <string_view>

namespace kestravane::app {

// The refusal text for choosing `provider` (compared lower-cased) in
// `ai_mode`, or "" when the mode allows it.
std::string provider_mode_error(std::string_view ai_mode, std::string_view provider);

}  // namespace kestravane::app

// The API reference written from the method registry and the error codes,
// so that docs/api.md cannot drift from what the bridge serves: a unit test
// compares the generated part of that file with this text.
//
// Thread-safety: pure functions.
#pragma once

#include <string>

#include "kestravane/app/method_registry.h"

namespace kestravane::app {

// The Markdown between the markers API_REFERENCE_BEGIN and API_REFERENCE_END
// of docs/api.md: the methods with their parameters, then the error codes.
std::string api_reference_markdown(const MethodRegistry& registry);

inline constexpr std::string_view API_REFERENCE_BEGIN = "<!-- generated: method table -->";
inline constexpr std::string_view API_REFERENCE_END = "<!-- end of generated part -->";

}  // namespace kestravane::app

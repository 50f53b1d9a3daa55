// Turns a caught error into the failure envelope.
//
// A full disk answers its own message; a user error its own text; an
// outside-service error the German sentence with the provider's message; a
// fault is stored as a scrubbed incident record and answered with the
// generic message, the method's context and the incident id. With
// KESTRAVANE_DEBUG=1 failures carry `trace` and faults also `detail`.
// Thread-safe; call it inside the catch block or with a captured
// exception_ptr on the thread that caught it (the throw site is looked up
// per thread).
#pragma once

#include <exception>
#include <string_view>

#include "kestravane/core/json.h"

namespace kestravane::server {

// Codes the envelope sets by itself; a user error's code is the facade's
// to give (it knows the kinds of refusal).
inline constexpr std::string_view CODE_DISK_FULL = "disk_full";
inline constexpr std::string_view CODE_SERVICE_ERROR = "service_error";
inline constexpr std::string_view CODE_INTERNAL_FAULT = "internal_fault";

core::Json err_from_exception(std::exception_ptr error, std::string_view method);

}  // namespace kestravane::server

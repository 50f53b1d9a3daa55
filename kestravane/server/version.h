// The backend's version, reported by `ping` and written into incident records.
// Constant; safe from any thread.
#pragma once

namespace kestravane::server {

inline constexpr const char* APP_VERSION = "0.1.0";

}  // namespace kestravane::server

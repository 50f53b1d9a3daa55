// Local wall time as ISO 8601 text without zone, as the vault stamps its
// deletion records and corpus redactions.
//
// Thread-safety: pure functions (localtime_r).
#pragma once

#include <string>

namespace kestravane::vault {

// "2026-12-14T13:55:01.123456", or "2026-12-14T13:55:01" when the
// microseconds are zero.
std::string local_iso_micro(double unix_seconds);
// "2026-12-14T13:55:01" (whole seconds).
std::string local_iso_seconds(double unix_seconds);

// The current local time to whole seconds (core::clock()).
std::string _now_iso();

}  // namespace kestravane::vault

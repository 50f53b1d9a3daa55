// Expiry of template candidates (texts the user may turn into templates),
// which the vault applies when it hands out a profile's candidates.
//
// Thread-safety: pure function.
#pragma once

#include <optional>

#include "kestravane/core/json.h"

namespace kestravane::vault {

inline constexpr double TEMPLATE_CANDIDATE_TTL_SECONDS = 604800;  // seven days

// The candidates, in order, whose `created_at` is a number not older than
// the TTL before `now` (default: core::clock().time()). A candidate without a
// numeric `created_at` is dropped. Never fails.
core::Json drop_expired_candidates(const core::Json& candidates, std::optional<double> now = std::nullopt);

}  // namespace kestravane::vault

/*
 * Filters template candidates by age, copying the survivors into a new array.
 */
#include "kestravane/vault/template_candidates.h"

#include "kestravane/core/clock.h"

namespace kestravane::vault {

core::Json drop_expired_candidates(const core::Json& candidates, std::optional<double> now) {
  const double t = now.value_or(core::clock().time());
  core::Json kept = core::Json::array();
  if (!candidates.is_array()) return kept;
  for (const auto& c : candidates) {
    if (!c.is_object()) continue;
    auto it = c.find("created_at");
    if (it == c.end() || !it->is_number() || it->is_boolean()) continue;
    // The limit is inclusive: an age of 604800 seconds stays, 604801 goes. A created_at in the
    // future gives a negative age and stays.
    if (t - it->get<double>() <= TEMPLATE_CANDIDATE_TTL_SECONDS) kept.push_back(c);
  }
  return kept;
}

}  // namespace kestravane::vault

// The detection pattern groups one anonymisation call runs for a profile in a
// country: refuses a profile the country does not offer
// (countries::ProfileUnavailableForCountry: health in US, banking in TR),
// takes the registry profile's groups (["standard"] for a name the registry
// does not know) and appends the country's own groups not yet among them
// (countries::effective_groups). The engine closes the list over the
// group-implication table itself.
//
// Thread-safety: reads the process-wide registry; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestravane::profiles {

std::vector<std::string> pattern_groups_for(std::string_view profile, std::string_view country);

}  // namespace kestravane::profiles

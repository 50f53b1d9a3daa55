#include "kestravane/profiles/pattern_groups.h"

#include "kestravane/countries/country.h"
#include "kestravane/profiles/registry.h"

namespace kestravane::profiles {

std::vector<std::string> pattern_groups_for(std::string_view profile, std::string_view country) {
  countries::assert_profile_available(country, profile);
  const ProfilePtr p = get(profile);
  const std::vector<std::string> groups = p ? p->pattern_groups : std::vector<std::string>{"standard"};
  return countries::effective_groups(groups, country);
}

}  // namespace kestravane::profiles

// The groups an anonymisation call runs for a profile in a country.
#include <gtest/gtest.h>

#include "group_tables_fixture.h"
#include "kestravane/core/env.h"
#include "kestravane/countries/country.h"
#include "kestravane/profiles/pattern_groups.h"

namespace kestravane::profiles {
namespace {

using Groups = std::vector<std::string>;

TEST(PatternGroupsFor, TheProfileWidenedByTheCountry) {
  testing::install_small_group_tables();
  // The process-wide registry reads a data directory without user profiles.
  auto env = std::make_shared<core::MapEnvironment>(
      std::map<std::string, std::string>{{"KESTRAVANE_CONFIG_DIR", "/nonexistent/kestravane-test"}});
  auto previous = core::set_environment(env);
  EXPECT_EQ(pattern_groups_for("lawyer", "DE"), (Groups{"standard", "identifiers", "lawyer", "secrets", "intl"}));
  EXPECT_EQ(pattern_groups_for("lawyer", " tr "), (Groups{"standard", "identifiers", "lawyer", "secrets", "intl", "tr"}));
  EXPECT_EQ(pattern_groups_for("allgemein", "AT"), (Groups{"standard", "identifiers", "business", "secrets", "at"}));
  EXPECT_EQ(pattern_groups_for("unbekannt", "FR"), (Groups{"standard", "fr"}));
  // universal already lists the Austrian group.
  EXPECT_EQ(pattern_groups_for("universal", "AT").back(), "ch");
  EXPECT_THROW(pattern_groups_for("banking", "TR"), countries::ProfileUnavailableForCountry);
  EXPECT_THROW(pattern_groups_for("health", "us"), countries::ProfileUnavailableForCountry);
  EXPECT_THROW(pattern_groups_for("lawyer", "XX"), countries::UnknownCountry);
  core::set_environment(previous);
}

}  // namespace
}  // namespace kestravane::profiles

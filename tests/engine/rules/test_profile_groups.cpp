// The step table's group facts as the profile registry sees them.
#include <gtest/gtest.h>

#include "kestravane/engine/rules/pipeline_spec.h"
#include "kestravane/engine/rules/profile_groups.h"
#include "kestravane/profiles/builtin_profiles.h"

namespace kestravane::engine {
namespace {

TEST(ProfileGroups, EveryGroupOfTheBuiltinProfilesIsKnown) {
  const profiles::GroupTables t = profile_group_tables();
  for (const profiles::Profile& p : profiles::builtin_profiles())
    for (const std::string& g : p.pattern_groups) EXPECT_TRUE(t.known_groups.count(g)) << p.name << ": " << g;
  EXPECT_TRUE(t.known_groups.count("versicherung"));  // implied-table entry without rows of its own
  // A group can be known yet have no count, so code reading pattern_counts must check for the key
  // first, as the sums in the next test do.
  EXPECT_FALSE(t.pattern_counts.count("versicherung"));
  EXPECT_FALSE(t.known_groups.count("foo"));
}

TEST(ProfileGroups, PatternCountCountsTheRowsOfTheExpandedGroups) {
  // pattern_count() takes no tables as an argument, so they are installed before any profile is
  // asked for its count.
  install_profile_group_tables();
  const profiles::GroupTables t = profile_group_tables();
  int rows = 0;
  for (const auto& [g, n] : t.pattern_counts) rows += n;
  // The sum matches only if the counts add up to the whole step table: a row counted under two
  // groups would make it one too high.
  EXPECT_EQ(rows, static_cast<int>(PIPELINE_SORTED().size()));

  const profiles::Profile* general = nullptr;
  for (const profiles::Profile& p : profiles::builtin_profiles())
    if (p.name == "allgemein") general = &p;
  ASSERT_NE(general, nullptr);
  int expected = 0;
  // Recomputes the count by hand over the expanded groups; a group without rows adds 0, where at()
  // alone would throw.
  for (const std::string& g : expand_groups(general->pattern_groups))
    expected += t.pattern_counts.count(g) ? t.pattern_counts.at(g) : 0;
  EXPECT_EQ(general->pattern_count(), expected);
  // standard switches on ids_ctx, which allgemein does not list itself.
  int listed = 0;
  for (const std::string& g : general->pattern_groups) listed += t.pattern_counts.count(g) ? t.pattern_counts.at(g) : 0;
  EXPECT_GT(general->pattern_count(), listed);
  // Relies on list order: the first builtin profile must count at least as many rows as allgemein.
  const profiles::Profile* universal = &profiles::builtin_profiles().front();
  EXPECT_GE(universal->pattern_count(), general->pattern_count());
}

}  // namespace
}  // namespace kestravane::engine

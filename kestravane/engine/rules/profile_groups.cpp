/*
 * Packs the step table's group facts into one value and installs it in the profile registry.
 */
#include "kestravane/engine/rules/profile_groups.h"

#include "kestravane/engine/rules/pipeline_spec.h"

namespace kestravane::engine {

profiles::GroupTables profile_group_tables() {
  profiles::GroupTables t;
  // Rows with a null pattern count too; a group without rows gets no count here.
  for (const PatternStep& step : PIPELINE_SORTED()) ++t.pattern_counts[step.group];
  for (const std::string& group : known_groups()) t.known_groups.insert(group);
  t.expand = [](const std::vector<std::string>& groups) { return expand_groups(groups); };
  return t;
}

void install_profile_group_tables() { profiles::install_group_tables(profile_group_tables()); }

}  // namespace kestravane::engine

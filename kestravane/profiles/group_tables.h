// The pattern-group tables that profiles need from the detection step table.
//
// A profile lists detection pattern groups; the step table that defines
// them lives in the engine, above this layer. The engine therefore installs
// its tables here once at start-up (engine::install_profile_group_tables()):
// the number of step rows per group, the set of known group names, and the
// closure of a group list over the group-implication table. The profile
// registry reads them to drop unknown groups from user profile files and to
// count the steps a profile runs.
//
// Reading the tables before they are installed throws core::InternalError:
// a registry built without them would silently reduce every user profile to
// ["standard"].
//
// Thread-safety: install_group_tables replaces the tables as a whole under a
// lock; readers get a shared snapshot.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kestravane::profiles {

struct GroupTables {
  // GROUP_PATTERN_COUNTS: group -> number of step rows of that group.
  std::map<std::string, int, std::less<>> pattern_counts;
  // KNOWN_GROUPS: groups with rows plus every group of the implication table.
  std::set<std::string, std::less<>> known_groups;
  // The given groups closed over the implication table.
  std::function<std::set<std::string>(const std::vector<std::string>&)> expand;
};

void install_group_tables(GroupTables tables);
// The installed tables; core::InternalError when none are installed.
std::shared_ptr<const GroupTables> group_tables();
bool group_tables_installed();

}  // namespace kestravane::profiles

// Hands the step table's pattern-group facts to the profile registry, which
// sits below the engine: the rows per group (GROUP_PATTERN_COUNTS), the known
// groups (KNOWN_GROUPS) and the closure over the implication table. The
// backend calls this once at start-up, before the registry is built.
//
// Thread-safety: safe to call from any thread; the tables are immutable.
#pragma once

#include "kestravane/profiles/group_tables.h"

namespace kestravane::engine {

profiles::GroupTables profile_group_tables();
void install_profile_group_tables();

}  // namespace kestravane::engine

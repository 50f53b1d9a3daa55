// The step table: the ordered regular-expression stage of detection.
//
// Each row (PatternStep) names a detection pattern, the category its finds
// are replaced under, the pattern group that switches it on, its place in
// the run order and the handler that decides, match by match, whether the
// match is personal data and which part of it is replaced. PIPELINE_SORTED()
// holds all 212 rows in run order. GROUP_IMPLIES() lists which pattern groups
// switch other groups on, and expand_groups() closes a set of groups over it.
//
// Patterns are looked up by name in the pattern tables of the engine when the
// table is first built. A row whose pattern is not (yet) available in any
// table carries a null pattern and never matches; unresolved_step_patterns()
// names such rows so a missing table shows up in tests rather than silently.
//
// Thread-safety: the table, the group map and the compiled patterns are built
// once (thread-safe static initialisation) and are read-only afterwards.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/regex.h"

namespace kestravane::engine {

enum class StepCondition {
  none,
  not_math,     // skipped on a calculation request
  has_changes,  // skipped while the call has written no change record
};

// One row of the step table. Immutable.
struct PatternStep {
  std::string name;          // unique; the step's identity
  std::string pattern_name;  // name of the pattern in the pattern tables
  std::shared_ptr<const core::Regex> pattern;  // null when the pattern is unavailable
  std::string category;      // category key the finds are recorded under
  std::string group;         // pattern group that switches the step on
  double order = 0;          // run order; distinct over the table
  std::string handler;       // key of the handler map
  bool position = false;     // pass the value's start offset to the mapping function
  double confidence = 1.0;
  StepCondition condition = StepCondition::none;
};

// All rows in ascending order.
const std::vector<PatternStep>& PIPELINE_SORTED();
// The row with that name, or nullptr.
const PatternStep* find_step(std::string_view name);

// group -> the groups it switches on directly.
const std::map<std::string, std::vector<std::string>, std::less<>>& GROUP_IMPLIES();

// The given groups together with every group they imply, directly or
// through other implied groups. Empty input gives the empty set; a group
// without an entry in GROUP_IMPLIES stays alone.
std::set<std::string> expand_groups(const std::vector<std::string>& groups);
std::set<std::string> expand_groups(const std::set<std::string>& groups);

// The group names the system knows: groups that have rows, plus the keys of
// GROUP_IMPLIES (versicherung has no rows of its own).
const std::set<std::string>& known_groups();

// Rows (by step name) whose pattern could not be found in any pattern table.
std::vector<std::string> unresolved_step_patterns();

}  // namespace kestravane::engine

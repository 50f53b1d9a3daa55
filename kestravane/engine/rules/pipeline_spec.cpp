/*
 * Turns the constant rows of pipeline_rows.inc into the run-ordered step table and answers
 * questions about its pattern groups. The first call of PIPELINE_SORTED() builds the table,
 * resolving each pattern by name; find_step() and unresolved_step_patterns() then scan that same
 * table. The group functions do without it: expand_groups() walks GROUP_IMPLIES() and
 * known_groups() reads the raw rows, so neither triggers the build.
 */
#include "kestravane/engine/rules/pipeline_spec.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "kestravane/core/errors.h"
#include "kestravane/engine/rules/patterns.h"

namespace kestravane::engine {
namespace {

struct RowSource {
  double order;
  const char* name;
  const char* pattern;
  const char* category;
  const char* group;
  const char* handler;
  bool position;
  double confidence;
  StepCondition condition;
};

// The step table as data: order, step, pattern, category, group, handler,
// position flag, confidence, condition.
constexpr RowSource kRows[] = {
#include "kestravane/engine/rules/pipeline_rows.inc"
};

// Every step pattern, the person-name and Turkish patterns included, lives
// in the one pattern library.
std::shared_ptr<const core::Regex> resolve_pattern(std::string_view name) {
  const auto& lib = patterns::library();
  // An unknown name gives null instead of an error, so its row stays in the table for
  // unresolved_step_patterns() to report.
  if (lib.contains(name)) return lib.get_ptr(name);
  return nullptr;
}

std::vector<PatternStep> build_table() {
  std::vector<PatternStep> rows;
  rows.reserve(std::size(kRows));
  for (const auto& r : kRows) {
    PatternStep s;
    s.name = r.name;
    s.pattern_name = r.pattern;
    s.pattern = resolve_pattern(r.pattern);
    s.category = r.category;
    s.group = r.group;
    s.order = r.order;
    s.handler = r.handler;
    s.position = r.position;
    s.confidence = r.confidence;
    s.condition = r.condition;
    rows.push_back(std::move(s));
  }
  // The rows may stand in any sequence in the .inc file; should two share an order value, the
  // stable sort keeps their sequence there.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const PatternStep& a, const PatternStep& b) { return a.order < b.order; });
  return rows;
}

}  // namespace

const std::vector<PatternStep>& PIPELINE_SORTED() {
  static const std::vector<PatternStep> rows = build_table();
  return rows;
}

// Linear scan; the pointer stays valid because the static table is not changed once built.
const PatternStep* find_step(std::string_view name) {
  for (const auto& s : PIPELINE_SORTED())
    if (s.name == name) return &s;
  return nullptr;
}

const std::map<std::string, std::vector<std::string>, std::less<>>& GROUP_IMPLIES() {
  static const std::map<std::string, std::vector<std::string>, std::less<>> m = {
      {"standard", {"ids_ctx", "business"}},
      {"lawyer", {"identifiers", "vehicle", "ids_ctx"}},
      {"health", {"identifiers", "ids_ctx"}},
      {"versicherung", {"vehicle", "ids_ctx"}},
      {"banking", {"sepa", "business", "ids_ctx"}},
      {"steuerberater", {"sepa", "hr", "business", "ids_ctx"}},
      {"hr", {"ids_ctx"}},
      {"sepa", {"ids_ctx"}},
  };
  return m;
}

std::set<std::string> expand_groups(const std::set<std::string>& groups) {
  std::set<std::string> active(groups.begin(), groups.end());
  std::deque<std::string> work(groups.begin(), groups.end());
  const auto& implies = GROUP_IMPLIES();
  // Work list closure: {"banking"} adds sepa, business and ids_ctx; sepa then implies ids_ctx
  // again, which is already active and is not queued twice. That check also ends the loop if
  // groups imply each other in a circle.
  while (!work.empty()) {
    std::string g = std::move(work.front());
    work.pop_front();
    auto it = implies.find(g);
    if (it == implies.end()) continue;
    for (const auto& next : it->second)
      if (active.insert(next).second) work.push_back(next);
  }
  return active;
}

std::set<std::string> expand_groups(const std::vector<std::string>& groups) {
  return expand_groups(std::set<std::string>(groups.begin(), groups.end()));
}

const std::set<std::string>& known_groups() {
  static const std::set<std::string> known = [] {
    std::set<std::string> k;
    for (const auto& r : kRows) k.insert(r.group);
    // Only the keys are added: a group named solely on the implied side, without rows, would stay
    // unknown.
    for (const auto& [g, _] : GROUP_IMPLIES()) k.insert(g);
    return k;
  }();
  return known;
}

std::vector<std::string> unresolved_step_patterns() {
  std::vector<std::string> out;
  for (const auto& s : PIPELINE_SORTED())
    if (!s.pattern) out.push_back(s.name);
  return out;
}

}  // namespace kestravane::engine

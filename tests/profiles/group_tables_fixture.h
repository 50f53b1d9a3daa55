// Small pattern-group tables for the profile tests: a few groups with known
// row counts and one implication (standard switches on ids_ctx and business),
// installed before each test.
#pragma once

#include <deque>

#include "kestravane/profiles/group_tables.h"

namespace kestravane::profiles::testing {

inline GroupTables small_group_tables() {
  GroupTables t;
  t.pattern_counts = {{"standard", 10}, {"identifiers", 5}, {"business", 3}, {"ids_ctx", 2},
                      {"secrets", 1},   {"lawyer", 4},      {"health", 6}};
  for (const auto& [g, _] : t.pattern_counts) t.known_groups.insert(g);
  t.known_groups.insert("versicherung");  // implied-table entry without rows
  t.expand = [](const std::vector<std::string>& groups) {
    std::set<std::string> out(groups.begin(), groups.end());
    if (out.count("standard")) {
      out.insert("ids_ctx");
      out.insert("business");
    }
    return out;
  };
  return t;
}

inline void install_small_group_tables() { install_group_tables(small_group_tables()); }

}  // namespace kestravane::profiles::testing

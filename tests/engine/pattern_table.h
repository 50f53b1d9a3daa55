// Shared by the pattern tests: a table of (pattern, input, expected spans).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/patterns.h"

namespace kestravane::engine::patterns::testing {

// Every non-overlapping match of `pattern` in `text`, left to right, gives
// the text of group `group` (by number, or by name when `name` is set).
struct Case {
  const char* pattern;
  std::u32string text;
  std::vector<std::u32string> want;
  int group = 0;
  const char* name = nullptr;
};

inline void run_table(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const core::Regex& re = get(c.pattern);
    std::vector<std::u32string> got;
    for (const auto& m : re.finditer(c.text)) got.push_back(c.name ? m.str(c.name) : m.str(std::size_t(c.group)));
    std::vector<std::string> got8, want8;
    for (auto& g : got) got8.push_back(core::to_utf8(g));
    for (auto& w : c.want) want8.push_back(core::to_utf8(w));
    EXPECT_EQ(got8, want8) << c.pattern << " on \"" << core::to_utf8(c.text) << "\"";
  }
}

}  // namespace kestravane::engine::patterns::testing

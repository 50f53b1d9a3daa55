// Tables of records (a pasted table, a JSON or XML record, a form post): each
// case names the values the engine must record, as they stand in the text and
// with their category, and the words that must stay as written; a case
// without values must come through unchanged. Every case also checks the
// restore of its output.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine::record_cases {

struct Case {
  const char* country;
  std::u32string text;
  std::vector<std::pair<std::u32string, std::string>> found;  // value as written, category
  std::vector<std::u32string> kept;                          // stays as written
};

// The groups of a profile that reads people, identifiers and firms.
inline const std::vector<std::string>& default_groups() {
  static const std::vector<std::string> groups = {"standard", "identifiers", "ids_ctx", "lawyer",
                                                  "business", "hr",          "intl"};
  return groups;
}

inline void check(const Case& c, const std::vector<std::string>& groups = default_groups()) {
  SCOPED_TRACE(core::to_utf8(c.text));
  countries::UseCountry country(c.country);
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(groups, c.country);
  session::Session s;
  const auto result = anonymize(c.text, &s, o);
  // A value is recorded as it stands in the text (an escaped one with its
  // escapes), whatever key the session keeps its surrogate under.
  for (const auto& [value, category] : c.found) {
    const auto change = std::find_if(result.changes.begin(), result.changes.end(),
                                     [&](const auto& ch) { return ch.real == value; });
    ASSERT_NE(change, result.changes.end()) << core::to_utf8(value) << " in " << core::to_utf8(result.text);
    EXPECT_EQ(change->category, category) << core::to_utf8(value);
  }
  for (const auto& value : c.kept) {
    EXPECT_NE(result.text.find(value), std::u32string::npos) << core::to_utf8(value) << " in "
                                                             << core::to_utf8(result.text);
  }
  if (c.found.empty()) {
    EXPECT_EQ(result.text, c.text);
  }
  EXPECT_EQ(deanonymize(result.text, &s), c.text);
}

}  // namespace kestravane::engine::record_cases

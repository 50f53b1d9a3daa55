// Tables of sentences, one per class of values: each row names the value the
// engine must record (with its category) or none when the sentence must come
// through unchanged; every row also checks the restore of its output.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine::text_class_rows {

struct Row {
  const char* country;
  const char32_t* text;
  const char32_t* value;  // "" when the text must come through unchanged
  const char* category;
};

inline void check_row(const Row& r, const std::vector<std::string>& groups) {
  SCOPED_TRACE(core::to_utf8(r.text));
  countries::UseCountry country(r.country);
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(groups, r.country);
  session::Session s;
  const auto result = anonymize(r.text, &s, o);
  if (*r.value) {
    // The value as it stands in the text: an encoded one ("Pg%23Aubry77")
    // is recorded as written, its surrogate kept under what it stands for.
    const auto change = std::find_if(result.changes.begin(), result.changes.end(),
                                     [&](const auto& c) { return c.real == r.value; });
    ASSERT_NE(change, result.changes.end()) << core::to_utf8(result.text);
    EXPECT_EQ(change->category, r.category);
  } else {
    EXPECT_EQ(result.text, std::u32string(r.text));
  }
  EXPECT_EQ(deanonymize(result.text, &s), std::u32string(r.text));
}

// A word of the text that must stand in the output as written (a code, a
// purpose or a grade beside the value the engine takes), under the standard
// groups of the country.
inline void check_kept(const char* country_code, const char32_t* text, const char32_t* kept) {
  SCOPED_TRACE(core::to_utf8(text));
  countries::UseCountry country(country_code);
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, country_code);
  session::Session s;
  const auto result = anonymize(text, &s, o);
  EXPECT_NE(result.text.find(kept), std::u32string::npos) << core::to_utf8(result.text);
}

// A whole letter under the standard groups of the country: `kept` (a public
// body's own value) stands in the output as written, `found` (the person's
// value) does not, and the output restores exactly.
inline void check_kept_and_found(const char* country_code, const char32_t* text, const char32_t* kept,
                                 const char32_t* found) {
  SCOPED_TRACE(core::to_utf8(text));
  countries::UseCountry country(country_code);
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, country_code);
  session::Session s;
  const auto result = anonymize(text, &s, o);
  EXPECT_NE(result.text.find(kept), std::u32string::npos) << core::to_utf8(result.text);
  EXPECT_EQ(result.text.find(found), std::u32string::npos) << core::to_utf8(result.text);
  EXPECT_EQ(deanonymize(result.text, &s), std::u32string(text));
}

}  // namespace kestravane::engine::text_class_rows

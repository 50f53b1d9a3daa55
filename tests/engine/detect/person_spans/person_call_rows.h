// One anonymisation call per row with the standard groups of the row's
// country: which values are recorded as persons, which are not, which words
// stay as written, and that the restore gives the text back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine::person_call_rows {

struct Row {
  const char* country;
  const char32_t* text;
  std::vector<const char32_t*> persons;  // recorded as persons, whole
  std::vector<const char32_t*> absent;   // recorded as no person's value
  std::vector<const char32_t*> kept;     // left as written
};

inline void check(const Row& r) {
  using Text = std::u32string;
  SCOPED_TRACE(core::to_utf8(r.text));
  countries::UseCountry country(r.country);
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, r.country);
  session::Session s;
  const auto result = anonymize(r.text, &s, o);
  std::vector<Text> persons;
  for (const auto& c : result.changes)
    if (c.category == "P") persons.push_back(c.real);
  for (const char32_t* p : r.persons)
    EXPECT_NE(std::find(persons.begin(), persons.end(), Text(p)), persons.end()) << core::to_utf8(p);
  for (const char32_t* a : r.absent)
    EXPECT_EQ(std::find(persons.begin(), persons.end(), Text(a)), persons.end()) << core::to_utf8(a);
  for (const char32_t* k : r.kept) EXPECT_NE(result.text.find(k), Text::npos) << core::to_utf8(result.text);
  EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
}

}  // namespace kestravane::engine::person_call_rows

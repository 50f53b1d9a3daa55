// English given names that are also words, short forms or months ("Pat",
// "Jo", "Val", "June"): one value with the surname right after them, the
// given name alone elsewhere; the month, the patient's "Pat." and words
// before ordinary words stay as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/person_spans/short_given_names.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace short_given_name_tests {

using Text = std::u32string;

TEST(ShortGivenNames, FinderReadsTheSurnameAfterTheGivenName) {
  // Markers "__KQ_P_n__" stand for a person's surname alone, "__KQ_ORT_n__"
  // for a place.
  const auto surname_marker = [](std::u32string_view m) { return m.starts_with(U"__KQ_P_"); };
  struct ShortGivenRow {
    const char32_t* text;
    std::vector<const char32_t*> found;
  };
  const std::vector<ShortGivenRow> rows = {
      {U"Team leader: Pat __KQ_P_1__", {U"Pat __KQ_P_1__"}},
      {U"Rink 2  Val Adeyemi, __KQ_P_2__, __KQ_P_3__", {U"Val Adeyemi"}},
      {U"Attendees: __KQ_P_1__ (chair), Jo Ashby-Kerr, __KQ_P_4__", {U"Jo Ashby-Kerr"}},
      {U"Happy anniversary to __KQ_P_1__ & June Novotny!", {U"June Novotny"}},
      // No person on the line, an ordinary word, a dot, a place's marker.
      {U"Val Adeyemi rang about the nets.", {}},
      {U"Jo Bloggs and __KQ_P_1__\nSally Forth", {U"Jo Bloggs"}},
      {U"Pat. __KQ_P_1__ seen", {}},
      {U"Bill Payment by __KQ_P_1__", {}},
      {U"Pat __KQ_ORT_1__", {}},
      // A month's name after a day's number or a preposition is a date.
      {U"Rota 14 June __KQ_P_1__, in June __KQ_P_2__, 22nd June __KQ_P_3__", {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    const Text t = r.text;
    std::vector<Text> got;
    for (const auto& f : person_spans::short_given_names(t, surname_marker, surname_marker))
      got.push_back(t.substr(f.start, f.end - f.start));
    EXPECT_EQ(got, std::vector<Text>(r.found.begin(), r.found.end()));
  }
}

TEST(ShortGivenNames, AnonymisationTakesTheWholeNameAndTheGivenNameAlone) {
  struct ShortGivenCallRow {
    const char* country;
    const char32_t* text;
    std::vector<const char32_t*> persons;  // recorded as persons
    std::vector<const char32_t*> kept;     // left as written
    std::vector<const char32_t*> gone;     // replaced wherever written
  };
  const std::vector<ShortGivenCallRow> rows = {
      {"IE",
       U"Team leaders: Pat Gallagher and Aoife Brady.\nMr Gallagher has the keys; gloves are in Pat's shed. "
       U"Next clean-up in June.",
       {U"Pat Gallagher", U"Pat"},
       {U"shed", U"June"},
       {U"Pat", U"Gallagher"}},
      {"GB",
       U"Rink 1  Keith Pardoe, Joan Wragg (s)\nRink 2  Val Adeyemi, Derek Hesketh (s)\nVal's rink won.",
       {U"Val"},
       {U"Rink", U"won"},
       {U"Val", U"Adeyemi"}},
      {"GB", U"Pat. no. 4471 seen by Dr Helen Marsh in June.", {}, {U"Pat.", U"June"}, {U"Marsh"}},
  };
  for (const auto& r : rows) {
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
    for (const char32_t* k : r.kept) EXPECT_NE(result.text.find(k), Text::npos) << core::to_utf8(result.text);
    for (const char32_t* g : r.gone) EXPECT_EQ(result.text.find(g), Text::npos) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
}

}  // namespace short_given_name_tests
}  // namespace kestravane::engine

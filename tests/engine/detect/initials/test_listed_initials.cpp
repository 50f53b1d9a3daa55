// An initial before a surname found alone in a list of persons ("A. Rahman"
// among "P. Lowe, Derek Hesketh"): one value; an initial in running
// prose or beside no other person stays outside. A couple's initials before
// one surname ("M. & S. Marinos") are one value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/initials/listed_initials.h"

namespace kestravane::engine {
namespace listed_initial_tests {

using Text = std::u32string;

TEST(ListedInitials, InitialBeforeASurnameInAList) {
  // "__KQ_P_n__" stands for a person's surname alone, "__KQ_ORT_n__" for a
  // place.
  const auto person = [](std::u32string_view m) { return m.starts_with(U"__KQ_P_"); };
  struct ListedInitialRow {
    const char32_t* text;
    std::vector<const char32_t*> found;
  };
  const std::vector<ListedInitialRow> rows = {
      {U"Rink 3  A. Rahman __KQ_P_9__", {}},
      {U"Rink 3  A. __KQ_P_1__, __KQ_P_2__, __KQ_P_3__ (s)", {U"A. __KQ_P_1__"}},
      {U"Crew: __KQ_P_2__, B. __KQ_P_1__\nNext", {U"B. __KQ_P_1__"}},
      {U"Team\tC. __KQ_P_1__\t__KQ_P_2__", {U"C. __KQ_P_1__"}},
      // Running prose, no other person, a place's marker.
      {U"See plan A. __KQ_P_1__ said so to __KQ_P_2__", {}},
      {U"Rink 3  A. __KQ_P_1__, the rest", {}},
      {U"Rink 3  A. __KQ_ORT_1__, __KQ_P_2__", {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    const Text t = r.text;
    std::vector<Text> got;
    for (const auto& f : initials::listed_initials(t, person, person)) got.push_back(t.substr(f.start, f.end - f.start));
    EXPECT_EQ(got, std::vector<Text>(r.found.begin(), r.found.end()));
  }
}

TEST(ListedInitials, CoupleInitialsBeforeOneSurname) {
  struct CoupleInitialsRow {
    const char32_t* text;
    std::vector<const char32_t*> found;
  };
  const std::vector<CoupleInitialsRow> rows = {
      {U"Unit 6 – 22 Elm Court – M. & S. Marinos – $610.00", {U"M. & S. Marinos"}},
      {U"Thanks to J. & K. Doyle-Byrne, and to R. & T. Nowak.", {U"J. & K. Doyle-Byrne", U"R. & T. Nowak"}},
      // A firm's form after the word, an ordinary word, a title, no dots.
      {U"Supplied by A. & B. Patel Ltd", {}},
      {U"See Q. & A. Session notes", {}},
      {U"M & S Marinos", {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    const Text t = r.text;
    std::vector<Text> got;
    for (const auto& f : initials::couple_initials(t)) got.push_back(t.substr(f.start, f.end - f.start));
    EXPECT_EQ(got, std::vector<Text>(r.found.begin(), r.found.end()));
  }
}

}  // namespace listed_initial_tests
}  // namespace kestravane::engine

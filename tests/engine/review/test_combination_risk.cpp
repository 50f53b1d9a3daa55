// Combination rules and the generalisations they send instead of tokens.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/engine/review/combination_risk.h"
#include "kestravane/engine/review/generalizer.h"

using namespace kestravane;
using namespace kestravane::engine;

namespace {

// Sets category and category_key to the same short code, so a test cannot tell which of the two a
// rule reads. The position is a made-up offset and need not fit a real text; the tests choose it
// to set the distance between values.
session::ChangeRecord rec(std::u32string real, std::string cat, std::int64_t pos) {
  session::ChangeRecord c;
  c.real = std::move(real);
  c.category = cat;
  c.category_key = cat;
  c.position = pos;
  return c;
}

// A token-mode session that maps each record's real value to a marker.
session::Session token_session(const std::vector<session::ChangeRecord>& changes) {
  // Only real_to_fake is filled, which is enough to look up a marker by its real value. The mode
  // must be "token": the fake-mode case below flips just this field and gets no items.
  session::Session s;
  s.mode = "token";
  int n = 0;
  // The number runs on across categories, so Anna Berg as P gives __KQ_P_1__ and the birth date
  // after it __KQ_GEBDAT_2__. A real value that occurs twice keeps the later marker.
  for (const auto& c : changes) s.real_to_fake[c.real] = U"__KQ_" + core::to_u32(c.category) + U"_" + core::to_u32(std::to_string(++n)) + U"__";
  return s;
}

}  // namespace

// A value that does not fit its category's pattern comes back unchanged, and so does a category
// without a generalisation, such as P or FIN. Masking keeps the length: POL1234567 has ten
// characters and becomes three letters and seven stars.
TEST(Generalizer, SingleGeneralisations) {
  struct Case {
    std::u32string value;
    std::string category;
    std::u32string expected;
  } cases[] = {
      {U"12.03.1985", "GEBDAT", U"1985"},
      {U"12.03.85", "GEBDAT", U"12.03.85"},       // no four-digit year: unchanged
      {U"am 1.1.2101", "DAT", U"am 1.1.2101"},    // outside 1800..2099
      {U"10115 Berlin", "ORT", U"***15 Berlin"},
      {U"Berlin", "ORT", U"Berlin"},
      {U"123456 Ort", "ORT", U"123456 Ort"},      // six digits are no post code
      {U"F32.1", "ICD", U"F32"},
      {U" F32 ", "ICD", U"F32"},
      {U"f32.1", "ICD", U"f32.1"},
      {U"B-AB 1234", "KFZ", U"B-AB ****"},
      {U"AB", "SCHADEN", U"**"},
      {U"POL1234567", "POLICE", U"POL*******"},
      {U"WVWZZZ1JZXW000001", "FIN", U"WVWZZZ1JZXW000001"},
      {U"Anna Berg", "P", U"Anna Berg"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(core::to_utf8(generalizer::apply(c.value, c.category)), core::to_utf8(c.expected)) << c.category;
}

// The date at 20 and the place at 60 are 40 apart, close enough to combine. The name at 0 takes
// part in the input but yields no item.
TEST(CombinationRisk, BirthDateAndPlaceNearEachOther) {
  const std::vector<session::ChangeRecord> changes = {rec(U"Anna Berg", "P", 0), rec(U"12.03.1985", "GEBDAT", 20),
                                                      rec(U"10115 Berlin", "ORT", 60)};
  auto s = token_session(changes);
  const auto out = combination_risk::check(changes, s);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].real, U"12.03.1985");
  EXPECT_EQ(out[0].generalized, U"1985");
  // The item carries the token already held by the session, here __KQ_GEBDAT_2__, so it can be
  // matched to the text that was sent.
  EXPECT_EQ(out[0].marker, s.real_to_fake.at(U"12.03.1985"));
  EXPECT_EQ(out[1].generalized, U"***15 Berlin");
  // Only CNIL_REGEL_01 records a risk: QUASI_ID_TRIO finds both values done.
  ASSERT_EQ(s.combination_risks.size(), 1u);
  EXPECT_EQ(s.combination_risks[0]["rule"], "CNIL_REGEL_01");
  EXPECT_EQ(s.combination_risks[0]["categories"], core::Json::parse(R"(["GEBDAT","ORT"])"));
  EXPECT_EQ(s.combination_risks[0]["actions"].size(), 2u);
  EXPECT_EQ(s.combination_risks[0]["actions"][1]["generalized"], "***15 Berlin");
}

// An empty result must also leave combination_risks untouched, hence the paired checks on the
// return value and the session.
TEST(CombinationRisk, FarApartFakeModeAndUnfitValues) {
  const std::vector<session::ChangeRecord> far = {rec(U"12.03.1985", "GEBDAT", 0), rec(U"10115 Berlin", "ORT", 501)};
  auto s = token_session(far);
  EXPECT_TRUE(combination_risk::check(far, s).empty());
  EXPECT_TRUE(s.combination_risks.empty());

  // Moved one closer than the 501 that was too far, so that the empty result is not owed to that
  // distance but to the mode.
  const std::vector<session::ChangeRecord> near = {rec(U"12.03.1985", "GEBDAT", 0), rec(U"10115 Berlin", "ORT", 500)};
  auto fake = token_session(near);
  fake.mode = "fake";
  EXPECT_TRUE(combination_risk::check(near, fake).empty());

  // A date without four-digit year and a bare place: nothing to coarsen.
  const std::vector<session::ChangeRecord> unfit = {rec(U"12.03.85", "GEBDAT", 0), rec(U"Berlin", "ORT", 10)};
  auto u = token_session(unfit);
  EXPECT_TRUE(combination_risk::check(unfit, u).empty());
  EXPECT_TRUE(u.combination_risks.empty());
}

// Three pairs lie in one text, with gaps of 870 and 1050 between them, so that no rule joins
// values across pairs.
TEST(CombinationRisk, DiagnosisPlaceClaimPolicyAndPlate) {
  const std::vector<session::ChangeRecord> changes = {
      rec(U"F32.1", "ICD", 0),      rec(U"Berlin 10115", "ORT", 30), rec(U"AB", "SCHADEN", 900),
      rec(U"POL1234567", "POLICE", 950), rec(U"B-XY 99", "KFZ", 2000), rec(U"WVWZZZ1JZXW000001", "FIN", 2100)};
  auto s = token_session(changes);
  const auto out = combination_risk::check(changes, s);
  // Keyed by real value, so these checks do not depend on the order of the items.
  std::map<std::u32string, std::pair<std::u32string, std::string>> got;
  for (const auto& i : out) got[i.real] = {i.generalized, i.rule};
  EXPECT_EQ(got.at(U"F32.1"), std::make_pair(std::u32string(U"F32"), std::string("CNIL_REGEL_02")));
  EXPECT_FALSE(got.count(U"Berlin 10115"));  // the place keeps its token under CNIL_REGEL_02
  EXPECT_EQ(got.at(U"AB").first, U"**");
  EXPECT_EQ(got.at(U"POL1234567").first, U"POL*******");
  EXPECT_EQ(got.at(U"B-XY 99").first, U"B-XY **");
  EXPECT_FALSE(got.count(U"WVWZZZ1JZXW000001"));
  ASSERT_EQ(s.combination_risks.size(), 3u);
  // The vehicle number gets no item of its own but still counts towards the risk. FIN is listed
  // before KFZ although the plate comes first in the text, so the list does not follow positions.
  EXPECT_EQ(s.combination_risks[2]["categories"], core::Json::parse(R"(["FIN","KFZ"])"));
}

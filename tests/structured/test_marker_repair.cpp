// Re-pointing pairs whose real side still holds an internal marker.
#include <gtest/gtest.h>

#include "kestravane/structured/marker_pairs.h"
#include "kestravane/structured/marker_repair.h"

using namespace kestravane;
using namespace kestravane::structured;

namespace {

session::Session with_pairs(std::initializer_list<std::pair<const char32_t*, const char32_t*>> pairs) {
  session::Session s;
  for (const auto& [fake, real] : pairs) {
    s.fake_to_real[fake] = real;
    s.real_to_fake[real] = fake;
  }
  return s;
}

}  // namespace

TEST(MarkerRepair, MappingRepairRepointsOnlyMissingOrMarkerPairs) {
  // A marker pair becomes the whole cell.
  auto s = with_pairs({{U"Anna Fischer", U"__KQ_P_3__ Müller"}});
  repair_mapping(s, U" Hans Müller ", U"Anna Fischer");
  EXPECT_EQ(s.fake_to_real[U"Anna Fischer"], U"Hans Müller");
  EXPECT_EQ(s.real_to_fake[U"Hans Müller"], U"Anna Fischer");
  EXPECT_FALSE(s.real_to_fake.count(U"__KQ_P_3__ Müller"));

  // A replacement without a pair gets one.
  auto fresh = with_pairs({});
  repair_mapping(fresh, U"Hauptstraße 12", U"Ahornweg 7");
  EXPECT_EQ(fresh.fake_to_real[U"Ahornweg 7"], U"Hauptstraße 12");

  // A replacement that belongs to another real value is left alone.
  auto taken = with_pairs({{U"Anna Fischer", U"Maria Schneider"}});
  repair_mapping(taken, U"Hans Müller", U"Anna Fischer");
  EXPECT_EQ(taken.fake_to_real[U"Anna Fischer"], U"Maria Schneider");
  EXPECT_FALSE(taken.real_to_fake.count(U"Hans Müller"));

  // Equal or empty texts do nothing.
  auto same = with_pairs({});
  repair_mapping(same, U"Köln", U"Köln");
  repair_mapping(same, U"", U"Bonn");
  EXPECT_TRUE(same.fake_to_real.empty());
}

TEST(MarkerRepair, MarkerRepairRebuildsTheRealTextFromTheCell) {
  auto s = with_pairs({{U"Seeblick GmbH & Co. KG", U"__KQ_FIRMA_2__ & Co. KG"},
                       {U"Parkweg 3", U"__KQ_ORT_STREET_4__"},
                       {U"Bonn", U"Köln"}});
  const Text real_cell = U"Lieferung Bauhaus & Co. KG, Hauptstraße 12";
  const Text new_cell = U"Lieferung Seeblick GmbH & Co. KG, Hauptstraße 12";
  repair_markers(s, real_cell, new_cell);
  // The literal tail is found in the cell with the hidden word before it.
  EXPECT_EQ(s.fake_to_real[U"Seeblick GmbH & Co. KG"], U"Bauhaus & Co. KG");
  EXPECT_EQ(s.real_to_fake[U"Bauhaus & Co. KG"], U"Seeblick GmbH & Co. KG");
  EXPECT_FALSE(s.real_to_fake.count(U"__KQ_FIRMA_2__ & Co. KG"));
  // A marker pair whose surrogate is not in the new cell stays as it is.
  EXPECT_EQ(s.fake_to_real[U"Parkweg 3"], U"__KQ_ORT_STREET_4__");
  // Pairs without markers are never touched.
  EXPECT_EQ(s.fake_to_real[U"Bonn"], U"Köln");
}

TEST(MarkerRepair, MarkerBetweenTwoLiteralPieces) {
  auto s = with_pairs({{U"Dr. Anna Fischer (Praxis)", U"Dr. __KQ_P_1__ (Praxis)"}});
  repair_markers(s, U"Termin bei Dr. Brenner-Lang (Praxis) am Montag", U"Termin bei Dr. Anna Fischer (Praxis) am Montag");
  EXPECT_EQ(s.fake_to_real[U"Dr. Anna Fischer (Praxis)"], U"Dr. Brenner-Lang (Praxis)");
  // The hidden text is one run without blanks: a cell where it would need
  // one leaves the pair as it is.
  auto t = with_pairs({{U"Dr. Anna Fischer (Praxis)", U"Dr. __KQ_P_1__ (Praxis)"}});
  repair_markers(t, U"bei Dr. Hans Müller (Praxis)", U"bei Dr. Anna Fischer (Praxis)");
  EXPECT_EQ(t.fake_to_real[U"Dr. Anna Fischer (Praxis)"], U"Dr. __KQ_P_1__ (Praxis)");
}

TEST(MarkerRepair, UnchangedCellTriggersNothing) {
  auto s = with_pairs({{U"Anna", U"__KQ_P_1__"}});
  repair_markers(s, U"Anna", U"Anna");
  EXPECT_EQ(s.fake_to_real[U"Anna"], U"__KQ_P_1__");
}

TEST(MarkerRepair, IndexFollowsTheSessionAsItGrows) {
  session::Session s;
  MarkerPairIndex index;
  EXPECT_TRUE(index.pairs(s).empty());
  s.fake_to_real[U"A"] = U"__KQ_P_1__";
  s.fake_to_real[U"B"] = U"Bonn";
  EXPECT_EQ(index.pairs(s).size(), 1u);
  s.fake_to_real[U"C"] = U"x __KQ_ORT_2__";
  EXPECT_EQ(index.pairs(s).size(), 2u);
  s.fake_to_real[U"A"] = U"Anna";  // repaired
  s.fake_to_real.erase(U"B");      // removed before the end: rescanned
  s.fake_to_real[U"D"] = U"__KQ_P_9__";
  const auto pairs = index.pairs(s);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].first, U"C");
  EXPECT_EQ(pairs[1].first, U"D");
}

// Highlight spans and safe cut points.
#include <gtest/gtest.h>

#include "kestravane/core/json.h"
#include "kestravane/engine/guard/highlight.h"
#include "kestravane/engine/rules/text_cut.h"

using namespace kestravane;
using namespace kestravane::engine;
using session::ChangeRecord;

namespace {
// Fills category and category_key from the same string, so cat is copied twice and not moved. The
// source stays at its default.
ChangeRecord change(std::u32string real, std::u32string fake, std::string cat = "P") {
  ChangeRecord c;
  c.real = std::move(real);
  c.fake = std::move(fake);
  c.category = cat;
  c.category_key = cat;
  return c;
}
std::vector<std::pair<std::size_t, std::size_t>> ranges(const std::vector<HighlightSpan>& v) {
  std::vector<std::pair<std::size_t, std::size_t>> r;
  for (const auto& s : v) r.emplace_back(s.start, s.end);
  return r;
}
using R = std::vector<std::pair<std::size_t, std::size_t>>;
}  // namespace

// The shorter value is passed first, yet the longer one wins: "Anna Berg" takes 0 to 9, and the
// "Berg" inside it at 5 gets no span of its own.
TEST(Highlight, EveryOccurrenceLongestFirst) {
  const std::u32string text = U"Anna Berg, Berg und Anna Berg; Berg.";
  auto spans = compute_spans(text, {change(U"Berg", U"Roth"), change(U"Anna Berg", U"Eva Roth")});
  EXPECT_EQ(ranges(spans), (R{{0, 9}, {11, 15}, {20, 29}, {31, 35}}));
  EXPECT_EQ(spans[0].fake, U"Eva Roth");
  EXPECT_EQ(spans[1].source, "regex");
}

// A line break may stand where the value has its space. It counts as one character, so the first
// span still ends at 14.
TEST(Highlight, VariantsLineBreakAndCase) {
  const std::u32string text = U"Thomas\nKessler und THOMAS KESSLER";
  auto spans = compute_spans(text, {change(U"Thomas Kessler", U"Jan Berg")});
  EXPECT_EQ(ranges(spans), (R{{0, 14}, {19, 33}}));
  // a case-ambiguous word only in its exact case
  auto amb = compute_spans(U"die Schmidt, die schmidt", {change(U"Schmidt", U"Berger")});
  // The small "schmidt" at 17 gets no span.
  EXPECT_EQ(ranges(amb), (R{{4, 11}}));
}

TEST(Highlight, FirstChangeWinsAndNfcOffsets) {
  auto spans = compute_spans(U"Jörg kam.", {change(U"Jörg", U"Uwe", "P"), change(U"Jörg", U"Max", "FIRMA")});
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].category, "P");
  // decomposed ö: offsets of the composed form
  auto nfd = compute_spans(U"Herr Jo\u0308rg kam.", {change(U"Jörg", U"Uwe")});
  // In the composed text "Jörg" ends at 9; counted on the decomposed input it would end at 10.
  // Callers must apply the offsets to the composed form.
  EXPECT_EQ(ranges(nfd), (R{{5, 9}}));
  EXPECT_TRUE(compute_spans(U"", {change(U"x", U"y")}).empty());
}

TEST(Highlight, GeneralizedBirthYearNeedsContext) {
  session::Session s;
  s.combination_risks.push_back(core::Json::parse(
      R"({"rule":"R1","actions":[{"real":"12.03.1980","generalized":"1980"},{"real":"10115 Berlin","generalized":"***"}]})"));
  // The years at 8 and 49 follow a birth word and count; the one at 29 after "im Jahr" does not.
  // The "***" at 16 is the middle span.
  const std::u32string text = U"geboren 1980 in ***; im Jahr 1980; Geburtsdatum: 1980";
  std::vector<HighlightSpan> taken;
  auto spans = generalized_spans(text, s, taken);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].start, 8u);
  EXPECT_EQ(spans[0].category, "GEBDAT");
  EXPECT_TRUE(spans[0].generalized);
  EXPECT_EQ(spans[0].source, "cnil");
  EXPECT_EQ(spans[1].category, "ORT");
  EXPECT_EQ(spans[2].start, 49u);
  // A span already taken over 0 to 12 covers the year at 8, which leaves two.
  HighlightSpan t;
  t.start = 0;
  t.end = 12;
  EXPECT_EQ(generalized_spans(text, s, {t}).size(), 2u);
}

TEST(SafeCut, Table) {
  const std::u32string text = U"0123 Anna Berg 5678 Karl Hofmann end";
  EXPECT_EQ(safe_cut(text, 8, {U"Anna Berg"}), 14u);
  // The cut at 8 moves to 19, the end of the first value, which lies inside the second (15 to 24),
  // so it must move again.
  EXPECT_EQ(safe_cut(text, 8, {U"Anna Berg 5678", U"5678 Karl"}), 24u);  // chains into the second value
  EXPECT_EQ(safe_cut(text, 3, {}), 3u);
  // An empty value must not move the cut.
  EXPECT_EQ(safe_cut(text, 3, {U""}), 3u);
  EXPECT_EQ(safe_cut(U"short", 50, {}), 5u);  // never past the end
  EXPECT_EQ(safe_cut(U"short", 50, {U"x"}), 5u);
}

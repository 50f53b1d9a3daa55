// difflib.SequenceMatcher(None, a, b).ratio() conformance table; the
// expected values were computed with CPython 3.11's difflib.
#include "kestravane/core/similarity.h"

#include <gtest/gtest.h>

#include <string>

namespace kestravane::core {
namespace {

// Brings the inputs past the 200-character mark; n of zero gives an empty text.
std::u32string repeat(std::u32string_view s, int n) {
  std::u32string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The ratio is 2 * matched / (length of a + length of b): qabxcd against abycdf matches ab and cd,
// so 2 * 4 / 12. Two empty texts would divide by zero and count as 1.0.
TEST(SimilarityRatio, MatchesDifflib) {
  const struct {
    std::u32string a, b;
    double ratio;
    // Counted in code points, so each emoji is one: the emoji row has lengths 4 and 3 and gives 2
    // * 3 / 7.
    std::size_t matched;
  } cases[] = {
      {U"", U"", 1.0, 0},
      {U"a", U"", 0.0, 0},
      {U"", U"abc", 0.0, 0},
      {U"abcd", U"bcde", 0.75, 3},
      {U"Max Mustermann", U"Max Musterman", 0.9629629629629629, 13},
      {U"Müller", U"Mueller", 0.7692307692307693, 5},
      {U"İstanbul", U"Istanbul", 0.875, 7},
      {U"Jürgen Groß", U"Juergen Gross", 0.75, 9},
      {U"private Thread", U"private Volume", 0.6428571428571429, 9},
      {U"😀ab😀", U"ab😀", 0.8571428571428571, 3},
      {U"qabxcd", U"abycdf", 0.6666666666666666, 4},
      {U"Kanzlei Schmidt & Partner mbB", U"Schmidt und Partner Kanzlei", 0.6071428571428571, 17},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(similarity_ratio(c.a, c.b), c.ratio);
    EXPECT_EQ(matching_characters(c.a, c.b), c.matched);
  }
}

TEST(SimilarityRatio, AutojunkOnLongSequences) {
  // b has 200+ characters: its popular characters (more than 1% + 1) do not
  // start matches, which is why difflib's default ratio is tiny here.
  const struct {
    std::u32string a, b;
    // Popular characters start no match, yet equal characters at the start of the compared ranges
    // still extend one. The first row keeps ab that way, 2 * 2 / 463, and the last row the 250 x
    // of b, 2 * 250 / 600 with or without the rule.
    double with_autojunk, without;
  } cases[] = {
      {repeat(U"abc ", 60), repeat(U"abd ", 55) + U"xyz", 0.008639308855291577, 0.712742980561555},
      {repeat(U"Der Mandant Max Mustermann wohnt in Berlin. ", 6),
       repeat(U"Die Mandantin Erika Mustermann wohnt in Hamburg. ", 5), 0.003929273084479371, 0.7072691552062869},
      {repeat(U"x", 300), repeat(U"x", 250) + repeat(U"y", 50), 0.8333333333333334, 0.8333333333333334},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(similarity_ratio(c.a, c.b), c.with_autojunk);
    EXPECT_DOUBLE_EQ(similarity_ratio(c.a, c.b, false), c.without);
  }
}

}  // namespace
}  // namespace kestravane::core

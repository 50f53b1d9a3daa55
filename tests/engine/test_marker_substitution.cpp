// The one-scan marker substitution gives the text, and the "again" signal,
// that the marker pattern's own substitution gives, or hands the text back
// to the pattern where only the pattern can decide.
#include <gtest/gtest.h>

#include <algorithm>

#include "kestravane/core/errors.h"
#include "kestravane/core/random.h"
#include "kestravane/core/regex.h"
#include "kestravane/engine/marker_substitution.h"

using namespace kestravane;
using namespace kestravane::engine;

namespace {
namespace marker_substitution_test {

using U = std::u32string;
using Markers = session::OrderedMap<U, U>;

// What the call did before the scan: the pattern, match by match.
U by_pattern(const U& text, const Markers& markers, bool& again) {
  static const auto re = core::Regex::compile(MARKER_PATTERN);
  auto [out, n] = re->subn(
      [&](const core::Match& m) -> U {
        auto it = markers.find(U(m.group(0)));
        if (it == markers.end()) return m.str();
        if (it->second.find(U"__KQ_") != U::npos) again = true;
        return it->second;
      },
      text);
  return n ? out : text;
}

const Markers& markers() {
  static const Markers m = {{U"__KQ_P_1__", U"Anna Berg"},
                            {U"__KQ_ORT_STREET_7__", U"Lindenweg 3"},
                            {U"__KQ_REUSE_12__", U"DE02 1203 0000 0000 2020 51"},
                            {U"__KQ_KEEP_3__", U""},
                            {U"__KQ_A_5__", U"vor __KQ_P_1__ nach"}};
  return m;
}

// The scan's answer equals the pattern's; it may hand the text back only
// when a character beyond ASCII stands in it.
void expect_same(const U& text) {
  bool again_scan = false, again_pattern = false;
  const auto scanned = substitute_markers(text, markers(), again_scan);
  const U expected = by_pattern(text, markers(), again_pattern);
  if (!scanned) {
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char32_t c) { return c >= 0x80; }));
    return;
  }
  EXPECT_EQ(*scanned, expected);
  EXPECT_EQ(again_scan, again_pattern);
}

TEST(MarkerSubstitution, ReadsMarkersAsThePatternDoes) {
  const std::vector<U> texts = {
      U"",
      U"kein Marker hier",
      U"__KQ_P_1__",
      U"Herr __KQ_P_1__ wohnt im __KQ_ORT_STREET_7__, Konto __KQ_REUSE_12__.",
      U"unbekannt: __KQ_P_99__ und __KQ_X_1__",
      U"__KQ___KQ_P_1__",           // the prefix inside a longer run: one unknown match
      U"__KQ__KQ_P_1__",            // prefixes that overlap
      U"__KQ_P_1___KQ_P_1__",       // a marker right after a marker
      U"__KQ_P_1__KQ_P_1__",
      U"__KQ_P_1_", U"__KQ_", U"__KQ_P__", U"__KQ_P_x__", U"___KQ_P_1__", U"__KQ_P_1_2__",
      U"Ä__KQ_P_1__Ö und __KQ_REUSE_12__ä",
      U"leer: [__KQ_KEEP_3__]",
      U"__KQ_A_5__",                // a replacement that holds a marker
      U"__kq_p_1__ __KQ_p_1__",
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "case " << i);
    bool again = false;
    EXPECT_TRUE(substitute_markers(texts[i], markers(), again).has_value());
    expect_same(texts[i]);
  }
}

TEST(MarkerSubstitution, AgreesWithThePatternOnGeneratedTexts) {
  const std::vector<U> pieces = {U"__KQ_", U"_", U"__", U"P", U"KQ", U"1", U"12", U"7", U"ORT", U"STREET",
                                 U"REUSE", U"A", U"5", U" ", U"x", U"ü", U"-", U"__KQ_P_1__"};
  core::SeededRandom rng("marker substitution");
  for (int n = 0; n < 3000; ++n) {
    U text;
    const auto count = rng.below(12);
    for (std::uint64_t k = 0; k < count; ++k) text += rng.choice(pieces);
    SCOPED_TRACE(::testing::Message() << "text " << n);
    expect_same(text);
  }
}

TEST(MarkerSubstitution, LeavesDigitsOfOtherScriptsToThePattern) {
  for (const U t : {U"__KQ_P_\u0661__", U"__KQ_P_1\u0661__ __KQ_P_1__", U"__KQ_P_1\u00E4"}) {
    bool again = false;
    EXPECT_FALSE(substitute_markers(t, markers(), again).has_value());
  }
}

TEST(MarkerSubstitution, RejectsWhatARegexSearchRejects) {
  const U bad = U"__KQ_P_1__ " + U(1, static_cast<char32_t>(0xD800));
  bool again = false;
  EXPECT_THROW(substitute_markers(bad, markers(), again), core::EncodingError);
  EXPECT_THROW(by_pattern(bad, markers(), again), core::EncodingError);
}

}  // namespace marker_substitution_test
}  // namespace

// The real-value index stays exact while values come and go: what it
// answers must always equal a plain look through the values it holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/surrogate/real_value_folds.h"
#include "kestravane/session/indexed_map.h"

using kestravane::engine::RealValueFolds;
using Map = kestravane::session::IndexedMap<std::u32string, std::u32string>;
namespace core = kestravane::core;

namespace {

// The answers worked out from the map's values one by one.
bool plain_inside(const Map& map, const std::u32string& folded) {
  return std::any_of(map.begin(), map.end(),
                     [&](const auto& kv) { return core::casefold(kv.first).find(folded) != std::u32string::npos; });
}
bool plain_holds(const Map& map, const std::u32string& folded) {
  return std::any_of(map.begin(), map.end(), [&](const auto& kv) {
    const auto f = core::casefold(kv.first);
    return !f.empty() && folded.find(f) != std::u32string::npos;
  });
}
std::size_t plain_holding(const Map& map, const std::u32string& folded_word) {
  std::size_t n = 0;
  for (const auto& [real, fake] : map) {
    const auto words = core::split(real);
    if (std::any_of(words.begin(), words.end(), [&](const auto& w) { return core::casefold(w) == folded_word; })) ++n;
  }
  return n;
}
std::size_t plain_spelt(const Map& map, const std::u32string& folded_word, const std::u32string& spelt) {
  std::size_t n = 0;
  for (const auto& [real, fake] : map) {
    const auto words = core::split(real);
    if (std::find(words.begin(), words.end(), spelt) != words.end() && core::casefold(spelt) == folded_word) ++n;
  }
  return n;
}

}  // namespace

TEST(RealValueFolds, StaysExactWhileValuesComeAndGo) {
  Map map;
  map[U"Anna Berg"] = U"x";
  map.index<RealValueFolds>();  // built here; told of later writes when read
  auto folds = [&]() -> const RealValueFolds& { return map.index<RealValueFolds>(); };
  const std::u32string probes[] = {U"anna", U"berg", U"nna b", U"bergmann", U"anna berg", U"weg", U"x",
                                   U"müller", U"mülle", U"hauptweg 12", U"ab"};
  const struct {
    bool add;
    std::u32string real;
  } steps[] = {{true, U"BERG Bau"},    {true, U"Anna Müller"}, {true, U"Hauptweg 12"}, {false, U"Anna Berg"},
               {true, U"anna berg"},   {true, U"ANNA BERG"},   {false, U"BERG Bau"},   {true, U"Ab"},
               {false, U"Anna Müller"}, {false, U"anna berg"}, {true, U"Berg Berg"},  {false, U"ANNA BERG"}};
  for (const auto& step : steps) {
    if (step.add) map[step.real] = U"x";
    else map.erase(step.real);
    for (const auto& p : probes) {
      const std::string what = core::to_utf8(step.real) + " / " + core::to_utf8(p);
      EXPECT_EQ(folds().inside_real(p), plain_inside(map, p)) << what;
      EXPECT_EQ(folds().holds_real(p), plain_holds(map, p)) << what;
    }
    for (const std::u32string spelt : {U"Berg", U"BERG", U"berg", U"Anna", U"anna"}) {
      const auto fw = core::casefold(spelt);
      std::size_t indexed = 0;
      if (const auto* sp = folds().spellings(fw))
        for (const auto& [s, n] : *sp)
          if (s == spelt) indexed = n;
      EXPECT_EQ(indexed, plain_spelt(map, fw, spelt)) << core::to_utf8(step.real) << " / " << core::to_utf8(spelt);
      EXPECT_EQ(folds().word_count(fw), plain_holding(map, fw)) << core::to_utf8(step.real) << " / " << core::to_utf8(fw);
    }
  }
}

// Many removals make the index drop its dead entries and renumber the live
// ones; its answers must not change by that.
TEST(RealValueFolds, StaysExactAfterManyRemovals) {
  Map map;
  map.index<RealValueFolds>();
  auto folds = [&]() -> const RealValueFolds& { return map.index<RealValueFolds>(); };
  auto value = [](int i) { return core::to_u32("Wert" + std::to_string(i) + " Feld" + std::to_string(i % 7)); };
  for (int i = 0; i < 1500; ++i) map[value(i)] = U"x";
  folds();  // told of them all, so that the removals below reach the index
  for (int i = 0; i < 1500; ++i)
    if (i % 10 != 3) map.erase(value(i));
  map[U"Anna Berg"] = U"x";
  const std::u32string probes[] = {U"wert13 feld6", U"wert13", U"ert1403 f", U"wert14",  U"feld6",
                                   U"wert1403 feld3", U"anna", U"berg",  U"xwert993 feld6y", U"wert1500"};
  for (const auto& p : probes) {
    EXPECT_EQ(folds().inside_real(p), plain_inside(map, p)) << core::to_utf8(p);
    EXPECT_EQ(folds().holds_real(p), plain_holds(map, p)) << core::to_utf8(p);
  }
  for (const std::u32string w : {U"feld6", U"feld3", U"wert13", U"wert14", U"berg"})
    EXPECT_EQ(folds().word_count(w), plain_holding(map, w)) << core::to_utf8(w);
  // Values added after the renumbering are found alike.
  map[U"Wert99999 Feld1"] = U"x";
  map.erase(U"Wert13 Feld6");
  for (const std::u32string p : {U"wert99999", U"wert13 feld6", U"wert23 feld2"}) {
    EXPECT_EQ(folds().inside_real(p), plain_inside(map, p)) << core::to_utf8(p);
    EXPECT_EQ(folds().holds_real(p), plain_holds(map, p)) << core::to_utf8(p);
  }
}

// A case grows past the values up to which the index looks through its
// values instead of its tables, and shrinks again: at every size the
// answers are those of a plain look, whether the index learnt of the
// values one by one or was built from a case already grown.
TEST(RealValueFolds, StaysExactAsTheCaseGrowsAndShrinks) {
  Map map;
  auto folds = [&]() -> const RealValueFolds& { return map.index<RealValueFolds>(); };
  // Values of a few shapes that share words, one word spelt three ways.
  const char* const spellings[] = {"Berg", "BERG", "berg"};
  auto value = [&](std::size_t i) {
    const std::string k = std::to_string(i);
    switch (i % 3) {
      case 0: return core::to_u32("Anna Berg" + k);
      case 1: return core::to_u32("Hauptstraße " + k);
      default: return core::to_u32(std::string(spellings[i / 3 % 3]) + " Bau " + k);
    }
  };
  const std::u32string probes[] = {U"anna",         U"berg",   U"bau", U"berg bau", U"hauptstrasse",
                                   U"hauptstraße 4", U"anna berg1", U"berg12", U"12",  U"x"};
  auto check = [&](const std::string& when, const Map& m, const RealValueFolds& f) {
    for (const auto& p : probes) {
      EXPECT_EQ(f.inside_real(p), plain_inside(m, p)) << when << " / " << core::to_utf8(p);
      EXPECT_EQ(f.holds_real(p), plain_holds(m, p)) << when << " / " << core::to_utf8(p);
    }
    for (const std::u32string spelt : {U"Berg", U"BERG", U"berg", U"Bau", U"Anna", U"Hauptstraße"}) {
      const auto fw = core::casefold(spelt);
      EXPECT_EQ(f.word_count(fw), plain_holding(m, fw)) << when << " / " << core::to_utf8(fw);
      std::size_t indexed = 0;
      if (const auto* sp = f.spellings(fw))
        for (const auto& [s, n] : *sp)
          if (s == spelt) indexed = n;
      EXPECT_EQ(indexed, plain_spelt(m, fw, spelt)) << when << " / " << core::to_utf8(spelt);
    }
  };
  const std::size_t n = 2 * RealValueFolds::kDirectLimit + 9;
  folds();
  for (std::size_t i = 0; i < n; ++i) {
    map[value(i)] = U"x";
    check("after adding " + std::to_string(i), map, folds());
  }
  // A copy of the grown case builds its index from all its values at once.
  Map grown = map;
  check("built at once", grown, grown.index<RealValueFolds>());
  // Every other value first, then the rest from the last.
  for (std::size_t i = 0; i < n; i += 2) {
    map.erase(value(i));
    check("after removing " + std::to_string(i), map, folds());
  }
  for (std::size_t i = n; i-- > 0;) {
    if (i % 2 == 0) continue;
    map.erase(value(i));
    check("after removing " + std::to_string(i), map, folds());
  }
}

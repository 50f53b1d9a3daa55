// The echo index offers every stored value that the echo's own pattern can
// find in a text, whatever its letter case, punctuation or script.
#include <gtest/gtest.h>

#include <algorithm>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/echo_index.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/session/value_patterns.h"

using namespace kestravane;
using engine::EchoIndex;

namespace {

using Text = std::u32string;

const std::vector<Text>& values() {
  static const std::vector<Text> v = {
      U"Anna Berger",   U"Berger",           U"O'Connor",       U"Müller-Lüdenscheid", U"RE-2023-000002",
      U"+49 171 55501", U"(Haus 4) Südflügel", U"Straße 12",     U"STRASSE 12",         U"İpek Işık",
      U"Νίκος",         U"Kessler GmbH",     U" Lena  Hoff ",   U"Weiß",               U"---",
      U"aber",          U"Peter",            U"Kd_Nr 0815/b"};
  return v;
}

const std::vector<Text>& texts() {
  static const std::vector<Text> t = {
      U"Frau ANNA BERGER schreibt an anna berger.", U"Sehr geehrter Herr O'CONNOR,",
      U"Müller-Lüdenscheid und Müller", U"Rechnung re-2023-000002 offen", U"Ruf +49 171 55501 an",
      U"Im (Haus 4) Südflügel", U"Die strasse 12 und STRAẞE 12", U"ipek ışık kam", U"Ο ΝΊΚΟΣ είπε",
      U"KESSLER GMBH.", U"Lena\nHoff", U"WEISS und weiß", U"a --- b", U"Aber aber", U"Peters Buch",
      U"Ein Text ohne Treffer", U"Annaberger Straße", U"KD_NR 0815/B bitte", U"kd nr 0815 b"};
  return t;
}

bool found(const Text& value, const Text& text, bool genitive) {
  const Text v = genitive ? core::strip(value) : value;
  auto re = core::Regex::try_compile(session::_hyphen_guarded_pattern(v, genitive), lexicon::flags(v), nullptr);
  return re && re->search(text).has_value();
}

TEST(EchoIndex, OffersEveryValueThePatternFinds) {
  session::IndexedMap<Text, Text> map;
  session::NamePartList parts;
  for (const Text& v : values()) {
    map[v] = U"x";
    parts.push_back(v);
  }
  const EchoIndex& by_map = map.index<EchoIndex>();
  const EchoIndex& by_parts = parts.index<EchoIndex>();
  std::size_t hits = 0;
  for (const Text& text : texts()) {
    for (const bool genitive : {false, true}) {
      const auto offered = (genitive ? by_parts : by_map).candidates(text, genitive);
      for (const Text& v : values()) {
        if (!found(v, text, genitive)) continue;
        ++hits;
        EXPECT_NE(std::find(offered.begin(), offered.end(), v), offered.end())
            << core::to_utf8(v) << " in " << core::to_utf8(text) << (genitive ? " (genitive)" : "");
      }
    }
  }
  EXPECT_GT(hits, 20u);  // the table exercises the patterns
  // A text without any of the values' runs gets only the values offered for
  // every text (non-Latin script, no word character).
  const auto none = by_map.candidates(U"Ein Text ohne Treffer", false);
  EXPECT_EQ(none, (std::vector<Text>{U"Νίκος", U"---"}));
}

// A letter's few values are compared with the text's runs one by one, a
// larger case's through the index's tables: both offer the same values.
// The larger case holds the same values after fillers that no text holds.
TEST(EchoIndex, OffersTheSameValuesWithAndWithoutItsTables) {
  session::IndexedMap<Text, Text> few, many;
  session::NamePartList few_parts, many_parts;
  for (int i = 0; i <= static_cast<int>(EchoIndex::kDirectLimit); ++i) {
    const Text filler = U"Qxv" + core::to_u32(std::to_string(i)) + U" Zzq";
    many[filler] = U"x";
    many_parts.push_back(filler);
  }
  for (const Text& v : values()) {
    few[v] = many[v] = U"x";
    few_parts.push_back(v);
    many_parts.push_back(v);
  }
  std::vector<Text> all_texts = texts();
  all_texts.push_back(U"Anna Bergers Akte, Peters Brief, Lena Hoffs Antwort und Weißs Akte");
  all_texts.push_back(U"ANNA");  // the first run of a value, at the end of the text
  for (const Text& text : all_texts)
    for (const bool genitive : {false, true}) {
      const auto& small = genitive ? few_parts.index<EchoIndex>() : few.index<EchoIndex>();
      const auto& large = genitive ? many_parts.index<EchoIndex>() : many.index<EchoIndex>();
      EXPECT_EQ(small.candidates(text, genitive), large.candidates(text, genitive))
          << core::to_utf8(text) << (genitive ? " (genitive)" : "");
    }
}

TEST(EchoIndex, FollowsTheContainerAndKeepsItsOrder) {
  session::IndexedMap<Text, Text> map;
  map[U"Zora Brandt"] = U"a";
  map[U"Brandt"] = U"b";
  map.index<EchoIndex>();  // built here; told of later writes when read
  auto idx = [&]() -> const EchoIndex& { return map.index<EchoIndex>(); };
  map[U"brandt & Co"] = U"c";
  EXPECT_EQ(idx().candidates(U"BRANDT & CO", false), (std::vector<Text>{U"Brandt", U"brandt & Co"}));
  EXPECT_EQ(idx().candidates(U"Brandt", false), (std::vector<Text>{U"Brandt"}));  // "Co" is not there
  map.erase(U"Brandt");
  EXPECT_EQ(idx().candidates(U"Zora BRANDT & co", false), (std::vector<Text>{U"Zora Brandt", U"brandt & Co"}));
  map[U"Brandt"] = U"d";  // back, now last in the map
  EXPECT_EQ(idx().candidates(U"brandt & co", false), (std::vector<Text>{U"brandt & Co", U"Brandt"}));
}

// Values of several words that begin with the same word: the index keeps
// offering the others when one of them leaves, and forgets the word only
// with the last of them.
TEST(EchoIndex, ValuesSharingAFirstWordStayOfferedWhenOneLeaves) {
  session::IndexedMap<Text, Text> map;
  map[U"Anna Berger"] = U"a";
  map[U"Anna Maria Keller"] = U"b";
  map[U"anna berger-ott"] = U"c";
  map.index<EchoIndex>();
  auto idx = [&]() -> const EchoIndex& { return map.index<EchoIndex>(); };
  map.erase(U"Anna Berger");
  EXPECT_EQ(idx().candidates(U"Frau ANNA MARIA KELLER und Anna Berger-Ott", false),
            (std::vector<Text>{U"Anna Maria Keller", U"anna berger-ott"}));
  map.erase(U"Anna Maria Keller");
  map.erase(U"anna berger-ott");
  EXPECT_TRUE(idx().candidates(U"Anna Maria Keller, Anna Berger-Ott", false).empty());
  map[U"Anna Maria Keller"] = U"d";
  EXPECT_EQ(idx().candidates(U"anna maria keller", false), (std::vector<Text>{U"Anna Maria Keller"}));
}

// A word that is a value of its own and the first word of a longer value:
// the index (and its filter of first words) keeps the word for the value
// that stays, whichever leaves first.
TEST(EchoIndex, AWordThatIsAValueAndAFirstWordStaysForTheOther) {
  struct Case {
    Text leaves;
    Text text;
    std::vector<Text> offered;
  };
  const std::vector<Case> cases = {
      {U"Anna", U"anna berger", {U"Anna Berger"}},
      {U"Anna Berger", U"ANNA BERGER", {U"Anna"}},
  };
  for (const Case& c : cases) {
    session::IndexedMap<Text, Text> map;
    map[U"Anna"] = U"a";
    map[U"Anna Berger"] = U"b";
    map.index<EchoIndex>();
    auto idx = [&]() -> const EchoIndex& { return map.index<EchoIndex>(); };
    map.erase(c.leaves);
    EXPECT_EQ(idx().candidates(c.text, false), c.offered) << core::to_utf8(c.leaves);
    map[c.leaves] = U"c";  // back again: both are offered, the returning one last
    std::vector<Text> both = c.offered;
    both.push_back(c.leaves);
    EXPECT_EQ(idx().candidates(U"Anna Berger", false), both) << core::to_utf8(c.leaves);
  }
}

}  // namespace

// Many values, half of them gone again: the index's tables grow and lose
// keys in any order, and still offer exactly the values that stay (in the
// map's order) for a text holding all values, gone ones included.
TEST(EchoIndex, StaysExactThroughGrowthAndRemovals) {
  session::IndexedMap<Text, Text> map;
  map.index<EchoIndex>();  // built small, grown by the writes below
  auto idx = [&]() -> const EchoIndex& { return map.index<EchoIndex>(); };
  std::vector<Text> all;
  for (int i = 0; i < 400; ++i) {
    const Text n = core::to_u32(std::to_string(i));
    for (const Text& v : {U"Wort" + n, U"Vorname" + n + U" Nachname" + n, U"Gemeinsam Teil" + n}) {
      map[v] = U"x";
      all.push_back(v);
    }
    if (i % 50 == 0) idx();  // told in several batches
  }
  Text text;
  for (const Text& v : all) text += v + U" / ";
  for (std::size_t k = 0; k < all.size(); k += 2) map.erase(all[k]);
  idx();
  for (std::size_t k = 0; k < all.size(); k += 4) map[all[k]] = U"y";  // back, now last in the map
  std::vector<Text> expected;
  for (const auto& [v, fake] : map) expected.push_back(v);
  EXPECT_EQ(idx().candidates(text, false), expected);
}

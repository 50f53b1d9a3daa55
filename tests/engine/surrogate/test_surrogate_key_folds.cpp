// The surrogate index stays exact while surrogates come and go: what it
// offers must always equal a plain look through the map's keys, in the
// map's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/surrogate/surrogate_key_folds.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/session/indexed_map.h"

using kestravane::engine::SurrogateKeyFolds;
using Map = kestravane::session::IndexedMap<std::u32string, std::u32string>;
using Text = std::u32string;
namespace core = kestravane::core;
namespace lexicon = kestravane::lexicon;

namespace {

// The keys with a word (or a word of four or more characters without its
// last "s") whose name fold is `word`, in map order.
std::vector<Text> plain_with_word(const Map& map, const Text& word) {
  std::vector<Text> out;
  for (const auto& [key, value] : map)
    for (const Text& w : core::split(key)) {
      const bool genitive = w.size() >= 4 && core::casefold(w.substr(w.size() - 1)) == U"s" &&
                            lexicon::norm(w.substr(0, w.size() - 1)) == word;
      if (lexicon::norm(w) == word || genitive) {
        out.push_back(key);
        break;
      }
    }
  return out;
}

std::optional<Text> plain_first_with_norm(const Map& map, const Text& norm) {
  for (const auto& [key, value] : map)
    if (lexicon::norm(key) == norm) return key;
  return std::nullopt;
}

}  // namespace

TEST(SurrogateKeyFolds, StaysExactWhileSurrogatesComeAndGo) {
  Map map;
  map[U"Jonas Berg"] = U"x";
  map.index<SurrogateKeyFolds>();  // built here; told of later writes when read
  auto keys = [&]() -> const SurrogateKeyFolds& { return map.index<SurrogateKeyFolds>(); };
  const Text words[] = {U"jonas", U"berg", U"bergs", U"lena", U"müller", U"mueller", U"x"};
  const struct {
    bool add;
    Text key;
  } steps[] = {{true, U"Lena Bergs"},  {true, U"JONAS MÜLLER"}, {false, U"Jonas Berg"}, {true, U"Dr. Lena Müller"},
               {true, U"Jonas Berg"},  {false, U"Lena Bergs"},  {true, U"Lena Bergs"},  {false, U"JONAS MÜLLER"},
               {false, U"Jonas Berg"}, {true, U"jonas berg"},  {true, U" Lena\tBERGS  Berg "},
               {false, U"jonas berg"}, {false, U" Lena\tBERGS  Berg "}};
  for (const auto& step : steps) {
    if (step.add) map[step.key] = U"x";
    else map.erase(step.key);
    SCOPED_TRACE((step.add ? "added " : "removed ") + core::to_utf8(step.key));
    for (const Text& w : words) {
      EXPECT_EQ(keys().with_word(w), plain_with_word(map, w)) << core::to_utf8(w);
      EXPECT_EQ(keys().word_hits(w), plain_with_word(map, w).size());
    }
    for (const auto& [key, value] : map)
      EXPECT_EQ(keys().first_with_norm(lexicon::norm(key)), plain_first_with_norm(map, lexicon::norm(key)));
  }
}

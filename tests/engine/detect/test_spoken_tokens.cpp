// The one token scan the passes over values said aloud share: its two
// grains (the values' parts, the addresses' words) over the inputs where
// they part ways — letters glued to digits, apostrophes, hyphens, combining
// marks — each token with its folding, digits, capital and join flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/spoken/spoken_tokens.h"

namespace kestravane::engine {
namespace spoken_tokens_test {

// A token as the case writes it: the span, its folding, and the flags as
// letters: d digits, u capital, a apostrophe, j joined.
struct Want {
  std::u32string span;
  std::u32string folded;
  std::string flags;
};

struct ScanCase {
  std::u32string text;
  std::vector<Want> parts;
  std::vector<Want> words;
};

std::vector<Want> seen(std::u32string_view text, const std::vector<spoken_tokens::Token>& toks) {
  std::vector<Want> out;
  for (const auto& t : toks) {
    std::string flags;
    if (t.digits) flags += 'd';
    if (t.upper) flags += 'u';
    if (t.apostrophe) flags += 'a';
    if (t.joined) flags += 'j';
    out.push_back({std::u32string(text.substr(t.start, t.end - t.start)), t.folded, flags});
  }
  return out;
}

std::string show(const std::vector<Want>& toks) {
  std::string out;
  for (const auto& t : toks) out += "[" + core::to_utf8(t.span) + "|" + core::to_utf8(t.folded) + "|" + t.flags + "]";
  return out;
}

TEST(SpokenTokens, TheValuesAndTheAddressesReadTheirOwnGrainOfOneScan) {
  const ScanCase cases[] = {
      // Letters glued to digits are parts apart, one word together.
      {U"K00LS417 forty-two",
       {{U"K", U"k", "u"}, {U"00", U"00", "dj"}, {U"LS", U"ls", "uj"}, {U"417", U"417", "dj"},
        {U"forty-two", U"forty-two", "j"}},
       {{U"K00LS417", U"k00ls417", "u"}, {U"forty-two", U"forty-two", "j"}}},
      // An apostrophe parts the values' tokens and stays inside a word.
      {U"c'est Brendan\u2019s",
       {{U"c", U"c", ""}, {U"est", U"est", ""}, {U"Brendan", U"brendan", "uj"}, {U"s", U"s", ""}},
       {{U"c'est", U"c'est", "a"}, {U"Brendan\u2019s", U"brendan\u2019s", "uaj"}}},
      // Folding is full: ß folds to ss; a span of a word is folded as it.
      {U"STRASSE Straße 12.03",
       {{U"STRASSE", U"strasse", "u"}, {U"Straße", U"strasse", "uj"}, {U"12", U"12", "dj"}, {U"03", U"03", "d"}},
       {{U"STRASSE", U"strasse", "u"}, {U"Straße", U"strasse", "uj"}, {U"12", U"12", "dj"}, {U"03", U"03", "d"}}},
      // Two hyphens, or one at a word's edge, join nothing.
      {U"x--y -z",
       {{U"x", U"x", ""}, {U"y", U"y", ""}, {U"z", U"z", ""}},
       {{U"x", U"x", ""}, {U"y", U"y", ""}, {U"z", U"z", ""}}},
      // A hyphen after a combining mark goes on in a part, not in a word;
      // a mark opens a word, never a part.
      {U"e\u0301-x \u0301ab",
       {{U"e\u0301-x", U"e\u0301-x", ""}, {U"ab", U"ab", ""}},
       {{U"e\u0301", U"e\u0301", ""}, {U"x", U"x", ""}, {U"\u0301ab", U"\u0301ab", "j"}}},
      // Only blanks and tabs join; a comma or a line break does not.
      {U"eins, zwei\ndrei\tvier",
       {{U"eins", U"eins", ""}, {U"zwei", U"zwei", ""}, {U"drei", U"drei", ""}, {U"vier", U"vier", "j"}},
       {{U"eins", U"eins", ""}, {U"zwei", U"zwei", ""}, {U"drei", U"drei", ""}, {U"vier", U"vier", "j"}}},
      {U"", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    const auto tokens = spoken_tokens::scan(c.text);
    EXPECT_EQ(tokens.text, c.text);
    EXPECT_EQ(show(seen(c.text, tokens.parts)), show(c.parts));
    EXPECT_EQ(show(seen(c.text, tokens.words)), show(c.words));
  }
}

}  // namespace spoken_tokens_test
}  // namespace kestravane::engine

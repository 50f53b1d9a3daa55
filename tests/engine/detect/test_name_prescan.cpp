// Start windows of the given-name pattern: no match of a search of the
// whole text may start outside them, so the search of the windows must find
// exactly the same matches, whatever the case and the characters around.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/name_prescan.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/lexicon/name_lexicons.h"

using namespace kestravane;

namespace {

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

// The spans of the matches found in the windows and in the whole text.
std::pair<Spans, Spans> gazetteer_spans(const std::u32string& text) {
  const core::Regex& re = engine::patterns::get("GAZETTEER_NAME");
  Spans windows, windowed, whole;
  engine::gazetteer_name_windows(text, windows);
  re.for_each_in(text, windows, [&](const core::Match& m) {
    windowed.emplace_back(m.start(), m.end());
    return true;
  });
  for (const auto& m : re.finditer(text)) whole.emplace_back(m.start(), m.end());
  return {windowed, whole};
}

// One text holding the name in the places the pattern reads around a name:
// alone, before a surname, in a hyphenated name, with a genitive s, glued to
// a word, a bracket, an underscore or a digit, before an "@", at the end.
std::u32string name_frames(const std::u32string& n) {
  return n + U". Herr " + n + U" Müller schrieb (" + n + U"-Lena) " + n + U"s Buch x" + n + U" [" + n + U"] " + n +
         U"_1 " + n + U"9 " + n + U"@example.org\n" + n + U" " + n;
}

}  // namespace

TEST(GazetteerNameWindows, EveryListedNameInEveryFrameAndCase) {
  for (const auto* list : {&lexicon::FIRST_NAMES(), &lexicon::FIRST_NAMES_TR_ASCII()})
    for (const std::u32string& name : *list)
      for (const std::u32string& form : {name, core::capitalize(name), core::upper(name)}) {
        const auto [windowed, whole] = gazetteer_spans(name_frames(form));
        ASSERT_EQ(windowed, whole) << core::to_utf8(form);
      }
}

TEST(GazetteerNameWindows, LettersTheCaselessRulesPairWithAscii) {
  const std::vector<std::u32string> texts = {
      U"\u212Aarl Meier und KARL und \u212A\u212AARL",  // Kelvin sign for k
      U"\u017Fabine Schulz, SABINE, \u017FABINE",      // long s for s
      U"\u0130ngrid Berg, \u0131ngrid Berg, INGRID",   // dotted and dotless i
      U"Tarik Demir, TARIK, Tar\u0131k, TARİK",         // a listed name with a dotless i
      U"Jurgen Jürgen JÜRGEN jürgen",                   // a name beyond ASCII, in ASCII too
      U"ÄAnna öPer ßKarl éSabine",                      // a letter beyond ASCII before the name
      U"Ann-Kathrin Ann-Kathrina Anna-Lena Anna-Lenas Anna-Lena-Sophie",
      U"per Per PER Peru perfekt pe",
      U"Anna\u00A0Meier, Anna\u2013Lena, \u201EAnna\u201C, Anna\u2019s, Anna\u0307, Anna\u00E9",  // ends beyond ASCII
      U"Karl", U"K", U"",
  };
  for (const auto& text : texts) {
    const auto [windowed, whole] = gazetteer_spans(text);
    EXPECT_EQ(windowed, whole) << core::to_utf8(text);
  }
}

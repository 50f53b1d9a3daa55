// Start windows of the patterns that begin with a listed word (given
// names, titles, role words and endings): no match of a search of the whole text may start outside
// them, so the search of the windows must find exactly the same matches,
// whatever the case and the characters around.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/name_prescan.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/name_lexicons.h"

using namespace kestravane;

namespace {

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

// The spans of the matches found in the windows and in the whole text.
std::pair<Spans, Spans> listed_word_spans(const char* pattern, const std::u32string& text) {
  const core::Regex& re = engine::patterns::get(pattern);
  Spans windows, windowed, whole;
  EXPECT_TRUE(engine::listed_word_windows(pattern, text, windows));
  re.for_each_in(text, windows, [&](const core::Match& m) {
    windowed.emplace_back(m.start(), m.end());
    return true;
  });
  for (const auto& m : re.finditer(text)) whole.emplace_back(m.start(), m.end());
  return {windowed, whole};
}

// One text holding the word in the places the patterns read around it:
// alone, before a name (in capitals too), in a hyphenated name, with a
// genitive s, glued to a word, a bracket, an underscore or a digit, before
// an "@", before a no-break space, at the end.
std::u32string word_frames(const std::u32string& w) {
  return w + U". Herr " + w + U" Müller schrieb (" + w + U"-Lena) " + w + U"s Buch x" + w + U" [" + w + U"] " + w +
         U"_1 " + w + U"9 3" + w + U" Kraus " + w + U"@example.org\n" + w + U" MEIER, " + w + U"\u00A0Berg " + w +
         U" Dr. Anna Maria Schulz " + w;
}

// The word as listed, in small letters, capitalised and in capitals.
std::vector<std::u32string> cases_of(const std::u32string& w) {
  return {w, core::lower(w), core::capitalize(w), core::upper(w)};
}

}  // namespace

TEST(ListedWordWindows, EveryListedWordInEveryFrameAndCase) {
  for (const auto* list : {&lexicon::FIRST_NAMES(), &lexicon::FIRST_NAMES_TR_ASCII()})
    for (const std::u32string& name : *list)
      for (const std::u32string& form : cases_of(name)) {
        const auto [windowed, whole] = listed_word_spans("GAZETTEER_NAME", word_frames(form));
        ASSERT_EQ(windowed, whole) << core::to_utf8(form);
      }
  for (const std::u32string& title : engine::persons::TITLE_WORDS())
    for (const std::u32string& form : cases_of(title)) {
      const auto [windowed, whole] = listed_word_spans("PERSON_TITLED", word_frames(form));
      ASSERT_EQ(windowed, whole) << core::to_utf8(form);
    }
  for (const std::u32string& role : lexicon::ROLE_TITLE_WORDS())
    for (const std::u32string& form : cases_of(role)) {
      const auto [windowed, whole] = listed_word_spans("ROLE_TITLED_NAME", word_frames(form));
      ASSERT_EQ(windowed, whole) << core::to_utf8(form);
    }
  // A role ending after a capital and two or more small letters, or fewer.
  for (const std::u32string& ending : lexicon::ROLE_TITLE_SUFFIXES())
    for (const std::u32string_view stem : {U"Steuer", U"Ab", U"Abc", U"Mc", U"Ärzte", U"\u212Aassen"})
      for (const std::u32string& form : {std::u32string(stem) + ending, std::u32string(stem) + core::upper(ending),
                                        std::u32string(stem) + core::capitalize(ending)}) {
        const auto [windowed, whole] = listed_word_spans("ROLE_TITLED_NAME", word_frames(form));
        ASSERT_EQ(windowed, whole) << core::to_utf8(form);
      }
}

TEST(ListedWordWindows, LettersTheCaselessRulesPairWithAscii) {
  struct Case {
    const char* pattern;
    std::u32string text;
  };
  const std::vector<Case> cases = {
      {"GAZETTEER_NAME", U"\u212Aarl Meier und KARL und \u212A\u212AARL"},  // Kelvin sign for k
      {"GAZETTEER_NAME", U"\u017Fabine Schulz, SABINE, \u017FABINE"},      // long s for s
      {"GAZETTEER_NAME", U"\u0130ngrid Berg, \u0131ngrid Berg, INGRID"},   // dotted and dotless i
      {"GAZETTEER_NAME", U"Tarik Demir, TARIK, Tar\u0131k, TARİK"},         // a listed name with a dotless i
      {"GAZETTEER_NAME", U"Jurgen Jürgen JÜRGEN jürgen"},                   // a name beyond ASCII, in ASCII too
      {"GAZETTEER_NAME", U"ÄAnna öPer ßKarl éSabine"},                      // a letter beyond ASCII before it
      {"GAZETTEER_NAME", U"Ann-Kathrin Ann-Kathrina Anna-Lena Anna-Lenas Anna-Lena-Sophie"},
      {"GAZETTEER_NAME", U"per Per PER Peru perfekt pe"},
      {"GAZETTEER_NAME",
       U"Anna\u00A0Meier, Anna\u2013Lena, \u201EAnna\u201C, Anna\u2019s, Anna\u0307, Anna\u00E9"},  // ends beyond ASCII
      {"GAZETTEER_NAME", U"Karl"},
      {"GAZETTEER_NAME", U"K"},
      {"GAZETTEER_NAME", U""},
      {"PERSON_TITLED", U"M\u0130SS Meier, M\u0131ss Meier, Mi\u017F\u017F Meier, Pr\u0131v.-Doz. Berg"},
      {"PERSON_TITLED", U"Se\u00F1ora Garc\u00EDa, SE\u00D1ORA GARC\u00CDA, Do\u00F1a Ana, Se\u00F1orita L\u00F3pez"},
      {"PERSON_TITLED", U"\u00C4Herr Meier \u00DFFrau Berg 2Herr Kraus _Herr Lang [Herr Wolf]"},
      {"PERSON_TITLED", U"Herr\u00A0Meier, Frau\u2003Berg, Dr.\u00A0Kraus, DR.\u2009MED. LANG"},
      {"PERSON_TITLED", U"Herrn Dr. med. Hans Müller, HERRN DR. MED. HANS MÜLLER, Herren, Herr"},
      {"PERSON_TITLED", U"Dipl.-Ing. Berg, DIPL.-ING. BERG, Dipl.Ing Kraus, Univ.-Prof. Dr. Lang"},
      {"ROLE_TITLED_NAME", U"Rechtsanwalt\tMeier, Rechtsanwalt\nMeier, RechtsanwaltMeier, Rechtsanwalt-Meier"},
      {"ROLE_TITLED_NAME", U"Steuerberaterin Müller, STEUERBERATER Müller, SteuerBERATER Kraus, Steuerberater\u00A0Berg"},
      {"ROLE_TITLED_NAME", U"Geschäftsführer Meier, Sachbearbeiterın Lang, Verwaltungsfachangestellter Wolf"},
      {"ROLE_TITLED_NAME", U"2Rechtsanwalt Meier, [Notar Berg], _Notar Kraus, äNotar Lang, Notar"},
  };
  for (const auto& c : cases) {
    const auto [windowed, whole] = listed_word_spans(c.pattern, c.text);
    EXPECT_EQ(windowed, whole) << c.pattern << ": " << core::to_utf8(c.text);
  }
}

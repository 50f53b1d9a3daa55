#include <gtest/gtest.h>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/lexicon/fold.h"

namespace kestravane::lexicon {
namespace {

TEST(Fold, Norm) {
  EXPECT_EQ(norm(std::u32string_view(U"  Anna\n  Maria  STRAUSS ")), U"anna maria strauss");
  EXPECT_EQ(norm(std::u32string_view(U"Straße")), U"strasse");
  // NFC first: a decomposed umlaut folds like the composed one.
  EXPECT_EQ(norm(std::u32string_view(U"Mu\u0308ller")), norm(std::u32string_view(U"Müller")));
  EXPECT_EQ(norm(std::string_view("")), "");
}

// Pure ASCII values take a shorter road than the others; both must collapse
// every kind of white space and fold alike.
TEST(Fold, NormWhiteSpaceAndCaseOnBothRoads) {
  struct Case {
    std::u32string_view in, out;
  } cases[] = {
      {U"", U""},
      {U" \t\r\n ", U""},
      {U"ABC xyz", U"abc xyz"},
      {U"\tMax\x1c\x1fMUSTER\v", U"max muster"},
      {U"Jörg\t\tMÜLLER ", U"jörg müller"},
      {U"\u00a0Jörg\u2003Groß\u3000", U"jörg gross"},
      {U"Anna\u00a0Schmidt", U"anna schmidt"},
      {U"  İlker ", U"i\u0307lker"},
      {U"A\u030a", U"\u00e5"},
      // Latin letters that fold to another script or to more than one
      // character, and a next-line character as white space.
      {U"\u0149\u0085\u01f0 \u00b5\u017f\u00c6", U"\u02bcn \u006a\u030c \u03bcs\u00e6"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(norm(cases[i].in), cases[i].out) << "case " << i;
}

// Every character of Latin-1 and Latin Extended-A/B, alone between words,
// after a blank and before a combining mark (which must compose with it
// first), normalises as NFC, collapsing and case folding one after the
// other do.
TEST(Fold, NormOfEveryLatinCharacterAsNfcCollapseAndFold) {
  const auto reference = [](std::u32string_view text) {
    return core::casefold(core::collapse_whitespace(core::nfc(text)));
  };
  for (char32_t c = 0x80; c < 0x300; ++c) {
    const std::u32string alone = std::u32string(U"Ab") + c + U"Z x";
    const std::u32string marked = std::u32string(U" ") + c + U"\u0308";
    EXPECT_EQ(norm(alone), reference(alone)) << "U+" << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(norm(marked), reference(marked)) << "U+" << std::hex << static_cast<unsigned>(c) << " with a mark";
  }
}

TEST(Fold, CaseAmbiguity) {
  struct Case {
    std::u32string value;
    bool ambiguous;
  } cases[] = {
      {U"Schmidt", true},   {U"SCHMIDT", true},  {U"Schmidtke", false}, {U"Anna Maria", false},
      {U"Mai3r", false},    {U"Meier-Lutz", false}, {U"Иванов", false}, {U"Παπαδόπουλος", false},
      {U"zahlt", true},     {U"Kündigt", true},  {U"", false},          {U" Schmidt ", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_case_ambiguous(c.value), c.ambiguous);
  EXPECT_EQ(flags(U"Schmidt"), core::RE_NONE);
  EXPECT_EQ(flags(U"Schmidtke"), core::RE_IGNORECASE);
}

TEST(Fold, StopWordsAreCaseAmbiguous) {
  // Words of the general and English stop lists are ordinary words.
  EXPECT_TRUE(is_case_ambiguous(U"Herr"));
  EXPECT_TRUE(is_case_ambiguous(U"the"));
}

TEST(Fold, NonLatinScripts) {
  EXPECT_TRUE(is_non_latin(U"Иванов"));
  EXPECT_TRUE(is_non_latin(U"Σοφία"));
  EXPECT_FALSE(is_non_latin(U"Ağaoğlu Çelik"));
  EXPECT_FALSE(is_non_latin(U"123-Ab"));
  // No word guards: the Cyrillic value is found inside a longer run, ignoring case.
  const auto re = core::Regex::compile(pattern(U"Иванов"), flags(U"Иванов"));
  EXPECT_TRUE(re->search(std::u32string_view(U"ИВАНОВА")).has_value());
}

TEST(Fold, WholeWordPattern) {
  const auto re = core::Regex::compile(pattern(U"Anna Maria"), flags(U"Anna Maria"));
  struct Case {
    std::u32string text;
    bool found;
  } cases[] = {
      {U"Anna\nMaria", true},     {U"anna   maria", true}, {U"Annamaria", false},
      {U"XAnna Maria", false},    {U"Anna Mariae", false}, {U"(Anna Maria)", true},
  };
  for (const auto& c : cases) EXPECT_EQ(re->search(c.text).has_value(), c.found);

  // A case-ambiguous value matches only as written.
  const auto exact = core::Regex::compile(pattern(U"Schmidt"), flags(U"Schmidt"));
  EXPECT_TRUE(exact->search(std::u32string_view(U"Herr Schmidt.")).has_value());
  EXPECT_FALSE(exact->search(std::u32string_view(U"herr schmidt.")).has_value());
  // Regex metacharacters in a value are literal.
  const auto lit = core::Regex::compile(pattern(U"A.B (C)"), core::RE_IGNORECASE);
  EXPECT_TRUE(lit->search(std::u32string_view(U"x A.B (C) y")).has_value());
  EXPECT_FALSE(lit->search(std::u32string_view(U"x AxB (C) y")).has_value());

  // The pattern as written: white space around and between the words
  // collapses to one \s+ and leaves no empty word behind.
  struct Written {
    std::u32string value;
    std::u32string pattern;
  } written[] = {
      {U"Anna Maria", UR"((?<!\w)Anna\s+Maria(?!\w))"},
      {U"  Anna \t\n Maria  ", UR"((?<!\w)Anna\s+Maria(?!\w))"},
      {U"Anna", UR"((?<!\w)Anna(?!\w))"},
      {U"Иванов  Пётр", UR"(Иванов\s+Пётр)"},
      {U"", UR"((?<!\w)(?!\w))"},
      {U" \u00a0 ", UR"((?<!\w)(?!\w))"},
  };
  for (const auto& c : written) EXPECT_EQ(core::to_utf8(pattern(c.value)), core::to_utf8(c.pattern));
}

}  // namespace
}  // namespace kestravane::lexicon

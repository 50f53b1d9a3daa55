// The weak person-name rows and ordinary words: a word of the text's
// language is no name unless something points to a person. End to end
// through the anonymisation call, with the Debian word lists that
// scripts/install-deps installs.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/weak_name_words.h"
#include "kestravane/lexicon/dictionary_words.h"

namespace kestravane::engine {
namespace {

struct Row {
  const char* country;
  const char32_t* text;
  std::vector<std::u32string> kept;   // must stand as written in the output
  std::vector<std::u32string> found;  // must be recorded as person values
};

void check(const Row& r, session::Session& s) {
  SCOPED_TRACE(core::to_utf8(r.text));
  countries::UseCountry country(r.country);
  AnonymizeOptions o;
  o.pattern_groups = std::vector<std::string>{"standard", "identifiers", "business", "secrets"};
  const auto result = anonymize(r.text, &s, o);
  for (const auto& w : r.kept) EXPECT_NE(result.text.find(w), std::u32string::npos) << core::to_utf8(w);
  for (const auto& v : r.found) {
    bool recorded = false;
    for (const auto& c : result.changes) recorded |= c.real == v && c.category == "P";
    EXPECT_TRUE(recorded) << core::to_utf8(v) << " in " << core::to_utf8(result.text);
  }
  if (r.found.empty()) {
    for (const auto& c : result.changes) EXPECT_NE(c.category, "P") << core::to_utf8(c.real);
  }
}

TEST(WeakNameWords, OrdinaryWordsStayNamesAreFound) {
  ASSERT_TRUE(lexicon::dictionary_available("de") && lexicon::dictionary_available("en") &&
              lexicon::dictionary_available("es"))
      << "the Debian word lists (scripts/install-deps) are missing";
  const Row rows[] = {
      // a noun after an article, a word before a verb
      {"DE", U"Der Gärtner hat die Hecke geschnitten.", {U"Gärtner"}, {}},
      // a given name written in small letters in an ordinary text
      {"DE", U"Die Umlage ist nur bei vermieteten Wohnungen fällig.", {U"nur"}, {}},
      // an adverb at the start of a sentence
      {"DE", U"Daneben kommt eine Pauschale hinzu.", {U"Daneben"}, {}},
      // surnames that are nouns: the article decides
      {"DE", U"Es war einmal ein Bauer. Da kam der Wolf aus dem Wald.", {U"Bauer", U"Wolf"}, {}},
      // a role word before ordinary nouns is a heading
      {"DE", U"Dr. med. Konstantin Reuter\nOberarzt Innere Medizin", {U"Innere Medizin"}, {U"Dr. med. Konstantin Reuter"}},
      // the word on the next line is a label, not the other half of a name
      {"DE", U"Karteninhaber: Frank Lüdtke\nKartennummer: 4532015537219641", {U"Kartennummer"}, {U"Frank Lüdtke"}},
      {"GB", U"Name: Chloe Davenport\nNational Insurance number: JT 48 27 91 B", {U"National"}, {U"Chloe Davenport"}},
      // English labels and greetings; given names stay names
      {"GB", U"Hey Sarah, are you coming on Friday? Mike booked a table.", {U"Hey"}, {U"Sarah", U"Mike"}},
      // a common noun with a place ending after an article is no street;
      // a street with its number, and a street name word, stay streets
      {"DE", U"Auf dem Parkplatz und im Innenhof wurde nichts beschädigt.", {U"Parkplatz", U"Innenhof"}, {}},
      // what points to a person
      {"DE", U"Müller hat gestern angerufen.", {}, {U"Müller"}},
      {"DE", U"Frau Koch hat den Vertrag unterschrieben. Herr Bauer wohnt in Leipzig.", {}, {U"Frau Koch", U"Herr Bauer"}},
      // a chat written wholly in small letters: first names count, words do not
      {"ES", U"hola pablo, te paso el número de lucía para lo del piso", {U"para"}, {U"pablo", U"lucía"}},
  };
  for (const auto& r : rows) {
    session::Session s;
    check(r, s);
  }
}

// The first part of a compound left open before a conjunction is no name,
// though it is a given name elsewhere; a name before a blank and a
// conjunction still is one.
TEST(WeakNameWords, FirstPartOfAnOpenCompoundIsNoName) {
  const Row rows[] = {
      {"DE", U"Zutaten: 500 g Langkornreis (Jasmin- oder Basmatireis), 2 Zwiebeln.", {U"Jasmin-"}, {}},
      {"DE", U"Rosen- und Lavendelöl zu gleichen Teilen mischen.", {U"Rosen-"}, {}},
      {"GB", U"Serve with Jasmine- or basmati rice and lime.", {U"Jasmine-"}, {}},
      {"TR", U"Yasemin- ve basmati pirinci karıştırılır.", {U"Yasemin-"}, {}},
      {"DE", U"Herr Jasmin Kovač und Frau Rosen kamen zum Termin.", {}, {U"Herr Jasmin Kovač"}},
  };
  for (const auto& r : rows) {
    session::Session s;
    check(r, s);
  }
  const std::u32string text = U"Ein- und Ausgang, Jasmin- oder Parboiled-Reis, Montag- bis Freitag";
  const auto spans = suspended_compound_words(text);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(text.substr(spans[1].first, spans[1].second - spans[1].first), U"Jasmin");
}

TEST(WeakNameWords, StreetsWithNumbersAndStreetNamesStayStreets) {
  countries::UseCountry de("DE");
  const auto r = anonymize(U"Die Übergabe ist am Marktplatz 3. Sie wohnt in der Lindenstraße.", nullptr);
  std::vector<std::u32string> streets;
  for (const auto& c : r.changes)
    if (c.category == "ORT_STREET") streets.push_back(c.real);
  EXPECT_EQ(streets, (std::vector<std::u32string>{U"Marktplatz 3", U"Lindenstraße"}));
}

TEST(WeakNameWords, ASurnameTheCaseKnowsIsANameAfterAnArticleToo) {
  session::Session s;
  check({"DE", U"Herr Gärtner hat angerufen.", {}, {U"Herr Gärtner"}}, s);
  ASSERT_TRUE(s.is_confirmed_name_part(U"Gärtner"));
  countries::UseCountry de("DE");
  const auto again = anonymize(U"Der Gärtner hat schon wieder angerufen.", &s);
  EXPECT_EQ(again.text.find(U"Gärtner"), std::u32string::npos) << core::to_utf8(again.text);
}

TEST(WeakNameWords, DeterminersAndLowerCaseTexts) {
  countries::UseCountry de("DE");
  struct Case {
    const char32_t* text;
    std::size_t start;
    bool expected;
  } cases[] = {
      {U"der Wolf", 4, true},   {U"im Innenhof", 3, true}, {U"mit Wolf", 4, false},
      {U"Herr Wolf", 5, false}, {U"der\nWolf", 4, false},  {U"Wolf", 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(determiner_before(c.text, c.start), c.expected) << core::to_utf8(c.text);
  EXPECT_TRUE(text_in_lower_case(U"hey, hast du die nummer von jens? iban DE12 ok"));
  EXPECT_FALSE(text_in_lower_case(U"hey, hast du die nummer von Jens?"));
  EXPECT_FALSE(text_in_lower_case(U"12 34"));
  // Letters glued to digits or an underscore are a code, a password or a
  // user name, not a capitalised word.
  const struct {
    const char32_t* text;
    bool small;
  } codes[] = {
      {U"wifi şifresi Mavi_Deniz42 bu arada, aliye söyle", true},
      {U"la clave es Montaña2024 dile a koldo", true},
      {U"mein login ist Anna_K, frag mal jens", true},
      {U"pin 4711Berlin, frag mal jens", true},
      {U"mein login ist Anna K, frag mal jens", false},
      {U"the code is Oak-Tree, ask jim", false},
  };
  for (const auto& c : codes) EXPECT_EQ(text_in_lower_case(c.text), c.small) << core::to_utf8(c.text);
}

}  // namespace
}  // namespace kestravane::engine

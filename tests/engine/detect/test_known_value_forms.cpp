// Known values found again in another form: a street known with its house
// number and named without it; a name with its umlaut spelled out, or the
// other way round; a code recorded in capitals found in small letters.
// Each case's first text records the value,
// the second names it in the other form; the second text must not hold
// the real value, and both restore exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/core/random.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/surrogate/mirror_salt.h"

namespace kestravane::engine {
namespace {

struct FormCase {
  const char* country;
  const char* first;
  const char* second;
  const char* real;  // must not stand in the second text once replaced
};

TEST(KnownValueForms, AValueKnownInOneFormIsReplacedInTheOther) {
  const std::vector<FormCase> cases = {
      {"DE", "Die Erblasserin wohnte in der Dürener Straße 41, 50931 Köln.",
       "Ich möchte Mutters Haus in der Dürener Straße nicht verkaufen.", "Dürener Straße"},
      {"DE", "Die Erblasserin wohnte in der Dürener Straße 41, 50931 Köln.", "Betreff: Haus Duerener Strasse",
       "Duerener Strasse"},
      {"DE", "Herr Jens Petersen, Hohenzollernring 12, 50672 Köln, ist Mieter.",
       "Die Wohnung am Hohenzollernring ist feucht.", "Hohenzollernring"},
      {"GB", "Guarantor: Claire Bennett, 14 Carrington Road, Leeds LS6 2QT.",
       "The house on Carrington Road is charged.", "Carrington Road"},
      {"DE", "Mandant: Herr Murat Özdemir, Tal 12, 80331 München.", "Betreff: Oezdemir Umsatzerloese",
       "Oezdemir"},
      {"DE", "Sehr geehrter Herr Jürgen Moeller, anbei die Unterlagen.", "Herr Möller ist Zeuge.", "Möller"},
      {"DE", "Zeugin ist Frau Sabine Weiß aus Bonn.", "Die Aussage von Frau Weiss liegt vor.", "Weiss"},
      // a code recorded in capitals and found in small letters restores as
      // it was found, not in the recorded capitals
      {"GB", "Bank details: BIC SPITFIRE, account 18273645.", "The Daleside Spitfire meet on Sundays.",
       "Spitfire"},
  };
  for (const auto& c : cases) {
    session::Session s;
    s.country = c.country;
    const Text first = anonymize(core::to_u32(c.first), &s).text;
    const Text second = anonymize(core::to_u32(c.second), &s).text;
    SCOPED_TRACE(c.second);
    EXPECT_EQ(second.find(core::to_u32(c.real)), Text::npos) << core::to_utf8(second);
    EXPECT_EQ(core::to_utf8(deanonymize_text(first, &s)), c.first);
    EXPECT_EQ(core::to_utf8(deanonymize_text(second, &s)), c.second);
  }
}

// A street's surrogate may begin with an ordinary word ("The Crescent");
// its words are no name parts, so "The" elsewhere in the text stays. Run
// over many fixed surrogate keys, since which surrogate a street gets
// depends on them.
TEST(KnownValueForms, AStreetSurrogatesWordsAreNoNameParts) {
  const std::string first = "Guarantor: Claire Bennett, 14 Carrington Road, Leeds LS6 2QT.";
  const std::string second = "The house on Carrington Road is charged.";
  for (int seed = 0; seed < 150; ++seed) {
    const auto previous = core::set_random(std::make_shared<core::SeededRandom>(std::to_string(seed)));
    std::string key = std::to_string(seed * 7919);
    key.resize(32, 'k');
    mirror_salt::Scope salt{key};
    session::Session s;
    s.country = "GB";
    const Text a = anonymize(core::to_u32(first), &s).text;
    const Text b = anonymize(core::to_u32(second), &s).text;
    EXPECT_EQ(core::to_utf8(deanonymize_text(a, &s)), first) << "seed " << seed;
    EXPECT_EQ(core::to_utf8(deanonymize_text(b, &s)), second) << "seed " << seed << ": " << core::to_utf8(b);
    core::set_random(previous);
  }
}

}  // namespace
}  // namespace kestravane::engine

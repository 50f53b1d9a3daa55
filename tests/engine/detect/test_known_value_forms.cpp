// Known values found again in another form: a street known with its house
// number and named without it; a name with its umlaut spelled out, or the
// other way round. Each case's first text records the value,
// the second names it in the other form; the second text must not hold
// the real value, and both restore exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/deep_deanonymize.h"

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

}  // namespace
}  // namespace kestravane::engine

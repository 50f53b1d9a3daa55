// An address wrapped as PDFs wrap it: the post code ends a line after the
// street and house number, the place stands on the next line. Both parts
// are replaced, and the text restores exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/deep_deanonymize.h"

namespace kestravane::engine {
namespace {

struct WrappedCase {
  const char* text;
  std::vector<const char*> reals;  // must not stand in the replaced text
};

TEST(WrappedAddress, PostCodeEndingALineAndThePlaceOnTheNextAreBothReplaced) {
  const std::vector<WrappedCase> cases = {
      {"Arbeitsvertrag zwischen der Firma, Billstraße 112, 20539\nHamburg,\nvertreten durch den Geschäftsführer.",
       {"20539", "Hamburg"}},
      {"Vermieterin: Frau Hannelore Strobl, Isartorplatz 2, 80331\nMünchen\nMiete 2.300,00 EUR", {"80331", "München"}},
      {"wohnhaft Hauptstraße 7a, 50677\nKöln-Lindenthal, seit 2019", {"50677", "Köln"}},
  };
  for (const bool place_known : {false, true}) for (const auto& c : cases) {
    session::Session s;
    s.country = "DE";
    // With the place known before (a bound client's city), the echo of the
    // place takes the wrapped post code with it.
    if (place_known) anonymize(core::to_u32("Mandantin: Frau Petra Lang, Am Weiher 3, 10115 " + std::string(c.reals[1]) + "."), &s);
    const Text out = anonymize(core::to_u32(c.text), &s).text;
    SCOPED_TRACE(c.text);
    for (const char* real : c.reals)
      EXPECT_EQ(out.find(core::to_u32(real)), Text::npos) << real << " in: " << core::to_utf8(out);
    EXPECT_EQ(core::to_utf8(deanonymize_text(out, &s)), c.text);
  }
}

}  // namespace
}  // namespace kestravane::engine

// An address wrapped as PDFs wrap it: the post code ends a line after the
// street and house number, the place stands on the next line. Both parts
// are replaced, and the text restores exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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
    // The surrogate keeps the text's lines.
    EXPECT_EQ(std::count(out.begin(), out.end(), U'\n'), std::count(c.text, c.text + std::strlen(c.text), '\n'))
        << core::to_utf8(out);
    // The same address on one line later restores on one line.
    std::string one_line = c.text;
    std::replace(one_line.begin(), one_line.end(), '\n', ' ');
    const Text again = anonymize(core::to_u32(one_line), &s).text;
    EXPECT_EQ(core::to_utf8(deanonymize_text(again, &s)), one_line) << core::to_utf8(again);
  }
}

}  // namespace
}  // namespace kestravane::engine

namespace kestravane::engine {
namespace {

// Bank codes by their label: a German BLZ and a British sort code.
TEST(BankCodes, ABankCodeAfterItsLabelIsReplaced) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Repayments from sort code 40-11-62, account 31926819, Leeds Building Society.", "40-11-62"},
      {"Bank details: Sort Code: 20-00-00, Account No. 55779911", "20-00-00"},
      {"Bankverbindung: BLZ 37040044, Kontonummer 0532013000", "37040044"},
  };
  for (const auto& [text, real] : cases) {
    session::Session s;
    s.country = "GB";
    const Text out = anonymize(core::to_u32(text), &s).text;
    EXPECT_EQ(out.find(core::to_u32(real)), Text::npos) << core::to_utf8(out);
    EXPECT_EQ(core::to_utf8(deanonymize_text(out, &s)), text);
  }
}

}  // namespace
}  // namespace kestravane::engine

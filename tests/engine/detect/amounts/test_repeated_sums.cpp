// A sum written bare that the text writes with its currency elsewhere is
// that sum; a bare number the text never writes so, or a factor of a
// calculation, stays.
#include <gtest/gtest.h>

#include <string>

#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/amounts/repeated_sums.h"
#include "tests/engine/detect/record_cases.h"

namespace kestravane::engine {
namespace repeated_sums_tests {

TEST(RepeatedSums, CurrencyWrittenBesideTheNumberElsewhere) {
  struct Case {
    const char32_t* text;
    const char32_t* number;
    bool written;
  };
  const Case cases[] = {
      {U"das sind € 77,50 pro Nase; eure 77,50 schick ich weiter", U"77,50", true},
      {U"Total 1.085,00 €, davon 1.085,00 offen", U"1.085,00", true},
      {U"paid £18.40 and then 18.40 again", U"18.40", true},
      {U"Kosten 23,00 EUR; Rest 23,00", U"23,00", true},
      // Only a part of a longer sum carries the currency.
      {U"€ 177,50 gezahlt, 77,50 offen", U"77,50", false},
      {U"Wasser 0,31 und 0,28", U"0,28", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sums_with_currency(c.text).count(c.number), c.written ? 1u : 0u) << core::to_utf8(c.text);
}

TEST(RepeatedSums, BareRepeatBesideAPartyIsTheSum) {
  const record_cases::Case found[] = {
      {"AT",
       U"Servus Kathi,\nvon den € 620,- kriegen wir auf 8 Leute € 77,50 pro Nase. Ich schick euch dann jeweils eure "
       U"77,50 weiter.\nBussi, Florian Gruber, 0676 553 2190",
       {{U"€ 77,50", "B"}, {U"77,50", "B"}},
       {}},
  };
  for (const auto& c : found) record_cases::check(c);
  // A factor of a calculation and a number never written with a currency
  // stay as written.
  const record_cases::Case kept[] = {
      {"DE",
       U"Frau Jana Seidl, Tel. 0171 2345678: Verbrauch 150 × 11,86 = 1.779,00 € (Preis 11,86 € je Einheit); "
       U"Zählerstand 4.112,50",
       {{U"1.779,00 €", "B"}},
       {U"150 × 11,86", U"4.112,50"}},
  };
  for (const auto& c : kept) record_cases::check(c);
  // A rate with its currency that the amount rows leave is no bare repeat.
  record_cases::check({"DE",
                       U"Kommentierung: die zulässige Miete beträgt danach höchstens 7,83 €/m² zuzüglich etwaiger "
                       U"Zuschläge.",
                       {},
                       {U"7,83"}});
}

}  // namespace repeated_sums_tests
}  // namespace kestravane::engine

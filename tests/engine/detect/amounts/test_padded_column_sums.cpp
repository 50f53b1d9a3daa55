// A Swiss invoice or reminder sets "CHF" at the left edge of its amount
// column and pads the sum to the right: the amount is read with its padding
// and a minus sign after it, inside a labelled block as outside one. A rate
// of four decimals in a list of currencies, and a currency that closes the
// previous cell's number, are no padded sum.
#include <gtest/gtest.h>

#include "tests/engine/detect/record_cases.h"

namespace kestravane::engine {
namespace padded_column_sums_tests {

TEST(PaddedColumnSums, CurrencyLeadsItsCellAndThePaddingStays) {
  const record_cases::Case cases[] = {
      // A reminder's column whose labels name no sum.
      {"CH",
       U"Herr Marco Keller\nBahnhofstrasse 12\n8400 Winterthur\n\nKursgebühr Frühling                CHF   540.00\n"
       U"Materialpauschale                 CHF    35.00\nTotal                             CHF   575.00\n",
       {{U"CHF   540.00", "B"}, {U"CHF    35.00", "B"}, {U"CHF   575.00", "B"}},
       {}},
      // A labelled block with a reduction: the minus after the padding is
      // the sum's; a sum of thousands keeps its one blank.
      {"FR",
       U"Élève : Léa Perrin, mère : Mme Anne Perrin\nSemestre d'automne (16 leçons)        CHF 1'040.00\n"
       U"Location de l'instrument               CHF    80.00\nRéduction fratrie (10 %)               CHF  -104.00\n"
       U"Montant à payer                        CHF 1'016.00\n",
       {{U"CHF 1'040.00", "B"}, {U"CHF    80.00", "B"}, {U"CHF  -104.00", "B"}, {U"CHF 1'016.00", "B"}},
       {}},
      // A sum closed by a dash.
      {"CH", U"Frau Sara Brunner, Tel. 079 123 45 67\nElternbeitrag Lager        CHF   200.–\n",
       {{U"CHF   200.–", "B"}}, {}},
  };
  for (const auto& c : cases) record_cases::check(c);
}

TEST(PaddedColumnSums, RatesAndTheNextCellsCurrencyStay) {
  const record_cases::Case cases[] = {
      // A list of exchange rates: four decimals, no sum.
      {"CH", U"Herr Marco Keller fragt nach den Kursen: USD   1,0887 | CHF   0,9611 | GBP   0,8398",
       {{U"Herr Marco Keller", "P"}},
       {U"CHF   0,9611", U"USD   1,0887"}},
  };
  for (const auto& c : cases) record_cases::check(c);
  // The currency after a number closes that number's cell ("120.00 CHF");
  // the sum after its padding is a cell of its own, not that currency's.
  record_cases::check({"CH",
                       U"Herr Marco Keller\nAnzahlung 120.00 CHF    80.00 offen\n",
                       {{U"120.00 CHF", "B"}},
                       {U"80.00 offen"}});
}

}  // namespace padded_column_sums_tests
}  // namespace kestravane::engine

// Specialists' and tradesmen's papers: the words of their trade are no
// persons, firms or streets. A trade or job noun before a name, a model
// after its label, a quantity with its unit
// in capitals, a decimal after a region's name, a part and its count in a
// parts list and a plain description after "Projekt" come through as
// written; the person or number beside them is still found.
#include <gtest/gtest.h>

#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace {

using text_class_rows::Row;

TEST(TradeTextClasses, OrderNumberAfterAuftrag) {
  const std::vector<Row> rows = {
      {"DE", U"Auftrag KW-2025-0417 wurde am Montag ausgeführt.", U"KW-2025-0417", "VORGNR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
}

TEST(TradeTextClasses, TradeWordsStayAsWritten) {
  struct Case {
    const char* country;
    const char32_t* text;
    const char32_t* kept;
  };
  const Case cases[] = {
      // A decimal after a region's name is an amount's whole part, no house
      // number.
      {"AT", U"Gebühr nach dem Tarif für Vorarlberg 58,40 € zuzüglich Fahrtkosten.", U"Vorarlberg 58"},
      // A quantity with its unit in capitals is no firm.
      {"US", U"Furnace 4 EA, input 120 MBH each, installed per schedule.", U"120 MBH"},
      // A plain description after "Projekt" names the work, not a project.
      {"CH", U"Ausmass nach Vorgabe, Projekt Turnhalle Sanierung, Etappe 2.", U"Turnhalle Sanierung"},
      // A number's label after "Auftrag" is no project's name.
      {"DE", U"Auftrag Nr. 4471 vom Montag", U"Auftrag Nr."},
  };
  for (const auto& c : cases) text_class_rows::check_kept(c.country, c.text, c.kept);
}

TEST(TradeTextClasses, PartsListCountIsNoHouseNumber) {
  // A column gap between a part's name and its count: the count is the
  // next cell.
  text_class_rows::check_kept("DE", U"Art. 118  Kolbenring      2 St.   je 4,10\nArt. 119  Dichtring      1 St.", U"Kolbenring      2");
}

TEST(TradeTextClasses, ModelAfterItsLabelIsNoPerson) {
  text_class_rows::check_kept("ES", U"Ficha técnica\nModelo: Tirado Montes Aurora 24 · potencia 24 kW", U"Tirado Montes Aurora");
}

}  // namespace
}  // namespace kestravane::engine

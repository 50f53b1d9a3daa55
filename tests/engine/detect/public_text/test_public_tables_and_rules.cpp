// Public texts laid out as tables, lists and numbered rules: an inventory's
// cells split by tabs, a budget's financial years, the day a set of rules
// took effect and the months of a payment calendar stay as written while
// the text names no one; the same shapes beside a person or after a
// number's label are found as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/public_text/month_lists.h"
#include "kestravane/engine/detect/public_text/rules_text.h"
#include "kestravane/engine/detect/public_text/table_cells.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace public_tables_tests {

using Text = std::u32string;

struct TableRun {
  Text text;
  session::Session session;
  std::vector<session::ChangeRecord> changes;
};

TableRun run_table_text(const char* country, const Text& text) {
  countries::UseCountry use(country);
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, country);
  TableRun r;
  auto result = anonymize(text, &r.session, o);
  r.text = std::move(result.text);
  r.changes = std::move(result.changes);
  return r;
}

TEST(PublicTables, ShapesOfCellsSeasonsRulesAndMonthLists) {
  const Text row = U"10\tStromverteiler\t1\tgeprüft 03/2024\t290 €";
  EXPECT_TRUE(joins_table_cells(row, row.find(U"03/"), row.find(U" €")));
  // One tab alone in a line is no table.
  const Text single = U"Tel.\t0711 4455";
  EXPECT_FALSE(joins_table_cells(single, 0, single.size()));

  for (const char32_t* s : {U"2024/25", U"2024/2025", U"1999/00", U"2025-26"})
    EXPECT_TRUE(season_years(s)) << core::to_utf8(s);
  for (const char32_t* s : {U"2024/26", U"2024/0357", U"24/25", U"2024/", U"1850/51"})
    EXPECT_FALSE(season_years(s)) << core::to_utf8(s);

  EXPECT_TRUE(text_of_rules(U"§ 1 Name\nDer Verein führt den Namen ...\n§ 2 Zweck\n..."));
  EXPECT_TRUE(text_of_rules(U"Madde 12 – Giderler ...\nMadde 13 – Avans ..."));
  EXPECT_TRUE(text_of_rules(U"Artículo 1. Objeto\n...\nArtículo 2. Socios"));
  // A letter that cites one paragraph is no text of rules.
  EXPECT_FALSE(text_of_rules(U"Sehr geehrte Damen und Herren,\nnach § 5 der Satzung ..."));

  struct MonthCase {
    const char32_t* text;
    const char32_t* word;
    bool list;
  };
  const MonthCase months[] = {
      {U"payable in 2 moieties (Jan and July).", U"Jan", true},
      {U"payable in 2 moieties (Jan and July).", U"July", true},
      {U"closed in July, August and Sept.", U"July", true},
      {U"Ferien Juli/August", U"Juli", true},
      // The same word beside no month, or once beside none.
      {U"Jan will bring the keys.", U"Jan", false},
      {U"Jan and July are due. Jan said so.", U"Jan", false},
      {U"Ask Peter and Jan.", U"Jan", false},
  };
  for (const auto& c : months)
    EXPECT_EQ(month_in_month_list(c.text, c.word), c.list) << core::to_utf8(c.text) << " / " << core::to_utf8(c.word);
}

// A feast's name that is also a given name names the feast; the given name
// alone beside a greeting is a person (the single values' cases are in
// test_club_names.cpp).
TEST(PublicTables, FeastsThatAreGivenNames) {
  const Text rota = U"Ministrantenplan Pfarre Hl. Florian – April 2025\nBescheid an Martina Rohrer.";
  const auto r = run_table_text("AT", rota);
  EXPECT_NE(r.text.find(U"Hl. Florian"), Text::npos) << core::to_utf8(r.text);
  EXPECT_EQ(r.text.find(U"Martina Rohrer"), Text::npos) << core::to_utf8(r.text);

  const Text timetable =
      U"HORARIO DE MISAS\nLaborables: 8:30 y 19:30\nAdoración eucarística: jueves de 18:30 a 19:30.\n"
      U"Despacho parroquial: martes y jueves de 18:00 a 20:00.";
  const auto kept = run_table_text("ES", timetable);
  EXPECT_EQ(kept.text, timetable);
  const Text greeting = U"Hola Adoración, te espero el jueves a las 18:30 en la parroquia.\nUn abrazo, Asunción Pérez";
  const auto found = run_table_text("ES", greeting);
  EXPECT_EQ(found.text.find(U"Adoración"), Text::npos) << core::to_utf8(found.text);
  EXPECT_EQ(deanonymize(found.text, &found.session), greeting);
}

// Texts that name no one keep their figures whole.
TEST(PublicTables, TextsThatNameNoOneStayAsWritten) {
  struct Case {
    const char* country;
    const char32_t* text;
  };
  const Case cases[] = {
      {"DE",
       U"Nr.\tGegenstand\tAnzahl\tAnschaffung\tZustand\tWert (ca.)\n"
       U"09\tLautsprecheranlage\t1\t2023\tgut\t1.100 €\n"
       U"10\tStromverteiler 32 A CEE\t1\t2019\tgeprüft (DGUV V3) 03/2024\t290 €\n"
       U"11\tKühlschrank Getränke\t2\t2017\tgut\t700 €\n"},
      {"CH",
       U"Position\tBudget 2025/26\tRechnung 2024/25\tBemerkung\nHauswartung\tCHF 14'800.–\tCHF 14'350.–\tinkl. "
       U"Umgebung\nAllgemeinstrom\tCHF 2'100.–\tCHF 2'480.–\tLED\n"},
      {"DE",
       U"Geschäftsordnung für den Vorstand\n§ 1 Sitzungen\nDer Vorstand tagt mindestens viermal jährlich.\n"
       U"§ 2 Inkrafttreten\nDiese GO tritt mit Beschluss in Kraft und ersetzt die GO vom 01.02.2019."},
      {"IE",
       U"• Service charge year: 1 January – 31 December. Invoices issue in January, payable in 2 moieties (Jan and "
       U"July).\n• Keys & fobs: replacement fob €25; lost master key – €150 towards re-keying.\n• No moves after "
       U"8pm."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    const auto r = run_table_text(c.country, c.text);
    EXPECT_EQ(r.text, Text(c.text));
    EXPECT_TRUE(r.changes.empty());
  }
}

// The same shapes are found where they are someone's: a number after its
// label, a date in a letter, a phone number in a plain line, a person's
// name that is a month's.
TEST(PublicTables, SameShapesStillFoundWhereTheyAreSomeones) {
  const Text invoice = U"Bitte überweisen Sie den Betrag zur Rechnung Nr. 2024/25 bis Monatsende.";
  const auto a = run_table_text("DE", invoice);
  EXPECT_EQ(a.text.find(U"2024/25"), Text::npos) << core::to_utf8(a.text);
  EXPECT_EQ(deanonymize(a.text, &a.session), invoice);

  const Text letter = U"Sehr geehrte Damen und Herren,\nwir haben Ihre Unterlagen am 01.02.2019 erhalten.";
  const auto b = run_table_text("DE", letter);
  EXPECT_EQ(b.text.find(U"01.02.2019"), Text::npos) << core::to_utf8(b.text);

  // An owners' quota keeps its denominator; the post code of an address
  // beside it is found.
  const Text quota = U"Anwesend: 9 von 11 Einheiten (783/1000 Wertquoten)\nVerwaltung: Bahnhofstrasse 5, 8400 Winterthur";
  const auto q = run_table_text("CH", quota);
  EXPECT_NE(q.text.find(U"783/1000 Wertquoten"), Text::npos) << core::to_utf8(q.text);
  EXPECT_EQ(q.text.find(U"8400 Winterthur"), Text::npos) << core::to_utf8(q.text);

  // Beside a person every cell's amount of a budget table is replaced with
  // its own currency; none is left in clear by a currency taken across a
  // tab into the cell before it.
  const Text budget =
      U"Kassenbericht, erstellt von Herrn Gerold Wankmüller\nPosition\tBudget 2025/26\tRechnung 2024/25\n"
      U"Hauswartung\tCHF 14'800.–\tCHF 14'350.–\nStrom\tCHF 2'100.–\tCHF 2'480.–";
  const auto t = run_table_text("CH", budget);
  for (const char32_t* v : {U"14'800", U"14'350", U"2'100", U"2'480"})
    EXPECT_EQ(t.text.find(v), Text::npos) << core::to_utf8(t.text);
  EXPECT_EQ(deanonymize(t.text, &t.session), budget);

  const Text phone = U"Rückfragen bitte an Herrn Gerold Wankmüller, Tel. 0711 4455 210.";
  const auto c = run_table_text("DE", phone);
  EXPECT_EQ(c.text.find(U"0711 4455 210"), Text::npos) << core::to_utf8(c.text);

  const Text person = U"Dear Jan,\nthe rent is due in March and April.\nKind regards";
  const auto d = run_table_text("IE", person);
  EXPECT_EQ(d.text.find(U"Dear Jan,"), Text::npos) << core::to_utf8(d.text);
  EXPECT_EQ(deanonymize(d.text, &d.session), person);
}

}  // namespace public_tables_tests
}  // namespace kestravane::engine

// Tables pasted from a spreadsheet: the header names what a column holds, the
// cells below carry no label. A table whose person column holds people gives
// the cells of its personal-data columns, each in its column's category; a
// firm's amounts stay; a time table, a price list or a sports table comes
// through unchanged. Every row also checks the restore of its output.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace table_columns_test {

struct TableCase {
  const char* country;
  std::u32string text;
  std::vector<std::pair<std::u32string, std::string>> found;  // value, category
  std::vector<std::u32string> kept;                          // stays as written
};

const std::vector<std::string> kGroups = {"standard", "identifiers", "ids_ctx", "lawyer", "business", "hr", "intl"};

void check(const TableCase& c) {
  SCOPED_TRACE(core::to_utf8(c.text));
  countries::UseCountry country(c.country);
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(kGroups, c.country);
  session::Session s;
  const auto result = anonymize(c.text, &s, o);
  for (const auto& [value, category] : c.found) {
    ASSERT_TRUE(s.real_to_fake.count(value)) << core::to_utf8(value) << " in " << core::to_utf8(result.text);
    EXPECT_EQ(s.real_categories[value], category) << core::to_utf8(value);
  }
  for (const auto& value : c.kept) {
    EXPECT_NE(result.text.find(value), std::u32string::npos) << core::to_utf8(value) << " in "
                                                             << core::to_utf8(result.text);
  }
  if (c.found.empty()) {
    EXPECT_EQ(result.text, c.text);
  }
  EXPECT_EQ(deanonymize(result.text, &s), c.text);
}

TEST(TableColumns, CellsOfAPersonTableTakeTheirHeadersKind) {
  const TableCase cases[] = {
      {"DE",
       U"Bitte Serienbrief vorbereiten:\nNachname\tVorname\tStraße\tOrt\tTelefon\n"
       U"Kleinschmidt\tWaltraud\tAm Lindenhof 12\t96047 Bamberg\t0951 44 19 20\n"
       U"Oberndorfer\tHeinrich\tKirchgasse 3a\t96049 Bamberg\t0171 228 43 90\n",
       {{U"Kleinschmidt", "P"},
        {U"Waltraud", "P"},
        {U"Oberndorfer", "P"},
        {U"Am Lindenhof 12", "ORT_STREET"},
        {U"Kirchgasse 3a", "ORT_STREET"},
        {U"0171 228 43 90", "TEL"}},
       {}},
      {"AT",
       U"Warteliste\nName|Geb.-Datum|Tel.|Dringlichkeit\nGruber, Leopold|03.11.1947|0664 118 22 93|2\n"
       U"Wimmer-Hofbauer, Gertrude|21.06.1952|0676 330 18 47|1\n",
       {{U"Gruber, Leopold", "P"},
        {U"03.11.1947", "GEBDAT"},
        {U"0664 118 22 93", "TEL"},
        {U"Wimmer-Hofbauer, Gertrude", "P"},
        {U"21.06.1952", "GEBDAT"}},
       {}},
      // A firm's row gives its name and invoice, not its amount.
      {"FR",
       U"Relances à faire :\nclient;facture;montant TTC;échéance\nSCI Les Acacias;FA-2025-0101;1 200,00;15/10/2025\n"
       U"Mme Odette Ravel;FA-2025-0102;310,00;31/10/2025\n",
       {{U"SCI Les Acacias", "FIRMA"},
        {U"FA-2025-0101", "RECHNR"},
        {U"Mme Odette Ravel", "P"},
        {U"FA-2025-0102", "RECHNR"},
        {U"310,00", "B"},
        {U"31/10/2025", "DAT"}},
       {U"1 200,00"}},
      // Two parties in one cell: the row's file number and date are taken.
      {"DE",
       U"Fristen diese Woche\nAkte\tMandant\tFrist\n201/25\tBecker ./. Lorenz\t12.06.2025\n"
       U"202/25\tSchmid, Annegret\t13.06.2025\n",
       {{U"201/25", "AZ"}, {U"12.06.2025", "DAT"}, {U"202/25", "AZ"}, {U"Schmid, Annegret", "P"}},
       {}},
      // Under "Name", a name no list knows is taken where the column is
      // mostly people.
      {"DE",
       U"Name\tErfahrung\tGehaltswunsch\nFrau Kessler\t3 J.\t36.000 €\nDragoslav Vukićević\t6 J.\t41.500 €\n"
       U"Anna Becker\t1 J.\t31.000 €\n",
       {{U"Frau Kessler", "P"}, {U"Dragoslav Vukićević", "P"}, {U"41.500 €", "B"}},
       {}},
  };
  for (const auto& c : cases) check(c);
}

// A record exported as JSON or YAML names each value by its key.
TEST(TableColumns, RecordsOfAPersonInJsonAndYaml) {
  const TableCase cases[] = {
      {"DE",
       U"Warum kommt der Kontakt doppelt?\n```json\n{\n  \"kontakt_id\": \"K-40917\",\n  \"name\": \"Wendelin "
       U"Ostertag\",\n  \"telefon\": \"+49 6221 47 90-12\",\n  \"angelegt\": \"2024-10-02T08:41:07Z\"\n}\n```",
       {{U"K-40917", "KUNDNR"},
        {U"Wendelin Ostertag", "P"},
        {U"+49 6221 47 90-12", "TEL"},
        {U"2024-10-02T08:41:07Z", "DAT"}},
       {}},
      {"FR",
       U"{\"civilite\": \"Mme\", \"nom\": \"Kerbrat\", \"prenom\": \"Maëlle\", \"tel\": \"06 71 22 48 90\", "
       U"\"dernier_rdv\": \"2025-11-03\"}\nMets ce JSON en fiche.",
       {{U"Kerbrat", "P"}, {U"Maëlle", "P"}, {U"06 71 22 48 90", "TEL"}, {U"2025-11-03", "DAT"}},
       {}},
      {"GB",
       U"Summarise this ticket:\nticket: SUP-55120\nopened: 2025-06-11 09:32\nreporter:\n  name: Ottilie "
       U"Branscombe\n  phone: 01632 960 418\nsummary: printer offline\n",
       {{U"SUP-55120", "VORGNR"},
        {U"2025-06-11", "DAT"},
        {U"09:32", "UHR"},
        {U"Ottilie Branscombe", "P"},
        {U"01632 960 418", "TEL"}},
       {}},
  };
  for (const auto& c : cases) check(c);
  // A product record names no one: its numbers and dates stay.
  const TableCase kept[] = {
      {"DE",
       U"Ist das JSON valide?\n{\"produkt\": \"Thermobecher Classic\", \"sku\": \"TB-350-SW\", \"preis\": 14.90, "
       U"\"name\": \"Becher Deluxe\", \"lager\": \"Halle 3\"}",
       {},
       {}},
  };
  for (const auto& c : kept) check(c);
}

TEST(TableColumns, TablesWithoutPeopleStay) {
  const TableCase cases[] = {
      {"DE",
       U"Welche Verbindung nehme ich?\nAbfahrt\tAnkunft\tZug\tUmstiege\n07:42\t08:19\tICE 271\t0\n"
       U"08:12\t09:05\tRB 17283\t1\n",
       {},
       {}},
      {"DE",
       U"Name;Preis;Menge\nKaffeemaschine Aroma;89,90 €;2\nMilchaufschäumer;24,50 €;1\nEntkalker Tabs;7,99 €;6\n",
       {},
       {}},
      {"FR", U"| rang | club | pts |\n|---|---|---|\n| 1 | Stade Rennais | 29 |\n| 2 | FC Nantes | 25 |\n", {}, {}},
      {"GB",
       U"Age\tDose\tHow often\n2–4 years\t7.5 ml\tup to 4 times in 24 hours\n"
       U"6–8 years\t5 ml\tup to 4 times in 24 hours\n",
       {},
       {}},
  };
  for (const auto& c : cases) check(c);
}

}  // namespace table_columns_test
}  // namespace kestravane::engine

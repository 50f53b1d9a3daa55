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
#include "tests/engine/detect/record_cases.h"

namespace kestravane::engine {
namespace table_columns_test {

using TableCase = record_cases::Case;
using record_cases::check;
const std::vector<std::string>& kGroups = record_cases::default_groups();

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
      // A fleet list names its persons as drivers, a transfer list as
      // passengers: the staff numbers beside them are theirs.
      {"TR",
       U"Araç zimmet listesi\nPlaka\tAraç\tSürücü\tPersonel No\tKM\n06 ABC 214\tFiat Egea\tSelin Kocabaş\tPRS-2231\t48.310\n"
       U"06 ABC 377\tRenault Clio\tOnur Yazıcıoğlu\tPRS-2294\t12.904\n",
       {{U"Selin Kocabaş", "P"}, {U"PRS-2231", "PERSNR"}, {U"Onur Yazıcıoğlu", "P"}, {U"PRS-2294", "PERSNR"}},
       {U"48.310"}},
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
      {"TR",
       U"Kalkış\tVarış\tAraç Tipi\tMola\tFiyat\n06:30\t12:15\t2+1 Travego\tBolu Dağı\t850 TL\n"
       U"09:00\t14:45\t2+1 Tourismo\tDüzce\t900 TL\n",
       {},
       {}},
      {"GB",
       U"Age\tDose\tHow often\n2–4 years\t7.5 ml\tup to 4 times in 24 hours\n"
       U"6–8 years\t5 ml\tup to 4 times in 24 hours\n",
       {},
       {}},
  };
  for (const auto& c : cases) check(c);
}

// Tables laid out in fixed-width columns (pieces set apart by two or more
// blanks) or as comma-separated exports are read like the separated ones:
// each piece goes to the column whose header it stands under.
TEST(TableColumns, FixedWidthAndCommaSeparatedTables) {
  const TableCase cases[] = {
      {"DE",
       U"Eingang Proben\nLabNr      PatNr    Name                 Gebdat      Test\n"
       U"310507-01  771204   Waldhauser, Irmgard  14.03.1939  INR\n"
       U"310507-02  771219   Osei, Kwabena        02.11.1987  Ferritin\n"
       U"310507-03  771204   Waldhauser, Irmgard  14.03.1939  Kalium\n",
       {{U"310507-01", "LABNR"},
        {U"771204", "PATNR"},
        {U"Waldhauser, Irmgard", "P"},
        {U"14.03.1939", "GEBDAT"},
        {U"Osei, Kwabena", "P"},
        {U"02.11.1987", "GEBDAT"}},
       {}},
      {"DE",
       U"PNr   Name               AU von     AU bis     Art\n"
       U"3310  Brandhuber, Kai    03.02.25   07.02.25   Erst\n"
       U"3342  Nowicka, Zofia     10.02.25   offen      Folge\n",
       {{U"3310", "PERSNR"}, {U"Brandhuber, Kai", "P"}, {U"03.02.25", "DAT"}, {U"3342", "PERSNR"},
        {U"Nowicka, Zofia", "P"}},
       {}},
      // Surnames in capitals beside a column of given names; the pay
      // columns are the person's own sums.
      {"GB",
       U"EmpNo,Surname,Forename,Tax Code,Gross,Net\n00731,PENHALIGON,Morwenna,1257L,2840.00,2291.45\n"
       U"00738,ADEBAYO-COLE,Femi,1257L,3120.50,2486.10\n",
       {{U"00731", "PERSNR"},
        {U"PENHALIGON", "P"},
        {U"Morwenna", "P"},
        {U"2840.00", "B"},
        {U"ADEBAYO-COLE", "P"},
        {U"2486.10", "B"}},
       {}},
      // One header naming two things ("Apellidos, nombre").
      {"ES",
       U"Nº emp.\tApellidos, nombre\tBruto\tLíquido\n0311\tARRIETA GOÑI, Maite\t2.140,00\t1.702,35\n"
       U"0316\tBELLO, Xosé\t1.880,00\t1.511,20\n",
       {{U"0311", "PERSNR"}, {U"ARRIETA GOÑI, Maite", "P"}, {U"2.140,00", "B"}, {U"BELLO, Xosé", "P"},
        {U"1.511,20", "B"}},
       {}},
      // A register's column of the place and the date of birth together:
      // the date after the place is the birth date, the place stays.
      {"TR",
       U"Sıra  Adı        Soyadı       Doğum Yeri ve Tarihi    Medeni Hali\n"
       U"1     Nurhan     Eskiçırak    Rize 11.04.1968         Evli\n"
       U"2     Levent     Eskiçırak    Bursa 02.09.1993        Bekâr\n",
       {{U"11.04.1968", "GEBDAT"}, {U"02.09.1993", "GEBDAT"}},
       {U"Rize", U"Bursa"}},
      {"ES",
       U"Nombre              Apellidos         Lugar y fecha de nacimiento\n"
       U"Maite               Arrieta Goñi      Tolosa 14/02/1979\n"
       U"Xosé                Bello Castro      Lugo 30/07/1984\n",
       {{U"14/02/1979", "GEBDAT"}, {U"30/07/1984", "GEBDAT"}},
       {}},
  };
  for (const auto& c : cases) check(c);
}

// An account statement (dated bookings with their text and sums) is one
// holder's: its dates and sums are taken, in any language and layout. A
// price or results table beside it gives nothing.
TEST(TableColumns, StatementsAreTheHoldersAndPublicTablesStay) {
  const TableCase cases[] = {
      {"GB",
       U"Date       Description                          Paid out   Paid in   Balance\n"
       U"04 Feb 25  DD SEVERN WATER 77120345              41.20               982.60\n"
       U"06 Feb 25  CARD 4471 CO-OP FOOD                  18.35               964.25\n",
       {{U"04 Feb 25", "DAT"}, {U"41.20", "B"}, {U"982.60", "B"}, {U"06 Feb 25", "DAT"}, {U"964.25", "B"}},
       {}},
      {"TR",
       U"İşlem Tarihi;Açıklama;Tutar;Bakiye\n03.02.2025;POS MARKET;-214,60;8.412,30\n"
       U"05.02.2025;FAİZ;3,12;8.415,42\n",
       {{U"03.02.2025", "DAT"}, {U"-214,60", "B"}, {U"8.412,30", "B"}, {U"3,12", "B"}},
       {}},
      {"FR",
       U"Date     Valeur   Libellé                              Débit     Crédit\n"
       U"03/03    03/03    PRLV SEPA EAU DU GRAND LYON           52,10\n"
       U"05/03    05/03    VIR SALAIRE                                     2 104,77\n",
       {{U"03/03", "DAT"}, {U"52,10", "B"}, {U"2 104,77", "B"}},
       {}},
      // The booking text under a header of its own ("Vorgang").
      {"DE",
       U"Buchung  Wert    Vorgang                                 Betrag\n"
       U"04.06.   04.06.  Lastschrift Stadtwerke Abschlag Gas       -71,00\n"
       U"06.06.   06.06.  Gutschrift Rückzahlung Darlehen           250,00\n",
       {{U"04.06.", "DAT"}, {U"-71,00", "B"}, {U"250,00", "B"}},
       {}},
  };
  for (const auto& c : cases) check(c);
  const TableCase kept[] = {
      {"US",
       U"Stock#  Year  Make/Model            Miles    Price\nK2210   2020  Honda Civic LX        41,210   $17,995\n"
       U"K2214   2019  Mazda CX-30 GT        52,880   $15,450\n",
       {},
       {U"$17,995", U"$15,450"}},
      {"DE",
       U"Pl.  Verein              Sp.  Tore   Punkte\n1    SV Oberachern       22   51:20  49\n"
       U"2    FC Rastatt 04       22   44:25  45\n",
       {},
       {}},
      {"ES",
       U"Plazo      TIN     Importe mínimo\n6 meses    2,10%   1.000 €\n12 meses   2,40%   3.000 €\n",
       {},
       {}},
  };
  for (const auto& c : kept) check(c);
}

// A header word names its kind in every form a sheet writes it: a German
// compound that closes with a word for a sum, the bounds of a period, a
// Turkish date header.
TEST(TableColumns, HeaderWordsByClass) {
  const TableCase cases[] = {
      {"CH",
       U"Nachname\tVorname\tBruttolohn CHF\nAmrhein\tSeraina\t6'420.00\nTschudin\tReto\t7'105.50\n",
       {{U"Amrhein", "P"}, {U"Seraina", "P"}, {U"6'420.00", "B"}, {U"7'105.50", "B"}},
       {}},
      {"IE",
       U"| Staff | Leave from | Leave to |\n|---|---|---|\n| Orlaith Brennan | 11/08 | 15/08 |\n"
       U"| Tadhg Mulcahy | 01/09/25 | 05/09/25 |\n",
       {{U"Orlaith Brennan", "P"}, {U"11/08", "DAT"}, {U"15/08", "DAT"}, {U"01/09/25", "DAT"}},
       {}},
      {"TR",
       U"Cari;Cari Kod;Fatura No;Vade Tarihi;Tutar\nKARAKAYA, Nurten;120.01.310;EFA2025000000412;14.02.2025;2.360,00\n"
       U"Poyraz Yapı Ltd. Şti.;120.02.044;EFA2025000000419;17.02.2025;9.440,00\n",
       {{U"KARAKAYA, Nurten", "P"},
        {U"120.01.310", "KUNDNR"},
        {U"EFA2025000000412", "RECHNR"},
        {U"14.02.2025", "DAT"},
        {U"2.360,00", "B"},
        {U"Poyraz Yapı Ltd. Şti.", "FIRMA"}},
       {U"9.440,00"}},
  };
  for (const auto& c : cases) check(c);
}

// A cell in the list form "Surname, Given" gets a surrogate in that form.
TEST(TableColumns, ListFormNamesKeepTheirForm) {
  countries::UseCountry country("DE");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(kGroups, "DE");
  session::Session s;
  const std::u32string text =
      U"Name;Geb.-Datum;Tel.\nHollerbach, Wiebke;04.05.1961;0170 2231 884\nTrautwein, Jonas;19.12.1990;0151 4402 117\n";
  const auto result = anonymize(text, &s, o);
  for (const std::u32string real : {U"Hollerbach, Wiebke", U"Trautwein, Jonas"}) {
    ASSERT_TRUE(s.real_to_fake.count(real)) << core::to_utf8(result.text);
    std::u32string fake;
    for (const auto& [f, r] : s.fake_to_real)
      if (r == real) fake = f;
    EXPECT_NE(fake.find(U", "), std::u32string::npos) << core::to_utf8(fake);
  }
  EXPECT_EQ(deanonymize(result.text, &s), text);
}

// A list without a header line (an appointment list, a roster) names people
// in the list form "Surname, Given" in cells of their own; places and test
// names written with a comma stay.
TEST(TableColumns, ListFormNamesWithoutAHeader) {
  const TableCase cases[] = {
      {"DE",
       U"Termine Mi 12.03.\n08:00  Kowalczyk, Marta      KG\n08:30  Brenninkmeyer, Anton  MT\n"
       U"09:00  — Pause —\n",
       {{U"Kowalczyk, Marta", "P"}, {U"Brenninkmeyer, Anton", "P"}},
       {}},
  };
  for (const auto& c : cases) check(c);
  const TableCase kept[] = {
      {"GB",
       U"Route S3\nOxford, Gloucester Green   07:15   09:40\nWoodstock, Marlborough Arms   07:38   10:03\n",
       {},
       {U"Oxford, Gloucester Green", U"Woodstock, Marlborough Arms"}},
  };
  for (const auto& c : kept) check(c);
}

// The deductions of a payroll, written by their short names, are the
// employee's own sums like the gross and the net pay.
TEST(TableColumns, PayrollDeductionsByTheirShortNames) {
  const TableCase cases[] = {
      {"GB",
       U"Surname,Forename,Gross,PAYE,NI,Net\nTREVELYAN,Ross,2410.00,228.40,96.32,2085.28\n"
       U"OYELARAN,Bisi,2975.50,341.60,154.10,2479.80\n",
       {{U"228.40", "B"}, {U"96.32", "B"}, {U"154.10", "B"}},
       {}},
      {"ES",
       U"Apellidos, nombre\tBruto\tIRPF\tSS\tLíquido\nLARRAÑAGA, Edurne\t2.050,00\t287,00\t130,18\t1.632,82\n"
       U"SOTO VIDAL, Iker\t1.720,00\t172,00\t109,22\t1.438,78\n",
       {{U"287,00", "B"}, {U"130,18", "B"}, {U"109,22", "B"}},
       {}},
  };
  for (const auto& c : cases) check(c);
}

// A form or record block names a number by the words a column header uses:
// the number after such a label is taken in its kind. An account number, a
// travel booking code after "PNR" are not.
TEST(TableColumns, NumbersAfterTheirLabel) {
  const TableCase cases[] = {
      {"GB",
       U"PATHOLOGY REQUEST\nPatient: HARGREAVE, Lettice   Hosp No: RVX0099120\nLab No: 25H0771046\n",
       {{U"RVX0099120", "PATNR"}},
       {}},
      {"ES",
       U"SOLICITUD\nPaciente: ORTUÑO BAEZ, Celia\nExtracción: 06/05/2025 08:10   Nº muestra: L25-447120\n",
       {{U"L25-447120", "LABNR"}},
       {}},
      {"TR",
       U"LABORATUVAR İSTEM FORMU\nHasta: KARACA, Nermin   Protokol: 2025007731\nBarkod: LB25-114093\n",
       {{U"2025007731", "PATNR"}, {U"LB25-114093", "LABNR"}},
       {}},
  };
  for (const auto& c : cases) check(c);
  struct Negative {
    const char* country;
    std::u32string text;
    std::u32string value;
    std::string not_category;
  };
  const Negative negatives[] = {
      {"US", U"Bank: Redwood Credit Union\nAccount number: 0071120934 (checking)\n", U"0071120934", "KUNDNR"},
      {"TR", U"Uçuş bilgisi\nPNR: QK7T2M\nKalkış: 14:05\n", U"QK7T2M", "PERSNR"},
  };
  for (const auto& n : negatives) {
    SCOPED_TRACE(core::to_utf8(n.text));
    countries::UseCountry country(n.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(kGroups, n.country);
    session::Session s;
    const auto result = anonymize(n.text, &s, o);
    const auto it = s.real_categories.find(n.value);
    EXPECT_TRUE(it == s.real_categories.end() || it->second != n.not_category) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), n.text);
  }
}

// An activity history opens each entry with the day and the time: the days
// are dates of the matter though written without a year. One such line
// alone, or days without a time (a holiday list), give nothing.
TEST(TableColumns, DaysThatOpenTheEntriesOfAHistory) {
  const TableCase cases[] = {
      {"DE",
       U"Verlauf\n03.06. 08:15 MFA: Rückruf Patientin wegen Befund\n05.06. 10:40 Dr. K.: Befund besprochen\n",
       {{U"03.06.", "DAT"}, {U"05.06.", "DAT"}},
       {}},
      {"FR",
       U"11/02 09:05 — lb : devis envoyé\n13/02 14:30 — lb : acompte reçu\n",
       {{U"11/02", "DAT"}, {U"13/02", "DAT"}},
       {}},
  };
  for (const auto& c : cases) check(c);
  const TableCase kept[] = {
      {"DE", U"Feiertage\n01.05. Tag der Arbeit\n03.10. Tag der Deutschen Einheit\n", {}, {}},
  };
  for (const auto& c : kept) check(c);
}

// Bookings listed one a line without a header: the days and the sums of a
// block whose sums carry a debit or credit sign are the holder's. Lines of
// dated prices without a sign stay.
TEST(TableColumns, StatementLinesWithoutAHeader) {
  const TableCase cases[] = {
      {"ES",
       U"Extracto\n04/03 RECIBO AGUAS DE CÁDIZ 41,37- saldo 1.210,55\n"
       U"09/03 BIZUM DE PALOMA 30,00+ saldo 1.240,55\n",
       {{U"04/03", "DAT"}, {U"41,37", "B"}, {U"1.210,55", "B"}, {U"30,00", "B"}, {U"1.240,55", "B"}},
       {}},
      {"TR",
       U"11.04  11.04  POS BİM 4815                 -212,40\n11.04  12.04  GELEN FAST REF 771      1.500,00\n",
       {{U"11.04", "DAT"}, {U"12.04", "DAT"}, {U"-212,40", "B"}, {U"1.500,00", "B"}},
       {}},
  };
  for (const auto& c : cases) check(c);
  const TableCase kept[] = {
      {"DE", U"Kurse im Frühjahr\n14.03. Aquarell für Anfänger 45,00\n21.03. Acrylmalerei 52,00\n", {}, {}},
  };
  for (const auto& c : kept) check(c);
}

// A payslip or a tax working note lists sums one a line after their label:
// a block whose labels name a pay, a tax or a sum gives its sums, with the
// currency written after them; rates of a currency table after their codes
// and rates per square metre stay.
TEST(TableColumns, SumsAfterTheirLabel) {
  const TableCase cases[] = {
      {"AT",
       U"Bezugsabrechnung 04/2025\nGehalt                        2.310,00\nSV-DN-Anteil                   -421,17\n"
       U"Lohnsteuer                    -118,40\nNetto                         1.770,43\n",
       {{U"2.310,00", "B"}, {U"-421,17", "B"}, {U"-118,40", "B"}, {U"1.770,43", "B"}},
       {}},
      {"GB",
       U"PAYSLIP\nBasic pay          160.00 h x £13.10        £2,096.00\nPAYE tax                                    -£211.40\n"
       U"Net pay                                     £1,790.22\n",
       {{U"£2,096.00", "B"}, {U"-£211.40", "B"}, {U"£1,790.22", "B"}},
       {}},
      // A currency after the sum belongs to it, after tabs as after blanks.
      {"DE",
       U"Haushaltsbuch März\nMiete inkl. NK\t\t1.085,00 €\nStrom Abschlag\t\t96,00 €\nSumme\t\t1.181,00 €\n",
       {{U"1.085,00 €", "B"}, {U"96,00 €", "B"}, {U"1.181,00 €", "B"}},
       {}},
  };
  for (const auto& c : cases) check(c);
  const TableCase kept[] = {
      {"FR", U"Cours indicatifs\nJPY     162,35\nHUF     401,20\n", {}, {}},
      // Rates per square metre under their heading: a tariff's, no one's.
      {"AT",
       U"Betriebskosten 2024 (Richtwerte, € pro m² und Monat)\n\nKategorie        Altbau    Neubau\n"
       U"Wasser           0,31      0,28\nMüll             0,19      0,17\nSumme            0,50      0,45\n",
       {},
       {}},
  };
  for (const auto& c : kept) check(c);
}

// A cell value that comes back in later rows (a family's surname, a second
// row of the same person) is replaced at every place it stands, the later
// places after other cells were replaced, and all places by one surrogate.
TEST(TableColumns, RepeatedCellValuesAreReplacedEverywhere) {
  const std::u32string text =
      U"Teilnehmerliste Kurs B\nNachname\tVorname\tTelefon\nKleinschmidt\tWaltraud\t0951 44 19 20\n"
      U"Oberndorfer\tHeinrich\t0171 228 43 90\nKleinschmidt\tWaltraud\t0951 44 19 20\n"
      U"Kleinschmidt\tLeopold\t0951 44 19 20\n";
  countries::UseCountry de("DE");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(kGroups, "DE");
  session::Session s;
  const auto result = anonymize(text, &s, o);
  SCOPED_TRACE(core::to_utf8(result.text));
  const std::pair<std::u32string, std::size_t> places_of[] = {
      {U"Kleinschmidt", 3}, {U"Waltraud", 2}, {U"Oberndorfer", 1}, {U"0951 44 19 20", 3}};
  for (const auto& [real, expected] : places_of) {
    EXPECT_EQ(result.text.find(real), std::u32string::npos) << core::to_utf8(real);
    const auto fake = s.real_to_fake.find(real);
    ASSERT_NE(fake, s.real_to_fake.end()) << core::to_utf8(real);
    std::size_t places = 0;
    for (std::size_t at = result.text.find(fake->second); at != std::u32string::npos;
         at = result.text.find(fake->second, at + 1))
      ++places;
    EXPECT_EQ(places, expected) << core::to_utf8(real);
  }
  EXPECT_EQ(deanonymize(result.text, &s), text);
}

}  // namespace table_columns_test
}  // namespace kestravane::engine

// German, Swiss and Austrian records (notes, journals, claim logs, CRM
// entries): the short forms and labels such records write in front of a
// person, checked through the whole anonymisation call.
#include <gtest/gtest.h>

#include <chrono>

#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace records_de {

using Text = std::u32string;

struct Row {
  const char* country;
  const char32_t* text;
  const char32_t* value;       // must be recorded ("" when the text must stay unchanged)
  const char* category;        // of `value`
  const char32_t* kept = U"";  // must stay in clear and unrecorded ("" for none)
};

void check(const Row& r) {
  SCOPED_TRACE(core::to_utf8(r.text));
  countries::UseCountry country(r.country);
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(
      std::vector<std::string>{"standard", "identifiers", "lawyer", "health", "secrets", "intl"}, r.country);
  session::Session s;
  const auto result = anonymize(r.text, &s, o);
  if (*r.value) {
    ASSERT_TRUE(s.real_to_fake.count(r.value)) << core::to_utf8(result.text);
    EXPECT_EQ(s.real_categories[r.value], r.category);
    EXPECT_EQ(result.text.find(r.value), Text::npos);
  } else if (!*r.kept) {
    EXPECT_EQ(result.text, Text(r.text));
  }
  if (*r.kept) {
    EXPECT_FALSE(s.real_to_fake.count(r.kept)) << core::to_utf8(result.text);
    EXPECT_NE(result.text.find(r.kept), Text::npos) << core::to_utf8(result.text);
  }
  EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
}

// "Fam." stands before a household's surname as "Hr." before a man's and
// belongs to the value like it; the surname alone is no second value.
TEST(RecordsDe, HouseholdShortFormIsPartOfTheName) {
  const Row rows[] = {
      {"DE", U"Kunde Fam. Wesselhöft, Ahornweg 5, 26122 Oldenburg", U"Fam. Wesselhöft", "P"},
      {"AT", U"Die Wohnung darunter (Top 4, Fam. Kowalewski) ist ebenfalls betroffen.", U"Fam. Kowalewski", "P"},
      {"DE", U"- Fam. Brünnighausen-Opitz: Steuerbescheid fehlt noch", U"Fam. Brünnighausen-Opitz", "P"},
      // An ordinary word after it is the family's name, as after "Frau".
      {"DE", U"Der Schlüssel liegt bei Fam. Klein im Erdgeschoss.", U"Fam. Klein", "P"},
  };
  for (const auto& r : rows) check(r);
}

// The stand-in for a household is a household again: "Fam." and a surname,
// with no given name or academic title invented for it.
TEST(RecordsDe, HouseholdStandInKeepsItsShortForm) {
  for (const char* country : {"DE", "AT", "CH"}) {
    SCOPED_TRACE(country);
    countries::UseCountry scope(country);
    session::Session s;
    const auto result = anonymize(U"Rückruf bei Fam. Wesselhöft erbeten.", &s, AnonymizeOptions{});
    ASSERT_TRUE(s.real_to_fake.count(U"Fam. Wesselhöft")) << core::to_utf8(result.text);
    const Text fake = s.real_to_fake[U"Fam. Wesselhöft"];
    EXPECT_EQ(fake.rfind(U"Fam. ", 0), 0u) << core::to_utf8(fake);
    EXPECT_EQ(fake.find(U' ', 5), Text::npos) << core::to_utf8(fake);
    EXPECT_EQ(fake.find(U"Dr."), Text::npos) << core::to_utf8(fake);
  }
}

// An insurer's note names the policy holder by the short form "VN:" as a
// form names it by "Versicherungsnehmer:".
TEST(RecordsDe, PolicyHolderAfterItsShortLabel) {
  const Row rows[] = {
      {"CH", U"Schaden 24-1187-HR, Hausrat\nVN: Regula Zbären, Kirchgasse 3, 3400 Burgdorf", U"Regula Zbären", "P"},
      {"DE", U"Regulierungsnotiz\nVN: Quandt-Abeling, Severin\nSchadentag 03.02.2025", U"Quandt-Abeling, Severin", "P"},
      {"DE", U"VN: keine Angaben\nSchadentag unbekannt", U"", ""},
  };
  for (const auto& r : rows) check(r);
}

// Austrian and Swiss legal forms close a firm as "GmbH" does, "& Co. KG"
// after the form belongs to the value, "Gebr." opens one, and the word for a
// firm before the name ("Baufirma") or the month a payment is for ("Lohn
// August") stays outside it.
TEST(RecordsDe, FirmsWithRegionalFormsAndOpeningShortForms) {
  const Row rows[] = {
      {"AT", U"Wir haben beide bei der Baufirma Novak & Söhne GesmbH gearbeitet.", U"Novak & Söhne GesmbH", "FIRMA",
       U"Baufirma"},
      {"AT", U"Rechnung der Tischlerei Haslinger Ges.m.b.H. vom Vormonat", U"Tischlerei Haslinger Ges.m.b.H.", "FIRMA"},
      {"CH", U"Gegenpartei: Carrosserie Dubois Sàrl, Rue du Lac 4", U"Carrosserie Dubois Sàrl", "FIRMA"},
      {"CH", U"05.09.25   Lohn August Gebr. Zurbriggen AG   7'215.40", U"Gebr. Zurbriggen AG", "FIRMA", U"August"},
      {"DE", U"03.11.   Miete Oktober Wohnbau Tessendorf GmbH   -880,00", U"Wohnbau Tessendorf GmbH", "FIRMA",
       U"Oktober"},
      {"DE", U"Mandat: Quade ./. Gebr. Wittkopf Bau GmbH & Co. KG", U"Gebr. Wittkopf Bau GmbH & Co. KG", "FIRMA"},
      {"DE", U"15.12. Avalrahmen verlängern – Bauunternehmung Rehkopf GmbH & Co. KG",
       U"Bauunternehmung Rehkopf GmbH & Co. KG", "FIRMA"},
      {"DE", U"Die Umzugsfirma Brettschneider Transporte GmbH kommt um 8.", U"Brettschneider Transporte GmbH", "FIRMA",
       U"Umzugsfirma"},
      // A sentence that ends in an abbreviation does not run into the next one.
      {"DE", U"Wir danken der Fa. Ortlepp. Sie hat geliefert.", U"", "", U"Sie hat geliefert"},
  };
  for (const auto& r : rows) check(r);
}

// Sums in the Swiss notation (apostrophes between the thousands, two
// decimals) are amounts without a currency beside them, as a statement's or
// a payroll's column writes them; a list that names no one keeps them, and a
// count without decimals is no sum.
TEST(RecordsDe, SwissGroupedSumsWithoutCurrency) {
  const Row rows[] = {
      {"CH", U"Kontoauszug, Inhaberin: Regula Zbären\n01.09.25   Saldovortrag            8'120.40", U"8'120.40", "B"},
      {"CH", U"Kontoauszug, Inhaberin: Regula Zbären\n04.09.25   Dauerauftrag Miete   1’750.00", U"1’750.00", "B"},
      {"CH", U"Lohnliste, Mitarbeiter: Gwerder Beat\nBruttolohn CHF 7'800.00, Pensum 100%", U"CHF 7'800.00", "B"},
      {"CH", U"Preisliste Schreinerei\nEsstisch Eiche   2'450.00\nStuhl            189.00", U"", ""},
      {"CH", U"Die Gemeinde zählt 12'480 Einwohner, Fläche 8.35 km².", U"", ""},
      {"CH", U"Kontoauszug, Inhaberin: Regula Zbären\nReferenz 1'234.567.89 folgt", U"", "", U"1'234.567.89"},
  };
  for (const auto& r : rows) check(r);
}

// A year before the currency that leads an amount is no amount: the sum
// after the currency is.
TEST(RecordsDe, YearBeforeACurrencyIsNoAmount) {
  const Row rows[] = {
      {"AT", U"Sehr geehrte Frau Brunner,\nmeine Arbeitgeberin hat mir für 2024 CHF 61'200.– ausbezahlt.",
       U"CHF 61'200.–", "B", U"2024"},
      {"DE", U"Herr Quastorf erhielt 2025 EUR 1.200,00 Prämie.", U"EUR 1.200,00", "B", U"2025"},
      {"DE", U"Herr Quastorf zahlte 2024 € an die Kasse.", U"2024 €", "B"},
  };
  for (const auto& r : rows) check(r);
}

// Numbers of a person's contract, customer account and notarial deed in the
// forms a letter writes them: a contract's number right after "Vertrag", a
// customer number with its "KD-" prefix, a deed's roll number with the
// notary's letter after it.
TEST(RecordsDe, ContractCustomerAndDeedNumbers) {
  const Row rows[] = {
      {"DE", U"Lieber Herr Aksoy, bitte zahlen Sie die Rate (Vertrag 7712-0048) vom neuen Konto.", U"7712-0048",
       "KUNDNR"},
      {"DE", U"Herr Aksoy hat den Vertrag 2019/2020 verlängert.", U"", "", U"2019/2020"},
      {"DE", U"Sehr geehrte Frau Okonkwo-Berger,\nIhre Kundennummer: <b>KD-558019</b>", U"KD-558019", "KUNDNR"},
      {"DE", U"Notar Dr. Konstantin Wehner\nUR-Nr. 1184/2024 W\nMünchen, 3. Juni 2024", U"1184/2024 W", "URNR"},
      {"DE", U"Notar Dr. Konstantin Wehner, UR-Nr. 1184/2024 Der Käufer zahlt.", U"1184/2024", "URNR"},
      {"DE", U"Notar Dr. Konstantin Wehner, UR-Nr. 1184/2024 in München.", U"1184/2024", "URNR"},
  };
  for (const auto& r : rows) check(r);
}

// The entry number of a civil-status register on a certificate, with or
// without the register's letter, also when a translation of the
// certificate's name stands between it and its number label.
TEST(RecordsDe, CivilRegisterEntryNumbers) {
  const Row rows[] = {
      {"DE", U"Birth Certificate (Geburtsurkunde) No. G 1487/1991\nSurname: Schäfer", U"G 1487/1991", "AZ"},
      {"DE", U"Heiratsurkunde [Acte de mariage] n° E 612/2018\nÉpoux : Fabian Weißmann", U"E 612/2018", "AZ"},
      {"DE", U"Sterbeurkunde Nr. 412/2023 für Herrn Quastorf", U"412/2023", "AZ"},
      {"DE", U"Die Geburtsurkunde kostet nach Nr. 12 der Gebührenliste 12 Euro.", U"", ""},
  };
  for (const auto& r : rows) check(r);
}

// A German role noun before a titled name is no other half of the name
// even when the dictionary lists it only in its parts: the feminine of a
// noun in "-er" or a compound of nouns.
TEST(RecordsDe, RoleNounBeforeATitledName) {
  const Row rows[] = {
      {"CH", U"Grüezi Frau Keller\nUnsere Grenzgängerin Frau Sandrine Jeanneret erhält einen Lohn.",
       U"Frau Sandrine Jeanneret", "P", U"Grenzgängerin"},
      {"DE", U"Guten Tag Herr Quastorf,\nunsere Kreditsachbearbeiterin Frau Okonkwo-Berger ruft Sie an.",
       U"Frau Okonkwo-Berger", "P", U"Kreditsachbearbeiterin"},
  };
  for (const auto& r : rows) check(r);
}

// A date without its year in a record that names a person is that person's
// date; a text that names no one keeps it, and neither a section or room
// number, a version chain nor a date whose year is written apart is one.
TEST(RecordsDe, DatesWithoutTheirYear) {
  const Row rows[] = {
      {"DE", U"BEM-Gespräch mit Herrn Quastorf: Reha bis 15.03., Wiedereingliederung ab 17.03.", U"15.03.", "DAT"},
      {"DE", U"BEM-Gespräch mit Herrn Quastorf: Reha bis 15.03., Wiedereingliederung ab 17.03.", U"17.03.", "DAT"},
      {"AT", U"Dosierplan – Frau Gertrud Weißenbacher\nNächste Kontrolle Di 21.10. 8:30 Ordination", U"21.10.", "DAT"},
      {"DE", U"Ticket Frau Pfaffenrath\n03.09. Gutschrift erstellt\n05.09. Kundin informiert", U"05.09.", "DAT"},
      {"DE", U"Liebe Eltern, am Wandertag (Fr., 26.09.) fahren wir zum Walderlebniszentrum.", U"", ""},
      {"DE", U"Feiertage: 01.05. Tag der Arbeit, 03.10. Tag der Deutschen Einheit", U"", ""},
      {"DE", U"Herr Quastorf sitzt in Zimmer 3.12. im Altbau, Anleitung Ziffer 4.2.", U"", "", U"3.12."},
      {"DE", U"Herr Quastorf hat Version 2.10.14.03. installiert.", U"", "", U"14.03."},
      {"DE", U"Herr Quastorf kam am 15.03. 2024 zurück.", U"", "", U"15.03."},
      // Day and month without their zero after a word of a day's date, and
      // a day with its month spelled, with no year after it.
      {"DE", U"Herr Quastorf war vom 4.11. bis 22.11. auf der Baustelle.", U"4.11.", "DAT"},
      {"AT", U"Frau Weißenbacher hat uns seit 3.2. nicht erreicht.", U"3.2.", "DAT"},
      {"DE", U"Ihren Sohn Alejandro Quastorf haben wir am 18. Februar telefonisch erreicht.", U"18. Februar", "DAT"},
      {"CH", U"Liebe Frau Conti\nDie Wohnung ist ab 10. April frei.", U"10. April", "DAT"},
      {"AT", U"Frau Weißenbacher kommt am 7. Jänner zur Kontrolle.", U"7. Jänner", "DAT"},
      // Without such a word a short dotted pair is a section or a version;
      // a spelled month with its year is a whole date; a text naming no one
      // keeps its days.
      {"DE", U"Herr Quastorf liest Abschnitt 4.2. und Ziffer 3.1. der Anleitung.", U"", "", U"4.2."},
      {"DE", U"Herr Quastorf kam am 18. Februar 2024 zurück.", U"18. Februar 2024", "DAT"},
      {"DE", U"Herr Quastorf erinnert daran, dass der 8. März in Polen ein Gedenktag ist.", U"", "", U"8. März"},
      {"DE", U"Der Markt ist vom 4.11. bis 22.11. täglich geöffnet, Ruhetag am 1. Mai.", U"", ""},
  };
  for (const auto& r : rows) check(r);
}

// Austrian month names are months like the standard ones, in a date with
// its year too ("17. Jänner 2025", "3. Feber 2024").
TEST(RecordsDe, AustrianMonthNames) {
  const Row rows[] = {
      {"AT", U"Frau Weißenbacher, Wien, am 17. Jänner 2025", U"17. Jänner 2025", "DAT"},
      {"AT", U"Von: Mehdi Benali\nDatum: 20. Janner 2025, 19:44", U"20. Janner 2025", "DAT"},
      {"AT", U"Herr Quastorf war am 3. Feber 2024 bei uns.", U"3. Feber 2024", "DAT"},
  };
  for (const auto& r : rows) check(r);
}

// The stand-in for a date without its year is a date without a year again,
// a day that exists, moved as the text's other dates are.
TEST(RecordsDe, DateWithoutYearKeepsItsShape) {
  countries::UseCountry scope("DE");
  session::Session s;
  const Text text = U"Herr Quastorf: Reha bis 29.02., Termin am 28.04.2025 und am 31.12.";
  const auto result = anonymize(text, &s, AnonymizeOptions{});
  for (const Text& real : {Text(U"29.02."), Text(U"31.12.")}) {
    SCOPED_TRACE(core::to_utf8(real));
    ASSERT_TRUE(s.real_to_fake.count(real)) << core::to_utf8(result.text);
    const Text fake = s.real_to_fake[real];
    ASSERT_EQ(fake.size(), 6u) << core::to_utf8(fake);
    EXPECT_EQ(fake[2], U'.');
    EXPECT_EQ(fake[5], U'.');
    const unsigned d = (fake[0] - U'0') * 10 + (fake[1] - U'0');
    const unsigned m = (fake[3] - U'0') * 10 + (fake[4] - U'0');
    EXPECT_TRUE((std::chrono::year{2024} / std::chrono::month{m} / std::chrono::day{d}).ok()) << core::to_utf8(fake);
    EXPECT_NE(fake, real);
  }
  EXPECT_EQ(deanonymize(result.text, &s), text);
}

// A date without its year written without zeros or with its month spelled
// keeps that shape in its stand-in: no year is added, a field without its
// zero stays without it, the month stays a German month name.
TEST(RecordsDe, ShortAndSpelledDatesWithoutYearKeepTheirShape) {
  countries::UseCountry scope("DE");
  const struct {
    const char32_t* text;
    const char32_t* real;
    const char32_t* shape;  // the whole stand-in
  } cases[] = {
      {U"Herr Quastorf war vom 4.11. bis 22.11. in Linz.", U"4.11.", U"([1-9]|[12][0-9]|3[01])\\.(0[1-9]|1[0-2])\\."},
      {U"Frau Weißenbacher war seit 3.2. krank.", U"3.2.", U"([1-9]|[12][0-9]|3[01])\\.([1-9]|1[0-2])\\."},
      {U"Herr Quastorf kam am 18. Februar zurück.", U"18. Februar",
       U"([1-9]|[12][0-9]|3[01])\\. (Januar|Februar|März|April|Mai|Juni|Juli|August|September|Oktober|November|"
       U"Dezember)"},
      {U"Frau Weißenbacher kam am 7. Jänner zurück.", U"7. Jänner",
       U"([1-9]|[12][0-9]|3[01])\\. (Januar|Februar|März|April|Mai|Juni|Juli|August|September|Oktober|November|"
       U"Dezember)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    session::Session s;
    const auto result = anonymize(c.text, &s, AnonymizeOptions{});
    ASSERT_TRUE(s.real_to_fake.count(c.real)) << core::to_utf8(result.text);
    const Text fake = s.real_to_fake[c.real];
    EXPECT_TRUE(core::Regex::compile(std::u32string_view(c.shape))->fullmatch(fake)) << core::to_utf8(fake);
    EXPECT_NE(fake, Text(c.real));
    EXPECT_EQ(deanonymize(result.text, &s), Text(c.text));
  }
}

// A customer number after the short label a bank's or shop's record writes
// ("Kd-Nr", "Kd.-Nr.") is the customer's, no phone number.
TEST(RecordsDe, CustomerNumberAfterItsShortLabel) {
  const Row rows[] = {
      {"DE", U"Kontakthistorie Kd-Nr 5518820\n2025-06-02 10:03 | m.roth | Termin mit Herrn Quastorf", U"5518820", "KUNDNR"},
      {"DE", U"Herr Quastorf, Kd.-Nr. 4471203, bittet um Rückruf.", U"4471203", "KUNDNR"},
      {"DE", U"Herr Quastorf, KD-Nummer: 88-20417, bittet um Rückruf.", U"88-20417", "KUNDNR"},
  };
  for (const auto& r : rows) check(r);
}

// A claim number of digit groups after the bare word "Schaden", with the
// branch's letters at its end or not, as a claim log writes it; a span of
// years after the word is none.
TEST(RecordsDe, ClaimNumbersAfterTheBareWord) {
  const Row rows[] = {
      {"CH", U"Schaden 24-3318-HR, Rechtsschutz\nVN: Regula Zbären", U"24-3318-HR", "SCHADEN"},
      {"DE", U"Regulierungsnotiz KH-Schaden 2024-55318\nGeschädigter: Herr Quastorf", U"2024-55318", "SCHADEN"},
      {"DE", U"Herr Quastorf meldet Schaden 2019-2021 an der Fassade.", U"", "", U"2019-2021"},
  };
  for (const auto& r : rows) check(r);
}

}  // namespace records_de
}  // namespace kestravane::engine

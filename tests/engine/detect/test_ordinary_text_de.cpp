// German ordinary text that must come through unchanged, and the real
// values beside it that must still be found: units and quantities are no
// legal form, person, street or money ("82 kg", "1,78 m.", "2 TL Honig",
// "in der Brühe 12 min"); the date of a statute or of a published decision
// stays in clear, a party's date does not.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

struct Row {
  const char32_t* text;
  const char32_t* value;     // must be recorded ("" when the text must stay unchanged)
  const char* category;      // of `value`
  const char32_t* kept = U"";  // must stay in clear and unrecorded ("" for none)
};

void check(const Row& r) {
  SCOPED_TRACE(core::to_utf8(r.text));
  countries::UseCountry country("DE");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(
      std::vector<std::string>{"standard", "identifiers", "lawyer", "health", "secrets", "intl"}, "DE");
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

TEST(OrdinaryTextDe, UnitsAndQuantitiesStay) {
  const Row rows[] = {
      {U"Sie wog zuletzt 67 kg bei einer Größe von 1,64 m. Dazu nimmt sie 1 TL Leinöl.", U"", ""},
      {U"Für den Teig: 5 kg Roggenmehl, 4 kg Weizenmehl und 1 kg Salz.", U"", ""},
      {U"Die Nudeln in der Brühe 12 min garen und 2 EL Butter unterrühren.", U"", ""},
      {U"Ein gehäufter TL Backpulver reicht; bei Bedarf 0,5 TL Natron dazugeben.", U"", ""},
      {U"morgens 1 tl zimt ins müsli, abends 2 tl honig in den tee", U"", ""},
      {U"Traglast 450 kg, Eigengewicht 38 kg, Länge 2,40 m.", U"", ""},
  };
  for (const auto& r : rows) check(r);
}

TEST(OrdinaryTextDe, RealFirmsAndMoneyBesideUnitsAreFound) {
  const Row rows[] = {
      {U"Die Rechnung der Kohlhaas Baustoffe KG über 3 kg Dübel liegt bei.", U"Kohlhaas Baustoffe KG", "FIRMA"},
      {U"Lieferant: Brenner Holzbau AG, 12 kg Schrauben.", U"Brenner Holzbau AG", "FIRMA"},
      {U"Die Überweisung von Herrn Albrecht über 1.250 TL aus Izmir ist eingegangen.", U"1.250 TL", "B"},
      {U"Gewicht 74 kg; Rechnung an Frau Seidel über 240 EUR folgt.", U"240 EUR", "B"},
  };
  for (const auto& r : rows) check(r);
}

TEST(OrdinaryTextDe, PublicLegalDatesStayInClear) {
  const Row rows[] = {
      {U"Das Handelsgesetzbuch vom 10. Mai 1897 gilt in seinen Grundzügen bis heute.", U"", "", U"10. Mai 1897"},
      {U"Die Verordnung (EU) 2019/1150 vom 20. Juni 2019 gilt seit dem 12. Juli 2020.", U"", "", U"12. Juli 2020"},
      {U"Die Verordnung (EU) 2019/1150 vom 20. Juni 2019 gilt seit dem 12. Juli 2020.", U"", "", U"20. Juni 2019"},
      {U"Das Gesetz wurde am 3. März 1951 verkündet.", U"", "", U"3. März 1951"},
      {U"So schon der Bundesfinanzhof (Urteil vom 14. März 2019) zur Abgrenzung.", U"", "", U"14. März 2019"},
      {U"Anders das LAG Köln in seinem Beschluss vom 8. Oktober 2020 (7 Ta 112/20).", U"", "", U"8. Oktober 2020"},
      // A citation whose lines a PDF wrapped, with the file number after a dash.
      {U"bb) Nach ständiger Rechtsprechung des Bundesgerichtshofs (Urteil\nvom 14. Juli 2011 – IX ZR 41/10, NJW "
       U"2011, 3120) ist der Vermieter gebunden.",
       U"", "", U"IX ZR 41/10"},
      {U"bb) Nach ständiger Rechtsprechung des Bundesgerichtshofs (Urteil\nvom 14. Juli 2011 – IX ZR 41/10, NJW "
       U"2011, 3120) ist der Vermieter gebunden.",
       U"", "", U"14. Juli 2011"},
      // "vor dem" that speaks of an age, not of a court, marks no own case.
      {U"Zählt die Zeit vor dem 25. Lebensjahr mit (EuGH, Urteil vom 12.03.2009 – C-312/08, Slg. 2009)?", U"", "",
       U"12.03.2009"},
  };
  for (const auto& r : rows) check(r);
}

// A public body's act is dated with "am", "vom" or "zum" like a party's
// event; the body's session, notice, rate or price change stays as written
// in a text that names no one, and a date written to the reader, or one of
// a private manager, is still the party's.
TEST(OrdinaryTextDe, PublicBodiesActsKeepTheirDates) {
  const Row rows[] = {
      {U"Die EZB hat den Leitzins am 06.06.2024 auf 4,25 % gesenkt.", U"", ""},
      {U"Allgemeinverfügung des Landkreises Oberhavel zur Tierseuchenabwehr vom 14.08.2024: Hunde sind anzuleinen.",
       U"", ""},
      {U"Die Stadtwerke Ulm senken zum 1. Januar 2025 den Arbeitspreis für Strom um 2 ct/kWh.", U"", ""},
      {U"Der Gemeinderat tagt am Dienstag, 11. März 2025 im Rathaus.", U"", ""},
      {U"Eidgenössische Abstimmung vom 24. November 2024: Ja 52,7 %.", U"", ""},
      // A council's minutes date their own records and meetings.
      {U"TOP 1 – Genehmigung der Niederschrift vom 14. Januar 2025", U"", ""},
      {U"Beschluss: Vertagt auf die Sitzung am 11. März 2025.", U"", ""},
      {U"Ihre Niederschrift vom 14. Januar 2025 haben wir erhalten.", U"14. Januar 2025", "DAT"},
      {U"Ihr Antrag beim Landratsamt vom 03.02.2025 wurde abgelehnt.", U"03.02.2025", "DAT"},
      {U"Die Hausverwaltung hat am 12.03.2025 die Wohnung abgenommen.", U"12.03.2025", "DAT"},
  };
  for (const auto& r : rows) check(r);
}

// A court's or an authority's own address is public: after the body's name
// and a comma, or in the address block under it. A party's address, or a
// private manager's, is still found.
TEST(OrdinaryTextDe, PublicBodiesAddressesStay) {
  const Row rows[] = {
      {U"Die Unterlagen liegen im Rathaus, Marktstraße 3, 12345 Neustadt aus.", U"", ""},
      {U"An das\nLandgericht Bremen\nHafenstraße 16\n28195 Bremen\n\nKlage der Frau Gesa Olthoff", U"Frau Gesa Olthoff",
       "P", U"Hafenstraße 16"},
      {U"An das\nLandgericht Bremen\nHafenstraße 16\n28195 Bremen\n\nKlage der Frau Gesa Olthoff", U"", "",
       U"28195 Bremen"},
      {U"Frau Olthoff wohnt in der Hafenstraße 16, 28195 Bremen.", U"Hafenstraße 16", "ORT_STREET"},
      {U"Hausverwaltung Kranz, Lindenweg 4, 10115 Berlin", U"Lindenweg 4", "ORT_STREET"},
      // The room or the building may stand between the body and its street.
      {U"Ort: Rathaus, Großer Sitzungssaal, Marktplatz 1", U"", ""},
      {U"Termin im Amtsgericht, Gebäude B, Raum 204, Gerichtsstraße 5, 12345 Neustadt.", U"", ""},
      // A person between them is no room: the street is hers.
      {U"Amtsgericht, Klägerin Erika Sommer, Lindenweg 4", U"Lindenweg 4", "ORT_STREET"},
  };
  for (const auto& r : rows) check(r);
}

// A payment, document or meeting word before a firm's name on a statement
// or form line is no part of the name.
TEST(OrdinaryTextDe, DocumentWordsBeforeAFirmAreNoPartOfIt) {
  const Row rows[] = {
      {U"Kontoauszug Frau Wendt\n28.03. Gehalt Niebergall Logistik GmbH +2.871,33", U"Niebergall Logistik GmbH", "FIRMA"},
      {U"Kontoauszug Frau Wendt\n02.03. Kartenzahlung Brandhofer Markt GmbH -54,17", U"Brandhofer Markt GmbH", "FIRMA"},
      {U"Herr Quade schickt die Spendenquittung Lindenhof Tafel e.V. mit.", U"Lindenhof Tafel e.V.", "FIRMA"},
  };
  for (const auto& r : rows) check(r);
}

// Whole units of money may close with a dash for the zero cents; the dash
// is part of the amount ("€ 400,–", "CHF 1'850.–"), so no "€ 400" stands
// apart from its tail.
TEST(OrdinaryTextDe, AmountsWithADashForTheCents) {
  const Row rows[] = {
      {U"Herr Zechner zahlt monatlich € 1.137,– an Frau Zechner.", U"€ 1.137,–", "B"},
      {U"Gesuchsgegner Marco Rüegg bezahlt CHF 1'850.– Unterhalt.", U"CHF 1'850.–", "B"},
      {U"Frau Pernthaler hat die Sanierung um EUR 18.450,- beauftragt.", U"EUR 18.450,-", "B"},
      {U"Herr Kowalski überweist 120,-- € Kaution.", U"120,-- €", "B"},
      {U"Tageskarte Erwachsene CHF 40.–, Kinder CHF 20.–, Familien CHF 90.–", U"", ""},
  };
  for (const auto& r : rows) check(r);
}

TEST(OrdinaryTextDe, PartyDatesBesideLegalWordsAreFound) {
  const Row rows[] = {
      {U"Gegen das Urteil des Landgerichts Bonn vom 14.03.2024, Az. 3 O 12/24, legen wir Berufung ein.",
       U"14.03.2024", "DAT"},
      {U"Nach dem Gesetz endet der Mietvertrag vom 01.02.2022 erst später.", U"01.02.2022", "DAT"},
      {U"Der BGH hat mit Beschluss vom 12.03.2024, Az. VIII ZR 12/23, entschieden.", U"12.03.2024", "DAT"},
      {U"Ihr Schreiben vom 5. Mai 2025 zur Verordnung haben wir erhalten.", U"5. Mai 2025", "DAT"},
  };
  for (const auto& r : rows) check(r);
}


TEST(OrdinaryTextDe, NounsCodesAndCarsStay) {
  const Row rows[] = {
      {U"Der Kundenparkplatz ist am Samstag gesperrt.", U"", ""},
      {U"Das Kabel steckt an Port 12 des Switches.", U"", ""},
      {U"Anspruch aus § 823 Abs. 1 i. V. m. Art. 2 Abs. 1 GG.", U"", ""},
      {U"Abgasnorm Euro 6d. Anhängelast 1.500 kg.", U"", ""},
      {U"Verkaufe Opel Astra Caravan, 120.000 km, TÜV neu.", U"", ""},
      {U"Passend für Renault Clio Grandtour und Kia Ceed.", U"", ""},
      {U"Mischungsverhältnis 1:10 einhalten, sonst klumpt der Mörtel.", U"", ""},
      {U"EAN 4012345678901, Artikel-Nr. 0 472 3K1 009.", U"", ""},
  };
  for (const auto& r : rows) check(r);
}

TEST(OrdinaryTextDe, ChatSpeakersAreFound) {
  const Row rows[] = {
      {U"Ylvie: bist du schon da?\nMaren: gleich, 5 min\nYlvie: ok", U"Ylvie", "P"},
      {U"Ylvie: bist du schon da?\nMaren: gleich, 5 min\nYlvie: ok", U"Maren", "P"},
      {U"Mo: Nudeln\nDi: Suppe\nAllergene: Gluten\nAllergene: Milch", U"", ""},
      {U"Material: Stahl\nGewicht: 3 kg\nMaterial: verzinkt", U"", ""},
  };
  for (const auto& r : rows) check(r);
}

TEST(OrdinaryTextDe, PhonesInIrregularGroupsAreFound) {
  const Row rows[] = {
      {U"Rückruf bitte unter 0351 7 44 90 12 ab 14 Uhr.", U"0351 7 44 90 12", "TEL"},
      {U"Durchwahl 0711 23 45 6-118, Zentrale -100.", U"0711 23 45 6-118", "TEL"},
      {U"Sie erreichen mich unter 0176 22 41 80 37.", U"0176 22 41 80 37", "TEL"},
      {U"Ihre Nummer 4711 haben wir notiert.", U"", ""},
      {U"Oktal, dezimal, hex: 020 16 10 DLE, 021 17 11 DC1, 060 48 30 0", U"", ""},
  };
  for (const auto& r : rows) check(r);
}

TEST(OrdinaryTextDe, RareFullNamesWhereTheTextMarksAPerson) {
  const Row rows[] = {
      {U"Aufnahmebogen\nPatient: Wendelin Quastorf, * 02.03.1961\nStation 4", U"Wendelin Quastorf", "P"},
      {U"Bewohnerin: Frau Hasenclever, Zimmer 12", U"Frau Hasenclever", "P"},
      {U"Versicherter: Pferschy, Lothar, 54 J.\nSchaden vom Vortag", U"Pferschy, Lothar", "P"},
      {U"Inhaberin: Gudula Ortlepp-Wienand\nSitz: Kassel", U"Gudula Ortlepp-Wienand", "P"},
      {U"Bitte zahlen Sie bis Monatsende.\n\ngez. Ottokar Zschiesche, Leitung Einkauf", U"Ottokar Zschiesche", "P"},
      {U"Am Mo., 5. Mai um 09:12 Uhr schrieb Sieglinde Wempe <s.wempe@example.org>:", U"Sieglinde Wempe", "P"},
      {U"Lieferung an:\nBrunhilde Quappendorf\nLerchenweg 4\n34117 Kassel", U"Brunhilde Quappendorf", "P"},
      {U"Patientin: Keine Angaben\nBefund: unauffällig", U"", ""},
      {U"Absender: Keine Rückmeldung\nBetreff: Wartung", U"", ""},
      {U"Halter: Skoda Octavia\nKennzeichen folgt", U"", ""},
      {U"Patientin: Frau Lang, Hedwig, * 03.09.1940", U"Frau Lang, Hedwig", "P"},
      {U"moin herr fuchs, ist das paket schon raus?", U"herr fuchs", "P"},
      {U"danke frau weiß, bis morgen", U"frau weiß", "P"},
      {U"meine frau hat morgen frei, wir kommen um 10", U"", ""},
      {U"hab frau gefragt, sie sagt ok", U"", ""},
      // A greeting before the title opens a name on a short line in a text
      // that is otherwise written with capitals; without one the short line
      // is no name.
      {U"hallo frau hollenbeck,\nIch schicke Ihnen die Belege. Die Rechnung kommt am Montag.", U"frau hollenbeck", "P"},
      {U"Guten Tag herr ottersbach,\nDie Unterlagen liegen bei. Viele Grüße", U"herr ottersbach", "P"},
      {U"meine frau arbeitet,\nDie Unterlagen liegen bei. Viele Grüße", U"", ""},
      // A note line in small letters in a text that is not: the title
      // outweighs it there too, and the surname alone is replaced with it.
      {U"Notiz Telefonat 7/5\nkl. haberkorn will wissen ob das arbeitszimmer absetzbar ist\nfrau haberkorn arbeitet "
       U"teilw. im homeoffice, ca 3 tage/woche",
       U"frau haberkorn", "P"},
      {U"Notiz Telefonat 7/5\nkl. haberkorn will wissen ob das arbeitszimmer absetzbar ist\nfrau haberkorn arbeitet "
       U"teilw. im homeoffice, ca 3 tage/woche",
       U"haberkorn", "P"},
      // Swiss and Austrian titles belong to the name.
      {U"Vor der Urkundsperson, lic. iur. Ottmar Imbergsen, Notar in Sursee, sind erschienen:",
       U"lic. iur. Ottmar Imbergsen", "P"},
      {U"Besprechung mit Hrn. Tschumperlin am Montag", U"Hrn. Tschumperlin", "P"},
      {U"Sehr geehrter Herr Ing. Zechmeister,\nanbei die Unterlagen.", U"Herr Ing. Zechmeister", "P"},
      // A party named after its part in the proceeding; the role stays.
      {U"anwesend: Gesuchstellerin Lara Brüggisser-Wäfler mit ihrer Anwältin", U"Lara Brüggisser-Wäfler", "P",
       U"Gesuchstellerin"},
      {U"Der Antragsgegner Ruedi Tschanz ist nicht erschienen.", U"Ruedi Tschanz", "P", U"Antragsgegner"},
      // "RA" and "RAin" outweigh the ordinary reading of the surname, as a title does.
      {U"Tel. mit Gegenseite (RA Apfelbaum): Vergleich angeboten", U"Apfelbaum", "P"},
      {U"Auf Vorhalt RAin Kesselbach: „Das war am Abend.“", U"Kesselbach", "P"},
      {U"Vors. Richterin am LG Ohlendorf-Kranz verkündet das Urteil.", U"Ohlendorf-Kranz", "P"},
  };
  for (const auto& r : rows) check(r);
}

TEST(OrdinaryTextDe, DocumentNumbersAreTheirOwnNotPhones) {
  const Row rows[] = {
      {U"Lieferschein LD-2024-30571 vom Montag, bitte prüfen.", U"LD-2024-30571", "VORGNR"},
      {U"Ihre Bestellung 2208-1174-35 wird morgen versandt.", U"2208-1174-35", "VORGNR"},
      {U"Bitte begleichen Sie die Rechnung AR-55120 bis Monatsende.", U"AR-55120", "RECHNR"},
      {U"Die Police HV-40917723 läuft unverändert weiter.", U"HV-40917723", "POLICE"},
      {U"Schaden-Nr. SH-2024-7781. Wir melden uns.", U"SH-2024-7781", "SCHADEN"},
      {U"Partnernummer 0031-552710, Tarif Basis.", U"0031-552710", "PARTNERNR"},
      {U"Kunden-Nr.: 71-30958, Lieferung frei Haus.", U"71-30958", "KUNDNR"},
      {U"Einsendung H-2024-00912, eingegangen heute.", U"H-2024-00912", "LABNR"},
      {U"Charge 2024-11873 und Artikel 55-20417 sind vorrätig.", U"", ""},
      {U"Die Bestellung 500 Stück Schrauben kam vollständig an.", U"", ""},
      {U"Ersatzteil KX-40917723 ist bestellt.", U"", "", U"40917723"},
      {U"Rufen Sie 23817745 an.", U"23817745", "TEL"},
      {U"Fax 0421 3387-99, Zentrale wie bisher.", U"0421 3387-99", "TEL"},
  };
  for (const auto& r : rows) check(r);
}

TEST(OrdinaryTextDe, StreetsWithoutNumberAndNounsBeforeNumbers) {
  const Row rows[] = {
      {U"Treffpunkt ist die Kreuzung Goethestraße/Schillerstraße.", U"", ""},
      {U"Abholung ab 9 Uhr in der Filiale Bahnhofstraße, Ausweis mitbringen.", U"", ""},
      {U"Betreff: Angebot Fenster Objekt Rosenstraße\n\nHallo zusammen,", U"", ""},
      {U"Sie wohnt jetzt in der Schillerstraße.", U"Schillerstraße", "ORT_STREET"},
      {U"Neue Anschrift: Rosenstraße, 34117 Kassel", U"Rosenstraße", "ORT_STREET"},
      {U"Das Kabel hängt an Port 9 (PoE, 15 W).", U"", ""},
      {U"Die Heizung in der Wohnung 7 (Erdgeschoss) wird am Montag geprüft.", U"", ""},
      {U"Firma: Hohenring Holzbau e.K.\nInhaber: Hohenring, Gerhard, Passau", U"Hohenring, Gerhard", "P"},
      // A number with a colon after it is a score, no house number.
      {U"Bezirksliga: TSV Kirchfeld 9:5 FC Rot-Weiß, SG Wiesental 3:4 VfB Weiler", U"", ""},
      {U"Sie wohnt jetzt Am Kirchfeld 9, 34117 Kassel.", U"Am Kirchfeld 9", "ORT_STREET"},
  };
  for (const auto& r : rows) check(r);
}

// Each text names a party, so its amounts are replaced unless they are
// limits (a text without any party keeps every amount anyway).
TEST(OrdinaryTextDe, LimitsAndThresholdsAreNoSums) {
  const Row rows[] = {
      {U"Sehr geehrte Frau Seidel, versandkostenfrei ab einem Warenwert von 80 EUR.", U"", "", U"80 EUR"},
      {U"Herr Albrecht: Reparaturen bis 2.500 EUR dürfen ohne Freigabe beauftragt werden.", U"", "", U"2.500 EUR"},
      {U"Sehr geehrte Frau Seidel, erstattet werden bis zu 300 € je Jahr, mindestens 25 € je Beleg.", U"", "",
       U"25 €"},
      {U"Herr Albrecht: Kleinmengen unter 50 EUR netto berechnen wir nicht.", U"", "", U"50 EUR"},
      {U"Herr Albrecht: Die Rechnung über 612,50 EUR ist fällig.", U"612,50 EUR", "B"},
  };
  for (const auto& r : rows) check(r);
}

TEST(OrdinaryTextDe, PersonsAfterRelationsFamilyAndSignatures) {
  const Row rows[] = {
      {U"betreffend das Kind Ilvy Quarthammer, geboren 2016", U"Ilvy Quarthammer", "P"},
      {U"1. Kindesmutter Ruth Abendroth, Lindenweg 3, 04109 Leipzig", U"Ruth Abendroth", "P", U"Kindesmutter"},
      {U"Liebe Familie Wendeborn,\nanbei die Unterlagen.", U"Wendeborn", "P"},
      {U"Die Ablesung bei Familie Klein (2. OG) ist erledigt.", U"Klein", "P"},
      {U"Mieter (alt): Ehepaar Koch\nMieter (neu): offen", U"Koch", "P", U"Ehepaar"},
      {U"Kundennr.: 208 771 450\nName: Familie Ostermeier\nAblesedatum: 28.12.2024", U"Ostermeier", "P", U"Familie"},
      {U"Kind: Nael Obrist, Jg. 2016\nBetreuung: Mo–Fr", U"Nael Obrist", "P"},
      {U"Tochter: Elouan Fröschl\nKlasse 3b", U"Elouan Fröschl", "P"},
      {U"Die Eheleute Wendeborn, wohnhaft in Kassel, erscheinen.", U"Wendeborn", "P", U"Eheleute"},
      {U"Vielen Dank.\n\ngez. Marta Zunftmeister, Personalleitung", U"Marta Zunftmeister", "P"},
      {U"Anwesend: Aufsichtsratsvorsitzender Herr Brendel und Frau Olk.", U"Herr Brendel", "P",
       U"Aufsichtsratsvorsitzender"},
      {U"Herr Klaus Riedl ist Sachbearbeiter Lohn und Gehalt.", U"Herr Klaus Riedl", "P", U"Lohn"},
      {U"Stelle: Sachbearbeiterin Miete und Nebenkosten, Teilzeit", U"", ""},
      {U"Ansprechpartner Einkauf und Logistik: Zentrale", U"", ""},
      {U"Rückfragen an Sachbearbeiter Brettschneider, Zimmer 4", U"Brettschneider", "P"},
  };
  for (const auto& r : rows) check(r);
}

TEST(OrdinaryTextDe, PasswordsSaidInChatsAndMails) {
  const Row rows[] = {
      {U"hey, das gäste-passwort ist übrigens Mondschein_2019, router im keller", U"Mondschein_2019", "SECRET"},
      {U"Das neue Kennwort lautet Tulpe#4482.", U"Tulpe#4482", "SECRET"},
      {U"Das Passwort ist 12-stellig und enthält ein Sonderzeichen.", U"", ""},
      {U"Das Passwort ist abgelaufen, bitte ein neues wählen.", U"", ""},
  };
  for (const auto& r : rows) check(r);
}

// A user name after its label is a person's; a label without its colon, a
// system account and an ordinary word are not.
TEST(OrdinaryTextDe, UserNamesAfterTheirLabels) {
  const Row rows[] = {
      {U"Benutzer: kwendlandt\nRechner: NB-0447", U"kwendlandt", "P"},
      {U"Ihr AD-Konto ist pschoellhorn, Kostenstelle 4410.", U"pschoellhorn", "P"},
      {U"Benutzername: t.oberhuber-ilic", U"t.oberhuber-ilic", "P"},
      {U"auth: failed login for user \"r.vondermuehl\" from 10.2.4.7", U"r.vondermuehl", "P"},
      {U"auth: account locked: wiebke_s (Buchhaltung)", U"wiebke_s", "P"},
      {U"Login klappt bei einer Kollegin nicht.", U"", ""},
      {U"Benutzer: root\nGruppe: wheel", U"", ""},
      {U"Benutzer: gesperrt", U"", ""},
      {U"smtp:\n  user: noreply-portail", U"", ""},
      {U"Absender-Login: webmaster", U"", ""},
      {U"Benutzer: postmaier", U"postmaier", "P"},
      // A member of a marketplace or a dating site, whose user name is
      // built on a given name the text names; a forum's pseudonym is no one.
      {U"Nachricht von ramona_k87:\nIst der Schrank noch zu haben? Gruß, Ramona Kuschel", U"ramona_k87", "P"},
      {U"Profil: Stefan_HH_79\nÜber mich: Ich heiße Stefan, 46, geschieden.", U"Stefan_HH_79", "P"},
      {U"Antwort von Gotthard_Basis: Nicht vergessen, gestaffelt beziehen.", U"", ""},
      {U"Profil: Stefan_HH_79\nÜber mich: Elektriker, mag Fußball.", U"", ""},
  };
  for (const auto& r : rows) check(r);
}

// Court file numbers as German, Austrian and Swiss files write them: the
// court's register before the prosecutor's number it took over, a
// prosecutor's department of four digits, a letter after the year, and
// blanks after an "Az." or "GZ" label in any profile's text.
TEST(OrdinaryTextDe, CourtFileNumbersInTheirBlanks) {
  const Row rows[] = {
      {U"Amtsgericht Kiel – 52 Cs 611 Js 30417/24\nAngeschuldigte: Frau Wendt", U"52 Cs 611 Js 30417/24", "AZ"},
      {U"In der Strafsache gegen Herrn Lobinger, Az. 417 Ds 227 Js 10945/24, wird Termin bestimmt.",
       U"417 Ds 227 Js 10945/24", "AZ"},
      {U"Az. 4417 UJs 2210/25, Verfahren gegen Herrn Quade eingestellt.", U"4417 UJs 2210/25", "AZ"},
      {U"Betreff: Verlassenschaft nach Anton Reisenbichler – GZ 3 A 241/24m", U"3 A 241/24m", "AZ"},
      {U"Gläubigerin: Inkasso West GmbH, Az. 51 M 2208/25 AG Oldenburg, Schuldner Herr Pape", U"51 M 2208/25", "AZ"},
  };
  for (const auto& r : rows) check(r);
}

}  // namespace
}  // namespace kestravane::engine

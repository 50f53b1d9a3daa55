// Where a firm's name begins and ends in threads, minutes and drafts: the
// noun a text writes before the firm, the person or initials before a comma,
// a founding year and the comma before a Spanish form, a partnership's form
// after "& Associés"; and the letters of a legal form that are something
// else (a product's edition, a ticket's prefix, "inc." for "including", a
// comment's initials), and a firm's core word after a person's given name.
#include <gtest/gtest.h>

#include <algorithm>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/firms/firm_words.h"
#include "kestravane/engine/restore/plain_restore.h"

using namespace kestravane;
using namespace kestravane::engine;

namespace {

struct FirmBoundaryRow {
  std::string country;
  std::vector<std::string> groups;
  std::u32string text;
  std::vector<std::u32string> firms;      // recorded as FIRMA exactly so
  std::vector<std::u32string> not_firms;  // never the real value of a FIRMA change
  std::vector<std::u32string> persons = {};  // recorded as P exactly so
};

void check_firm_row(const FirmBoundaryRow& row) {
  SCOPED_TRACE(core::to_utf8(row.text));
  countries::UseCountry use{row.country};
  session::Session s;
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(row.groups, row.country);
  const auto r = anonymize(row.text, &s, o);
  auto recorded = [&](const std::u32string& v, const std::string& cat) {
    return std::any_of(r.changes.begin(), r.changes.end(),
                       [&](const auto& c) { return c.real == v && c.category == cat; });
  };
  for (const auto& f : row.firms) EXPECT_TRUE(recorded(f, "FIRMA")) << core::to_utf8(f) << " in " << core::to_utf8(r.text);
  for (const auto& f : row.not_firms) EXPECT_FALSE(recorded(f, "FIRMA")) << core::to_utf8(f);
  for (const auto& p : row.persons) EXPECT_TRUE(recorded(p, "P")) << core::to_utf8(p) << " in " << core::to_utf8(r.text);
  EXPECT_EQ(deanonymize(r.text, &s), row.text);
}

}  // namespace

// A contract, an offer or the party a firm is to the writer stands before
// the name and stays outside it, as a compound's tail too.
TEST(FirmBoundaries, GermanMatterNounBeforeTheFirmStaysOutside) {
  const FirmBoundaryRow rows[] = {
      {"DE", {"standard"}, U"Rahmenliefervertrag Nordhafen Logistik GmbH / Brückner Feinmechanik KG\nFassung 3",
       {U"Nordhafen Logistik GmbH", U"Brückner Feinmechanik KG"}, {U"Rahmenliefervertrag Nordhafen Logistik GmbH"}},
      {"AT", {"standard"}, U"Tracht für zwei Jungmusiker, Angebot Trachten Wieser KG 3 × € 1.240,–; Sponsoring offen.",
       {U"Trachten Wieser KG"}, {U"Jungmusiker, Angebot Trachten Wieser KG", U"Angebot Trachten Wieser KG"}},
      {"CH", {"standard"}, U"Sanierung Dach – Offerten Holzbau Amstutz AG CHF 184'500.– vs. Dachtechnik Zollinger GmbH.",
       {U"Holzbau Amstutz AG", U"Dachtechnik Zollinger GmbH"}, {U"Offerten Holzbau Amstutz AG"}},
      {"DE", {"standard"}, U"beiliegend die Prüfungsanordnung für Ihre Mandantin Bäckerei Schuster OHG (Umsatzsteuer).",
       {U"Bäckerei Schuster OHG"}, {U"Ihre Mandantin Bäckerei Schuster OHG", U"Mandantin Bäckerei Schuster OHG"}},
  };
  for (const auto& row : rows) check_firm_row(row);
}

// A person's name or initials before a comma are not the firm's; the comma
// before a Spanish form and a founding year belong to it; "& Associés SAS"
// ends with its form.
TEST(FirmBoundaries, CommasYearsAndPartnershipFormsAroundTheName) {
  const FirmBoundaryRow rows[] = {
      {"ES", {"standard", "lawyer"}, U"La vendedora, Inversiones Marjal 2018, S.L. (CIF B61382792), acepta bajar el precio.",
       {U"Inversiones Marjal 2018, S.L."}, {}},
      {"ES", {"standard", "lawyer"}, U"Vendedora: Promociones Txingudi 2009, S.L. (CIF B56879554).",
       {U"Promociones Txingudi 2009, S.L."}, {}},
      {"ES", {"standard", "lawyer"}, U"- v1 (03/03/2025): borrador del despacho – Íñigo Sarasola, Sarasola Legal, S.L.P.\n- v2",
       {U"Sarasola Legal, S.L.P."}, {U"Íñigo Sarasola, Sarasola Legal, S.L.P.", U"Sarasola"}},
      {"ES", {"standard", "lawyer"}, U"cambios de Rosa Crespo (RC, Asesoría Laboral Vega & Crespo, S.L.) sobre el borrador",
       {U"Asesoría Laboral Vega & Crespo, S.L."}, {U"RC, Asesoría Laboral Vega & Crespo, S.L."}},
      {"FR", {"standard"}, U"Mathilde Quéré\nExpert-comptable – Cabinet Quéré & Associés SAS – 3 rue de Siam, 29200 Brest",
       {U"Cabinet Quéré & Associés SAS"}, {U"Cabinet Quéré & Associés"}},
  };
  for (const auto& row : rows) check_firm_row(row);
}

// A long compound as the firm's trade word, and a firm after an account
// number in a booking list (no post code and place).
TEST(FirmBoundaries, LongCompoundsAndAccountNumbersBeforeTheFirm) {
  const FirmBoundaryRow rows[] = {
      {"DE", {"standard"}, U"Die Hollmann Steuerberatungsgesellschaft mbH hat geschrieben.",
       {U"Hollmann Steuerberatungsgesellschaft mbH"}, {}},
      {"DE", {"standard"}, U"Die Wirtschaftsprüfungsgesellschaft Meier GmbH prüft.",
       {U"Wirtschaftsprüfungsgesellschaft Meier GmbH"}, {}},
      {"DE", {"standard"}, U"B24-12-0381 | 70412 Holzhandel Fichtner KG | ER 88213 | 3.914,62 €\nB24-12-0433 | 70588 "
                           U"Werkzeug Bauer e.K. | ER W-5521 | 1.212,40 €",
       {U"Holzhandel Fichtner KG", U"Werkzeug Bauer e.K."}, {U"70412 Holzhandel Fichtner KG"}},
  };
  for (const auto& row : rows) check_firm_row(row);
}

// Letters of a legal form that are no legal form where they stand.
TEST(FirmBoundaries, LegalFormLettersThatNameSomethingElse) {
  const FirmBoundaryRow rows[] = {
      {"GB", {"standard"}, U"Screenshots for iPhone SE (375 pt). \"Total (inc. VAT)\" wraps – use \"Total inc. VAT\".", {},
       {U"iPhone SE", U"Total inc.", U"Total inc", U"Total"}},
      {"FR", {"standard"}, U"Demande INC-0093317 – Imprimante du 2e étage – bourrages récurrents", {}, {U"Demande INC"}},
      {"TR", {"standard", "lawyer"}, U"[Yorum AK: Müvekkilimiz kabul ediyor.]\n[Yorum SE: Üç ay standart, değiştirmiyoruz.]", {},
       {U"Yorum SE", U"Yorum AK"}},
      // The same shapes with a firm's own spelling stay firms.
      {"DE", {"standard"}, U"Die Siemens AG: Bericht folgt. Kommentar von [Meier AG] zur Müller Bau GmbH.",
       {U"Siemens AG", U"Meier AG", U"Müller Bau GmbH"}, {}},
      {"US", {"standard"}, U"Invoice from Cedar Ridge Robotics Inc. for the March service.", {U"Cedar Ridge Robotics Inc."}, {}},
      // A line's end closes a sentence only where the line holds one.
      {"US", {"standard"}, U"Thanks,\nRenée Castellano\nPurchasing Lead | Brightwater Foods Inc.\no: 503-555-0142",
       {U"Brightwater Foods Inc."}, {U"Brightwater Foods Inc"}},
      {"GB", {"standard"}, U"MR PRICE: And I for the defendant, Castleford Glazing Ltd.\nJUDGE: Thank you.",
       {U"Castleford Glazing Ltd"}, {U"Castleford Glazing Ltd."}},
      {"FR", {"standard"}, U"L'expert mandaté par leur assureur, Mutuelle Ligérienne d'Assurances SA, sous le numéro 7.",
       {U"Mutuelle Ligérienne d'Assurances SA"}, {}},
  };
  for (const auto& row : rows) check_firm_row(row);
}

// The firm's core word right after a person's given name, initial or form
// of address is that person's surname, not the firm's short form.
TEST(FirmBoundaries, SurnameAfterAGivenNameIsNoShortForm) {
  const FirmBoundaryRow rows[] = {
      {"GB", {"standard", "lawyer"}, U"Kind regards\nFelicity Armitage\nArmitage Lettings Ltd | 0117 496 0318",
       {U"Armitage Lettings Ltd"}, {U"Armitage"}, {U"Felicity Armitage"}},
      {"GB", {"standard", "lawyer"}, U"Kind regards\nDale Hirst\nHirst & Sons Roofing Ltd", {U"Hirst & Sons Roofing Ltd"}, {U"Hirst"},
       {U"Dale Hirst"}},
      // A person's initial or a form of address before the word.
      {"DE", {"standard"}, U"Gast: Hr. Jankowski (Spedition Jankowski & Söhne GmbH)\nProtokoll: SO",
       {U"Spedition Jankowski & Söhne GmbH"}, {U"Jankowski"}},
      {"FR", {"standard"}, U"Syndic : M. Alexis Morel (Cabinet Morel Immobilier SARL).\nA. Morel préparera la résolution.",
       {U"Cabinet Morel Immobilier SARL"}, {U"Morel"}},
  };
  for (const auto& row : rows) check_firm_row(row);
}

// A Turkish firm's own name may be an ordinary word or a craft's title
// before its trade and register words; the firm is named again by its name
// and trade word, a case ending after an apostrophe staying outside.
TEST(FirmBoundaries, TurkishFirmsByNameTradeAndShortForm) {
  const FirmBoundaryRow rows[] = {
      {"TR", {"standard", "tr"}, U"Mükellef: Kartal Mobilya San. Tic. Ltd. Şti. (VKN 6158472033)",
       {U"Kartal Mobilya San. Tic. Ltd. Şti."}, {U"Mobilya San. Tic. Ltd. Şti."}},
      {"TR", {"standard", "tr"}, U"En uygun teklif 186.000 TL (Usta Yapı Ltd. Şti.). Daire başı 23.250 TL.",
       {U"Usta Yapı Ltd. Şti."}, {U"Yapı Ltd. Şti."}},
      {"TR", {"standard", "tr"}, U"Hande Soylu, SMMM\nSoylu Müşavirlik\nYarın Demir Nakliyat'a gidiyorum.",
       {U"Soylu Müşavirlik", U"Demir Nakliyat"}, {U"Yarın Demir Nakliyat"}},
      {"TR", {"standard", "tr"},
       U"Kiracı: Mavi Kahve Gıda Tic. Ltd. Şti. (VKN 7310048261)\n[Yorum: Mavi Kahve'nin nakit durumu zayıf.]",
       {U"Mavi Kahve Gıda Tic. Ltd. Şti.", U"Mavi Kahve"}, {}},
      {"TR", {"standard", "tr"},
       U"Yıldız Orman Ürünleri Ltd. Şti.'nin faturası iptal görünüyor.\nYıldız Orman'ın faturasıyla ilgili konuşuyorum.",
       {U"Yıldız Orman Ürünleri Ltd. Şti.", U"Yıldız Orman"}, {}},
      // A longer name is no firm of name and trade word alone.
      {"TR", {"standard", "tr"}, U"Satıcı: Anadolu Gıda Sanayi ve Ticaret Anonim Şirketi, Konya.", {},
       {U"Anadolu Gıda"}},
      {"TR", {"standard", "tr"}, U"Ütü orta sıcak. Yapılmış Portekiz'de için Santa Marta Tekstil. Beden: M", {},
       {U"Marta Tekstil", U"Santa Marta Tekstil"}},
      // Without the short form elsewhere only the whole firm is recorded.
      {"TR", {"standard", "tr"}, U"Kiracı: Mavi Kahve Gıda Tic. Ltd. Şti. bugün ödedi.", {U"Mavi Kahve Gıda Tic. Ltd. Şti."},
       {U"Mavi Kahve"}},
  };
  for (const auto& row : rows) check_firm_row(row);
}

// A firm named by trade and owner that stands again with its legal form is
// recorded whole there, the form inside the value.
TEST(FirmBoundaries, TradeNamedFirmAgainWithItsForm) {
  const FirmBoundaryRow rows[] = {
      {"DE", {"standard"},
       U"WG: Betriebsprüfung – Bäckerei Schuster\n\nBetreff: Prüfungsanordnung Bäckerei Schuster OHG, StNr. "
       U"203/158/40219",
       {U"Bäckerei Schuster", U"Bäckerei Schuster OHG"}, {U"Prüfungsanordnung Bäckerei Schuster OHG"}},
      {"DE", {"standard"}, U"Betreff: Prüfungsanordnung Bäckerei Schuster OHG, StNr. 203/158/40219",
       {U"Bäckerei Schuster OHG"}, {U"Bäckerei Schuster"}},
  };
  for (const auto& row : rows) check_firm_row(row);
}

// A trade word in capitals with the owner's name in capitals, where the
// text writes the name in its own case too; a notice in capitals is none.
TEST(FirmBoundaries, TradeAndNameInCapitals) {
  const FirmBoundaryRow rows[] = {
      {"FR", {"standard"},
       U"Dossier : BOULANGERIE FERRERO — client : Nicolas Ferrero (EI, Boulangerie Ferrero) — SIRET 306 587 809 00964",
       {U"BOULANGERIE FERRERO", U"Boulangerie Ferrero"}, {U"FERRERO"}},
      {"FR", {"standard"}, U"AVIS : BOULANGERIE FERMEE LE LUNDI. GARAGE OUVERT.", {}, {U"BOULANGERIE FERMEE"}},
  };
  for (const auto& row : rows) check_firm_row(row);
}

// Two partners joined by an ampersand and a trade word that is no legal
// form name a firm, the second partner's name a noun of the language too.
TEST(FirmBoundaries, PartnersAndTheirTradeWithoutLegalForm) {
  const FirmBoundaryRow rows[] = {
      {"DE", {"standard"}, U"> Bettina Kranich, Steuerfachangestellte\n> Kranich & Römer Steuerberatung · Tel. 0821 45 09 66-12",
       {U"Kranich & Römer Steuerberatung"}, {U"Kranich"}, {U"Bettina Kranich"}},
      {"DE", {"standard"}, U"Informationen zu Recht & Steuerberatung finden Sie hier.", {}, {U"Recht & Steuerberatung"}},
  };
  for (const auto& row : rows) check_firm_row(row);
}

TEST(FirmBoundaries, WordTests) {
  using firms::matter_word_de;
  for (const char32_t* w : {U"Rahmenliefervertrag", U"Offerten", U"Angebot", U"Prüfungsanordnung", U"Mandantin,"})
    EXPECT_TRUE(matter_word_de(w)) << core::to_utf8(w);
  for (const char32_t* w : {U"Holzbau", U"Bäckerei", U"Hausverwaltung", U"vertrag", U"Logistik"})
    EXPECT_FALSE(matter_word_de(w)) << core::to_utf8(w);
  EXPECT_TRUE(firms::initials_before_comma({U"RC,", U"Asesoría"}, 1));
  EXPECT_FALSE(firms::initials_before_comma({U"Rosa,", U"Asesoría"}, 1));
  EXPECT_FALSE(firms::initials_before_comma({U"ABCD,", U"Asesoría"}, 1));
  EXPECT_TRUE(firms::stands_alone(U"Mavi Kahve Gıda Ltd. Şti. ve Mavi Kahve'nin", U"Mavi Kahve", U"Mavi Kahve Gıda Ltd. Şti."));
  EXPECT_FALSE(firms::stands_alone(U"Mavi Kahve Gıda Ltd. Şti. ve Mavi Kahveci", U"Mavi Kahve", U"Mavi Kahve Gıda Ltd. Şti."));
}

// A firm's name without its form is the same firm wherever the text writes
// it alone, before or after the full mentions, however often the full name
// stands; each firm of the text is judged by its own name.
TEST(FirmBoundaries, NameWithoutFormJudgedOverTheWholeText) {
  const FirmBoundaryRow rows[] = {
      {"IE", {"standard"},
       U"2019-2021   Shop Assistant, Doheny's Garden & Home Ltd, Mallow\n2021-2023   Supervisor, Doheny's Garden & Home "
       U"Ltd, Cork\nREFEREES\nMr. Tadhg Ring, Manager, Doheny's Garden & Home - 022 41234",
       {U"Doheny's Garden & Home Ltd", U"Doheny's Garden & Home"}, {}},
      {"IE", {"standard"},
       U"REFEREES\nMr. Tadhg Ring, Manager, Doheny's Garden & Home - 022 41234\n2019-2021   Shop Assistant, Doheny's "
       U"Garden & Home Ltd, Mallow\n2021-2023   Supervisor, Doheny's Garden & Home Ltd, Cork",
       {U"Doheny's Garden & Home Ltd", U"Doheny's Garden & Home"}, {}},
      {"IE", {"standard"},
       U"2019-2021   Shop Assistant, Doheny's Garden & Home Ltd, Mallow\n2021-2023   Driver, Kilbride Marine Supplies Ltd, "
       U"Cobh\n2023-2024   Driver, Kilbride Marine Supplies Ltd, Cork\nREFEREES\nMr. Tadhg Ring, Manager, Doheny's Garden & "
       U"Home - 022 41234",
       {U"Doheny's Garden & Home Ltd", U"Doheny's Garden & Home", U"Kilbride Marine Supplies Ltd"},
       {U"Kilbride Marine Supplies"}},
      {"IE", {"standard"},
       U"2019-2021   Shop Assistant, Doheny's Garden & Home Ltd, Mallow\n2021-2023   Supervisor, Doheny's Garden & Home "
       U"Ltd, Cork",
       {U"Doheny's Garden & Home Ltd"}, {U"Doheny's Garden & Home"}},
  };
  for (const auto& row : rows) check_firm_row(row);
}

// Firms in CVs, ads, reviews and notices: the role or training before a
// comma on a CV entry's line, a trade noun that describes a firm of
// partners, "St." inside a name, "ex-" before a former employer, a Turkish
// adverb before the name, the American "P.C.", the name named again
// without its form; firms named by their trade without a legal form in
// English and Spanish and before a German owner's "Inh."; and the letters
// that only look like a firm (a connector before a form's letters, a Swiss
// canton after a region, a word of the sentence before "AG", a product's
// code before "service"); lenders, insurers, providers and undertakers
// named by their trade, a practice's partners and the firm after a
// merchant's label.
#include <gtest/gtest.h>

#include <algorithm>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/firms/firm_edges.h"
#include "kestravane/engine/restore/plain_restore.h"

using namespace kestravane;
using namespace kestravane::engine;

namespace {

struct FirmTradeCase {
  std::string country;
  std::u32string text;
  std::vector<std::u32string> firms;      // recorded as FIRMA exactly so
  std::vector<std::u32string> not_firms;  // never the real value of a FIRMA change
};

void check_firm_trade_case(const FirmTradeCase& row) {
  SCOPED_TRACE(core::to_utf8(row.text));
  countries::UseCountry use{row.country};
  session::Session s;
  AnonymizeOptions o;
  const std::vector<std::string> groups = {"standard"};
  o.pattern_groups = countries::effective_groups(groups, row.country);
  const auto r = anonymize(row.text, &s, o);
  auto recorded = [&](const std::u32string& v) {
    return std::any_of(r.changes.begin(), r.changes.end(),
                       [&](const auto& c) { return c.real == v && c.category == "FIRMA"; });
  };
  for (const auto& f : row.firms) EXPECT_TRUE(recorded(f)) << core::to_utf8(f) << " in " << core::to_utf8(r.text);
  for (const auto& f : row.not_firms) EXPECT_FALSE(recorded(f)) << core::to_utf8(f) << " recorded in " << core::to_utf8(r.text);
  EXPECT_EQ(deanonymize(r.text, &s), row.text);
}

}  // namespace

TEST(FirmTrades, WhereTheNameBeginsInCvLinesAndSentences) {
  const FirmTradeCase rows[] = {
      // The role or the training after a CV entry's period stays outside.
      {"DE", U"2003–2006  Ausbildung Industriemechaniker, Maschinenbau Oberle & Wendt GmbH\n2006–2014  Disponentin, Brakel Fördertechnik GmbH, Paderborn",
       {U"Maschinenbau Oberle & Wendt GmbH", U"Brakel Fördertechnik GmbH"},
       {U"Ausbildung Industriemechaniker, Maschinenbau Oberle & Wendt GmbH", U"Disponentin, Brakel Fördertechnik GmbH"}},
      // A practice's noun after an article describes a firm of partners.
      {"DE", U"Wir danken dem Ingenieurbüro Hasselt & Kromm PartG mbB und dem Pflegedienst Lüders & Töchter GmbH.",
       {U"Hasselt & Kromm PartG mbB", U"Lüders & Töchter GmbH"},
       {U"Ingenieurbüro Hasselt & Kromm PartG mbB", U"Pflegedienst Lüders & Töchter GmbH"}},
      // "St." inside the name.
      {"DE", U"Ich arbeite auf der Station der Caritas Klinik St. Walburga gGmbH in Trier.",
       {U"Caritas Klinik St. Walburga gGmbH"}, {U"Walburga gGmbH"}},
      // "ex-" glued to a former employer.
      {"FR", U"Claire Vasseur – ex-Tréfileries Moncourt SA | Lyon", {U"Tréfileries Moncourt SA"}, {U"ex-Tréfileries Moncourt SA"}},
      // A Turkish adverb with its case ending opens the sentence, and "an"
      // ("moment") before a name ending in "park" is no German preposition.
      {"TR", U"Şu an Limanpark Lojistik A.Ş.'de çalışıyorum. Öncesinde Selvi Tekstil Ltd. Şti.'de 3 yıl çalıştım.",
       {U"Limanpark Lojistik A.Ş.", U"Selvi Tekstil Ltd. Şti."}, {U"Lojistik A.Ş.", U"Öncesinde Selvi Tekstil Ltd. Şti."}},
      // The name without its form, named so again, is the same firm.
      {"IE", U"2019-2021   Shop Assistant, Doheny's Garden & Home Ltd, Mallow\nREFEREES\nMr. Tadhg Ring, Manager, Doheny's Garden & Home - 022 41234",
       {U"Doheny's Garden & Home Ltd", U"Doheny's Garden & Home"}, {}},
      // A chartered accountant's office is named like a law office.
      {"TR", U"Staj yapılacak yer: Kalender & Ünver SMMM Bürosu (Kadıköy)", {U"Kalender & Ünver SMMM Bürosu"}, {}},
      // The American professional corporation after a comma.
      {"US", U"She is an orthodontist with Prairie Creek Smiles, P.C. and a volunteer coach.",
       {U"Prairie Creek Smiles, P.C."}, {U"Smiles"}},
  };
  for (const auto& row : rows) check_firm_trade_case(row);
}

TEST(FirmTrades, FirmsNamedByTheirTradeWithoutAForm) {
  const FirmTradeCase rows[] = {
      {"US", U"Before that I spent six years at Vandermolen Brothers Engineering in Grand Rapids.",
       {U"Vandermolen Brothers Engineering"}, {}},
      {"US", U"I am applying for the charge nurse role at Quillfeather Health Partners.", {U"Quillfeather Health Partners"}, {}},
      {"GB", U"APPLICATION FORM – Saltmarsh Lettings (Exeter)", {U"Saltmarsh Lettings"}, {}},
      {"US", U"Visitation will be held at Ostrander & Sons Funeral Home on Friday.", {U"Ostrander & Sons Funeral Home"}, {}},
      {"IE", U"We used Declan Brophy (DB Plumbing & Heating) for the boiler.", {U"DB Plumbing & Heating"}, {}},
      {"ES", U"Trabajé tres años en la Pastelería Hermanos Zubieta y luego en el Bar Restaurante La Torcaz.",
       {U"Pastelería Hermanos Zubieta", U"Bar Restaurante La Torcaz"}, {}},
      {"ES", U"Cena de Navidad en Asador Urquiaga, todo perfecto.", {U"Asador Urquiaga"}, {}},
      // A German sole trader's name before "Inh." and the owner.
      {"DE", U"2018–2020    Aushilfe, Eiscafé Dolomiti Inh. Marco Zanella, Bochum\nLieferanschrift: Gärtnerei Pfaffenhut, Inh. Waltraud Kleiber",
       {U"Eiscafé Dolomiti", U"Gärtnerei Pfaffenhut"}, {U"Aushilfe, Eiscafé Dolomiti"}},
      // Trades and kinds of shop after ordinary words name no firm.
      {"US", U"She holds a degree in Civil Engineering and worked with Senior Partners on audits.", {},
       {U"Civil Engineering", U"Senior Partners"}},
      {"ES", U"Al lado hay un Bar Central y un Restaurante Italiano.", {}, {U"Bar Central", U"Restaurante Italiano"}},
  };
  for (const auto& row : rows) check_firm_trade_case(row);
}

TEST(FirmTrades, LendersInsurersAndProvidersByTheirTrade) {
  const FirmTradeCase rows[] = {
      {"US", U"car loan Larkspur Valley Credit Union #CL-114 ... $210.00\npaychecks (biweekly, Tolland Medical Group)",
       {U"Larkspur Valley Credit Union", U"Tolland Medical Group"}, {}},
      {"GB", U"Creditor\tAccount\tBalance\nAshdown Card Services\t4417 ...2210\t£1,906.20", {U"Ashdown Card Services"}, {}},
      {"US", U"Fenbrook Broadband – chat transcript (copied)", {U"Fenbrook Broadband"}, {}},
      // A bank's card after its name; "Bank of …" opens a longer name.
      {"US", U"Dispute form – Quarry Hill Bank Visa (online submission)", {U"Quarry Hill Bank"}, {U"Quarry Hill Bank Visa"}},
      // A kind of bank or of service, a brand's letters and a bank named
      // only as where an account is held name no firm.
      {"US", U"We gave to the Food Bank, the Central Bank raised rates and I took Fibre Broadband. Bank of Ireland is fine.",
       {}, {U"Food Bank", U"Central Bank", U"Fibre Broadband", U"Bank"}},
      {"US", U"my checking account no. 483-0019-227 at Brookvale Savings Bank\nBeneficiary bank: First Orchard Bank, ABA 0710",
       {}, {U"Brookvale Savings Bank", U"First Orchard Bank"}},
      {"IE", U"neue IBAN (GLS Bank) and we moved to Home Broadband", {}, {U"GLS Bank", U"Home Broadband"}},
      // The firm after a merchant's or an original creditor's label.
      {"US", U"Merchant: BRIGHTWAY OUTDOOR SUPPLY\nTransaction date: 01/14/2025", {U"BRIGHTWAY OUTDOOR SUPPLY"}, {}},
      {"US", U"Re: Original creditor: Mesquite Home Furnishings\nMerchant: see statement", {U"Mesquite Home Furnishings"},
       {U"see statement"}},
  };
  for (const auto& row : rows) check_firm_trade_case(row);
}

TEST(FirmTrades, UndertakersPartnersAndMutualsWithoutAForm) {
  const FirmTradeCase rows[] = {
      // The partners of a practice named by its kind in small letters, and
      // an undertaker with a place's adjective for its name.
      {"FR", U"Notaire : Me Odile Garnier, office notarial Garnier & Vauclair, Albi\n- obsèques Pompes Funèbres Ligériennes : 3 900 €",
       {U"Garnier & Vauclair", U"Pompes Funèbres Ligériennes"}, {U"office notarial Garnier & Vauclair"}},
      {"FR", U"Les Pompes Funèbres Municipales sont ouvertes le samedi.", {}, {U"Pompes Funèbres Municipales"}},
      // A mutual insurer between its trade words, in French and in Spanish.
      {"FR", U"Assureur : Mutuelle Armoricaine Assurances – Gestion sinistres", {U"Mutuelle Armoricaine Assurances"}, {}},
      {"ES", U"A la atención de Seguros Alcotán Mutua. Tengo el hogar con Mutua Riojana de Previsión (póliza 7).",
       {U"Seguros Alcotán Mutua", U"Mutua Riojana de Previsión"}, {}},
      // A Turkish firm's facility and management trade words belong to its name.
      {"TR", U"Yönetim: Lalezar Tesis Yönetim Hizmetleri Ltd. Şti.\nAidat Borç Bildirimi",
       {U"Lalezar Tesis Yönetim Hizmetleri Ltd. Şti."}, {U"Yönetim Hizmetleri Ltd. Şti."}},
  };
  for (const auto& row : rows) check_firm_trade_case(row);
}

TEST(FirmTrades, LettersThatOnlyLookLikeAFirm) {
  const FirmTradeCase rows[] = {
      {"IE", U"Also attending: the local ETB (apprenticeships & PLC courses) and Intreo.", {}, {U"& PLC", U"apprenticeships & PLC"}},
      {"CH", U"Zu verkaufen: 4½-Zimmer-Wohnung, Region Lenzburg AG\nBaujahr 1994", {},
       {U"Region Lenzburg AG", U"Lenzburg AG", U"4½-Zimmer-Wohnung, Region Lenzburg AG"}},
      {"DE", U"2020–2024  Lagerist, Fehrmann Logistik GmbH\nab 01.05.2025  (neuer AG)", {U"Fehrmann Logistik GmbH"}, {U"neuer AG"}},
      {"US", U"Mounting $19.99 per tire. TPMS service kit $5.99 per wheel.", {}, {U"TPMS service"}},
  };
  for (const auto& row : rows) check_firm_trade_case(row);
}

TEST(FirmTrades, WordTests) {
  EXPECT_TRUE(firms::cv_period_before(U"x\n2019–2024  Disponent", 12));
  EXPECT_TRUE(firms::cv_period_before(U"Sept 2021 - present   Trainee", 22));
  EXPECT_FALSE(firms::cv_period_before(U"Wir danken Disponent", 11));
  EXPECT_FALSE(firms::cv_period_before(U"Tel. 0421 55 Disponent", 13));
  EXPECT_TRUE(firms::partners_name({U"Ingenieurbüro", U"Kranz", U"&", U"Vogel"}, 1, 3));
  EXPECT_FALSE(firms::partners_name({U"Kranz", U"Bau", U"Technik"}, 0, 2));
  EXPECT_EQ(firms::former_prefix(U"ex-Aciéries"), 3u);
  EXPECT_EQ(firms::former_prefix(U"ex-mari"), 0u);
}

// The organisation handlers: where a company value begins when a person or
// ordinary words stand before it, tails, genitives, stubs, short forms of
// known companies, released companies and employer values.
#include <gtest/gtest.h>

#include "kestravane/core/context.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/detect/handlers_orgs.h"
#include "kestravane/lexicon/fold.h"
#include "tests/engine/test_handlers_ids_support.h"

using namespace kv_test;

namespace {

struct De {
  countries::UseCountry c{"DE"};
};

// Runs the handler of `step_name` on every match of its row's pattern.
std::string apply(const std::string& step_name, const std::string& text, PipelineContext& ctx) {
  const PatternStep& step = row(step_name);
  return s8(step.pattern->sub([&](const core::Match& m) { return HANDLERS().at(step.handler)(m, step, ctx); },
                              u(text)));
}

struct Probe {
  Recorder rec;
  PipelineContext ctx = rec.ctx();
  std::string operator()(const std::string& step, const std::string& text) { return apply(step, text, ctx); }
  std::vector<std::string> values() const {
    std::vector<std::string> out;
    for (const auto& c : rec.calls) out.push_back(c.value);
    return out;
  }
};

std::vector<std::u32string> words(std::initializer_list<const char32_t*> ws) {
  std::vector<std::u32string> out;
  for (auto w : ws) out.emplace_back(w);
  return out;
}

TEST(OrgHandlers, AllRegistered) {
  for (const auto& key : org_handler_keys()) EXPECT_TRUE(HANDLERS().count(key)) << key;
  EXPECT_EQ(org_handler_keys().size(), 11u);
}

TEST(PersonPrefix, CommaConnectorAndTitleAdjacentSplits) {
  De de;
  // A comma after a person whose given name is known.
  auto b = split_person_prefix(words({U"Herrn", U"Dr.", U"Hans", U"Meier,", U"Müller", U"Bau", U"GmbH"}), 5, U"");
  EXPECT_EQ(b, (PersonBoundary{4, "comma", 0, true}));
  // A connector after a given name and surname.
  b = split_person_prefix(words({U"Hans", U"Meier", U"und", U"Müller,", U"Bau", U"GmbH"}), 4, U"");
  EXPECT_EQ(b, (PersonBoundary{2, "connector", std::nullopt, true}));
  // Title, surname, then the company.
  b = split_person_prefix(words({U"Meier", U"Bau", U"GmbH"}), 1, U"Dr.");
  EXPECT_EQ(b, (PersonBoundary{1, "title_adjacent", -1, false}));
  // Only titles before the core: no room for a company.
  b = split_person_prefix(words({U"Dr.", U"Meier", U"GmbH"}), 1, U"");
  EXPECT_EQ(b, (PersonBoundary{0, "no_room", 0, false}));
  // Without a title and without a given name nothing is split.
  EXPECT_EQ(split_person_prefix(words({U"Meier", U"Bau", U"GmbH"}), 1, U""), PersonBoundary{});
  // A comma split on a title alone stands only when the callback confirms it.
  const auto ws = words({U"Dr.", U"Meier,", U"Bau", U"GmbH"});
  EXPECT_EQ(split_person_prefix(ws, 2, U"", nullptr, false, [](int) { return true; }),
            (PersonBoundary{2, "comma", 0, false}));
  EXPECT_NE(split_person_prefix(ws, 2, U"", nullptr, false, [](int) { return false; }).kind, "comma");
}

TEST(PersonPrefix, WordBeforeTheCompany) {
  De de;
  EXPECT_EQ(_firma_pre_word(U"Schreiben an Dr. Hans "), std::make_pair(std::u32string(U"Dr."), true));
  EXPECT_EQ(_firma_pre_word(U"bei der "), std::make_pair(std::u32string(U"der"), false));
  EXPECT_EQ(_firma_pre_word(U""), std::make_pair(std::u32string(), false));
  EXPECT_TRUE(_firma_sentence_initial(U"Ende. Die", 6));
  EXPECT_FALSE(_firma_sentence_initial(U"bei Die", 4));
  EXPECT_TRUE(_is_firma_name_shaped(U"Müller"));
  EXPECT_FALSE(_is_firma_name_shaped(U"Die"));
}

TEST(Firma, WhereTheCompanyBegins) {
  De de;
  struct C {
    std::string text, out, value;
  };
  for (const C& c : std::vector<C>{
           {"Herrn Dr. Hans Meier, Müller Bau GmbH", "Herrn Dr. Hans Meier, __KQ_FIRMA_1__", "Müller Bau GmbH"},
           {"Die Müller GmbH liefert", "Die __KQ_FIRMA_1__ liefert", "Müller GmbH"},
           {"bei der Meier GmbH", "bei der __KQ_FIRMA_1__", "Meier GmbH"},
           {"Die Firma Müller GmbH zahlt", "Die Firma __KQ_FIRMA_1__ zahlt", "Müller GmbH"},
           {"Rechnung Müller GmbH & Co. KG offen", "Rechnung __KQ_FIRMA_1__ offen", "Müller GmbH & Co. KG"},
           {"Schmidt & Partner GmbH", "__KQ_FIRMA_1__", "Schmidt & Partner GmbH"},
           // The titled-person pattern matches at "Dr.": the person stays.
           {"an Dr. Meier Bau GmbH", "an Dr. Meier __KQ_FIRMA_1__", "Bau GmbH"},
       }) {
    Probe p;
    EXPECT_EQ(p("FIRMA", c.text), c.out) << c.text;
    EXPECT_EQ(p.values(), std::vector<std::string>{c.value}) << c.text;
  }
  for (const char* text : {"Ihre GmbH ist gut", "eine GmbH gründen"}) {
    Probe p;
    EXPECT_EQ(p("FIRMA", text), text);
  }
}

// English firms: "Limited", "PLC" and "PLLC" are legal forms, in any case
// but "limited" in small letters; a profession's partnership names its form
// after the profession. A party in the title of a reported decision and a
// template's stand-in of consecutive capitals are no one's firm.
TEST(Firma, EnglishLegalFormsAndPublicParties) {
  countries::UseCountry gb("GB");
  struct C {
    std::string text, value;  // "" when no firm is recorded
  };
  for (const C& c : std::vector<C>{
           {"Invoice from Ashgrove Joinery Limited for the works", "Ashgrove Joinery Limited"},
           {"Director of TALLIS MARSH HOMES LIMITED since 2019", "TALLIS MARSH HOMES LIMITED"},
           {"counsel at Brightwell Law PLLC today", "Brightwell Law PLLC"},
           {"shares in Fenmoor Holdings plc were sold", "Fenmoor Holdings plc"},
           {"acting for Quarry Hill Solicitors LLP on the sale", "Quarry Hill Solicitors LLP"},
           {"The seller's liability is limited to the price", ""},
           {"In Bramwell Foods plc v Okafor [1998] 1 WLR 12 the court held", ""},
           {"as in Hartley v Penrose Logistics Ltd [2019] EWCA Civ 88", ""},
           {"signed for and on behalf of XYZ Limited", ""},
       }) {
    Probe p;
    p("FIRMA", c.text);
    EXPECT_EQ(p.values(), c.value.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.value}) << c.text;
  }
}

// The legal forms of other countries, dotted or not, close a firm's name
// as the German and English ones do. The same letters inside ordinary
// words, in the other case or at a sentence's end name no firm.
TEST(Firma, LegalFormsOfOtherCountries) {
  countries::UseCountry gb("GB");
  struct C {
    std::string text, value;  // "" when no firm is recorded
  };
  for (const C& c : std::vector<C>{
           {"Contract with Kowalski Budownictwo Sp. z o.o. of Poznan", "Kowalski Budownictwo Sp. z o.o."},
           {"Goods from Dijkstra Logistiek B.V. arrived", "Dijkstra Logistiek B.V."},
           {"Offer of Rossi Costruzioni S.r.l. accepted", "Rossi Costruzioni S.r.l."},
           {"Shares of Ferrari Meccanica S.p.A. were sold", "Ferrari Meccanica S.p.A."},
           {"Paid to Tisza Trans Kft. in full", "Tisza Trans Kft."},
           {"Order from Novak Stavby s.r.o. received", "Novak Stavby s.r.o."},
           {"Parts from Brno Motors a.s. are late", "Brno Motors a.s."},
           {"Paid to Zagreb Gradnja d.o.o. on time", "Zagreb Gradnja d.o.o."},
           {"Reply from Oulun Kone Oy today", "Oulun Kone Oy"},
           {"Invoice of Hansen Byg ApS attached", "Hansen Byg ApS"},
           {"Shipping by Jensen Transport A/S next week", "Jensen Transport A/S"},
           {"Quote from Harbour Freight Pty Ltd enclosed", "Harbour Freight Pty Ltd"},
           {"Letter to Dupont Conseil S.A.S. sent", "Dupont Conseil S.A.S."},
           {"We drove ab the gate at noon", ""},
           {"Bakanlar toplantıya katıldı. AB ile görüşmeler sürüyor", ""},
           {"La parcelle AB 123 est vendue", ""},
           {"The cowboy rode into the Sabbath day", ""},
           {"Relax at the Hotel Spa.", ""},
           {"Phone n.v., fax n.v.", ""},
           {"Preise Mieten u. a. steigen, d. h. alles", ""},
           {"Kowalski Budownictwo paid for the spa.", ""},
           {"Novak Stavby drove ab.", ""},
       }) {
    Probe p;
    p("FIRMA", c.text);
    EXPECT_EQ(p.values(), c.value.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.value}) << c.text;
  }
}

// The language of a text written in `country`, for the cases below.
std::string text_language_of(const std::string& country) {
  if (country == "AT" || country == "DE" || country == "CH") return "de";
  if (country == "FR") return "fr";
  if (country == "ES") return "es";
  if (country == "TR") return "tr";
  return "en";
}

// The forms of Austria, France, Spain and Ireland close a name of several
// words; letters that are a floor, a pharmacopoeia's mark, a voltage level
// or a unit after a number name no firm.
// A firm case in the language of its country: the one firm the FIRMA rows
// record, or none where `value` is empty.
struct FirmCase {
  const char* country;
  std::string text, value;
};

void check_firm_cases(const std::vector<FirmCase>& cases) {
  for (const FirmCase& c : cases) {
    countries::UseCountry use(c.country);
    core::CallContext call;
    call.text_language = text_language_of(c.country);
    const core::CallScope lang(call);
    Probe p;
    p("FIRMA", c.text);
    EXPECT_EQ(p.values(), c.value.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.value}) << c.text;
  }
}

TEST(Firma, FormsOfAustriaFranceSpainIrelandAndTheirLookalikes) {
  check_firm_cases({
           {"AT", "Prüfung durch Brandl & Wieser OG am Montag", "Brandl & Wieser OG"},
           {"AT", "Angebot von Marek Holzbau e.U. liegt vor", "Marek Holzbau e.U."},
           {"AT", "Die Wohnung liegt im 2. OG links", ""},
           {"DE", "Büro Leerstand OG seit Mai", ""},
           {"FR", "Devis de Plomberie Morvan Frères EURL reçu", "Plomberie Morvan Frères EURL"},
           {"FR", "Travaux confiés à Menuiserie Arlanc SCOP en mars", "Menuiserie Arlanc SCOP"},
           {"ES", "Pedido de Frutas Campo Norte Sociedad Cooperativa", "Frutas Campo Norte Sociedad Cooperativa"},
           {"IE", "Claim handled by Corrib Marine Insurance DAC this week", "Corrib Marine Insurance DAC"},
           {"IE", "Supplied by Ballyroe Dairy Unlimited Company on time", "Ballyroe Dairy Unlimited Company"},
           {"DE", "Salbe in Basiscreme DAC auftragen", ""},
           {"US", "Rooftop unit, gas heat 180 MBH, economizer", ""},
           {"TR", "Tarife: Mesken tek zamanlı AG uygulanır", ""},
  });
}

// Where a French or Spanish firm's name links its words by "de", "del",
// "du" or "de la", the whole name is the firm; a document's noun and its
// "de" before a firm stay outside. A person's full name, a comma and a firm
// of several words are two values: the person stays for the person rows.
// A role or kind word before the name stays outside; the name before
// "& Partner" belongs to the firm.
TEST(Firma, LinkedNamesAndAPersonBeforeTheFirm) {
  check_firm_cases({
           {"ES", "Perito — Mutua Costera de Riesgos S.A. informa", "Mutua Costera de Riesgos S.A."},
           {"ES", "enviado por Talleres Vega del Río S.L. ayer", "Talleres Vega del Río S.L."},
           {"ES", "Pagada la Factura de Norvia S.A. ayer", "Norvia S.A."},
           {"FR", "Expert : Anne Berg-Nolte, Cabinet Lumière Sud SAS", "Cabinet Lumière Sud SAS"},
           {"ES", "Instalador: Nico Prieto Sanz, Climas Bética S.L. (CIF)", "Climas Bética S.L."},
           {"CH", "Verwaltung Immo Keller-Dürr AG, Zürich", "Immo Keller-Dürr AG"},
           {"DE", "Der Verein Freunde des Stadtparks e.V. lädt ein", "Freunde des Stadtparks e.V."},
           {"AT", "Befund von Dr. Lenz & Partner OG erhalten", "Lenz & Partner OG"},
  });
}

// A firm's whole name as a story or a letter writes it: "& Co. KG" and
// "UG (haftungsbeschränkt)" after the form, an initial before a capitalised
// word after a word of the sentence, a branch's place in brackets, "del"
// after one word, a French kind of practice with its adjective in small
// letters, "Corporation" in a capital. Outside it stay the period of "Ltd."
// that ends the sentence (not in a heading's field), a transcript's "A.",
// the noun of a payment or a department before "de", an ordinary word and
// its comma before the firm, and "corporation" in small letters.
TEST(Firma, WholeNamesInNarrativeProse) {
  check_firm_cases({
      {"DE", "Er fuhr für die Havelland Transporte GmbH & Co. KG nach Polen.", "Havelland Transporte GmbH & Co. KG"},
      {"DE", "Seine Firma, die Brehmer Dach UG (haftungsbeschränkt), ging pleite.",
       "Brehmer Dach UG (haftungsbeschränkt)"},
      {"GB", "Enquiries to T. Hargreaves & Sons Removals Ltd, please.", "T. Hargreaves & Sons Removals Ltd"},
      {"GB", "Q. Who employed you?\nA. Calder Haulage Ltd, for six years.", "Calder Haulage Ltd"},
      {"GB", "She worked for Trevail Bakery (Penzance) Ltd until 2019.", "Trevail Bakery (Penzance) Ltd"},
      {"GB", "The report was prepared by Ashgrove Probate Research Ltd.", "Ashgrove Probate Research Ltd"},
      {"GB", "He is employed by Wirral Carton Supplies Ltd. He drives a van.", "Wirral Carton Supplies Ltd"},
      {"US", "Pay statement Ridge Valve Works Inc.  EIN 12-3456789", "Ridge Valve Works Inc."},
      {"GB", "Yours sincerely\nHead of Finance, Pennine Timber Holdings Ltd", "Pennine Timber Holdings Ltd"},
      {"US", "We saved my wages from Toledo Valve Corporation for the house.", "Toledo Valve Corporation"},
      {"US", "The lender is a Delaware corporation with offices in Ohio.", ""},
      {"FR", "Rapport – Étude notariale Vasseur-Brun SAS, réf. 12", "Étude notariale Vasseur-Brun SAS"},
      {"FR", "Il a consulté le Cabinet dentaire Morel SAS hier.", "Cabinet dentaire Morel SAS"},
      {"ES", "Trabajó como conductor en Áridos del Segre S.A. durante años.", "Áridos del Segre S.A."},
      {"ES", "responsable de Recursos Humanos de Conservas Bermeo S.L., certifica", "Conservas Bermeo S.L."},
      {"ES", "07/04 Transferencia de Talleres Naveda S.L. (nómina)", "Talleres Naveda S.L."},
  });
}

TEST(Firma, ReleasedCompanyBecomesAKeepMarker) {
  De de;
  Probe p;
  p.ctx.kein_pii_allow_folded.insert(lexicon::norm(U"Müller GmbH & Co. KG"));
  std::u32string kept;
  p.ctx.keep_released = [&](std::u32string_view t) {
    kept = t;
    return std::u32string(U"__KQ_KEEP_1__");
  };
  EXPECT_EQ(p("FIRMA", "Die Müller GmbH & Co. KG zahlt"), "Die __KQ_KEEP_1__ zahlt");
  EXPECT_EQ(s8(kept), "Müller GmbH & Co. KG");
  EXPECT_TRUE(p.rec.calls.empty());
}

TEST(Firma, GenitiveAndStubs) {
  De de;
  Probe p;
  EXPECT_EQ(p("FIRMA_GENITIVE", "Klage der Müller GmbHs"), "Klage der __KQ_FIRMA_1__s");
  EXPECT_EQ(p("FIRMA_STUB_SUFFIX", "die KMS Bau und BGH Service"), "die __KQ_FIRMA_2__ und BGH Service");
  EXPECT_EQ(p.values(), (std::vector<std::string>{"Müller GmbH", "KMS Bau"}));
}

TEST(Firma, StubTradeWordOnlyInAFirmsSpelling) {
  De de;
  Probe p;
  // A common noun in small letters or a heading in capitals after an
  // abbreviation is no firm; the firm's own spelling still is.
  for (const char* text : {"Start the NFS service first", "an SMP system with two CPUs", "FILE SYSTEM",
                           "CLASS SERVICE", "der CPU system-Wert", "IPC System V ist alt"})
    EXPECT_EQ(p("FIRMA_STUB_SUFFIX", text), text);
  EXPECT_EQ(p("FIRMA_STUB_SUFFIX", "bei HBT Systeme"), "bei __KQ_FIRMA_1__");
  EXPECT_EQ(p.values(), (std::vector<std::string>{"HBT Systeme"}));
}

TEST(OrgShortForm, KnownCompanyOnlyAndNeverAPerson) {
  De de;
  Probe p;
  p.ctx.fake_mode = true;
  p.ctx.org_alias = [](std::u32string_view w) -> std::optional<OrgAlias> {
    const std::u32string f = core::lower(w);
    if (f == U"brenner") return OrgAlias{U"Nordlicht", false};
    if (f == U"brenners") return OrgAlias{U"Nordlicht", true};
    return std::nullopt;
  };
  p.ctx.org_spelling = [](std::u32string_view) { return std::optional<std::u32string>(U"Brenner"); };
  EXPECT_EQ(p("ORG_SHORT_FORM", "Lieferung von BRENNER heute"), "Lieferung von __KQ_FIRMA_1__ heute");
  ASSERT_EQ(p.rec.calls.size(), 2u);
  EXPECT_EQ(s8(p.rec.calls[0].args.fixed_fake.value()), "NORDLICHT");
  EXPECT_EQ(p.rec.calls[0].args.position, 14);
  EXPECT_EQ(p.rec.calls[1].value, "Brenner");  // the mixed-case spelling, silently
  EXPECT_TRUE(p.rec.calls[1].args.silent);
  EXPECT_EQ(p("ORG_SHORT_FORM", "Brenners Lager"), "__KQ_FIRMA_2__s Lager");
  EXPECT_EQ(p("ORG_SHORT_FORM", "Herr Brenner ruft"), "Herr Brenner ruft");
  EXPECT_EQ(p("ORG_SHORT_FORM", "Hans Brenner ruft"), "Hans Brenner ruft");
}

TEST(OrgCtx, EmployerValues) {
  De de;
  struct C {
    std::string text, out;
    std::vector<std::string> values;
  };
  for (const C& c : std::vector<C>{
           {"Arbeitgeber: Müller Bau GmbH Am Markt 5", "Arbeitgeber: __KQ_AGEB_1__ Am Markt 5", {"Müller Bau GmbH"}},
           {"Arbeitgeber: Keine", "Arbeitgeber: Keine", {}},
           {"Arbeitgeber: K.A.", "Arbeitgeber: K.A.", {}},
           {"Arbeitgeber: N.N.", "Arbeitgeber: N.N.", {}},
           {"Arbeitgeber: Müller, Köln", "Arbeitgeber: __KQ_AGEB_1__, Köln", {"Müller"}},
           {"Arbeitgeber: Dr. Hans Meier Praxis", "Arbeitgeber: Dr. Hans Meier __KQ_AGEB_1__", {"Praxis"}},
           {"Arbeitgeber: Bäckerei Korn GmbH.", "Arbeitgeber: __KQ_AGEB_1__.", {"Bäckerei Korn GmbH"}},
       }) {
    Probe p;
    EXPECT_EQ(p("ARBEITGEBER", c.text), c.out) << c.text;
    EXPECT_EQ(p.values(), c.values) << c.text;
    for (const auto& call : p.rec.calls) EXPECT_EQ(call.args.position, 13) << c.text;
  }
  Probe p;
  EXPECT_EQ(p("UNFALLBETRIEB", "Unfallbetrieb: Holzwurm GmbH"), "Unfallbetrieb: __KQ_UFB_1__");
}

}  // namespace

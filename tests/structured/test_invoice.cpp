// Invoice extraction: number reading, conversion, the checks and their
// messages, and the extraction road (pseudonymised prompt, tripwire,
// restored answer).
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/structured/invoice.h"
#include "tests/ingest/scripted_client.h"

namespace kestravane::structured {
namespace {

using core::Json;

// A comma decides the notation: when there is one, the points go and the comma becomes the decimal
// point, so "1.234,56" gives 1234.56 and "1,234.56" gives 1.23456. Without a comma a point stays
// decimal, so "1.234" is 1.234. Text around the number is ignored, but "1.2.3" and "5-3" give 0
// instead of their first part. Lists, objects and null also give 0, so a caller can't tell an
// unreadable value from a real zero.
TEST(InvoiceNumbers, TextsInGermanAndEnglishNotation) {
  const struct {
    Json in;
    double out;
  } cases[] = {
      {"1.234,56", 1234.56}, {"1,5", 1.5},     {"EUR 99,90", 99.9}, {"19 %", 19.0},  {"1.234", 1.234},
      {"1,234.56", 1.23456}, {"abc", 0.0},     {"", 0.0},          {"-12,50", -12.5}, {"1.2.3", 0.0},
      {"5-3", 0.0},          {"-", 0.0},       {12.5, 12.5},       {7, 7.0},         {true, 1.0},
      {false, 0.0},          {nullptr, 0.0},   {Json::array({1}), 0.0}, {Json::object(), 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(_to_float(c.in), c.out) << c.in.dump();
}

TEST(InvoiceParse, FieldsItemsAndOddValues) {
  // The answer mixes types on purpose: a number where text is due, numbers as German text, a list
  // where a string is due, and an item that is no object. Parsing has to bring each into the
  // field's type without throwing.
  const Json data = Json::parse(R"({
    "supplier_name": "Muster GmbH", "supplier_address": null, "invoice_number": 1017,
    "line_items": [{"description": "Beratung", "quantity": "2", "unit_price": "10,00", "net_amount": 20},
                   "keine Position", {"description": null}],
    "net_total": "20,00", "small_business": "ja", "payment_terms": ["14 Tage"]})");
  const Invoice inv = parse_invoice(data);
  EXPECT_EQ(inv.supplier_name, "Muster GmbH");
  EXPECT_EQ(inv.supplier_address, "");
  EXPECT_EQ(inv.invoice_number, "1017");
  // Three entries go in and two come out: the bare string is dropped, while the object with a null
  // description stays as an item with empty text, so that validation can still report it.
  ASSERT_EQ(inv.line_items.size(), 2u);
  EXPECT_DOUBLE_EQ(inv.line_items[0].unit_price, 10.0);
  EXPECT_DOUBLE_EQ(inv.line_items[0].quantity, 2.0);
  EXPECT_EQ(inv.line_items[1].description, "");
  EXPECT_DOUBLE_EQ(inv.net_total, 20.0);
  EXPECT_TRUE(inv.small_business);
  // A list in a text field is kept as its JSON text, so its content is not lost.
  EXPECT_EQ(inv.payment_terms, R"(["14 Tage"])");

  // The flag follows truthiness, not only JSON booleans: zero, the empty string, null and an empty
  // list are false, while a non-zero number, non-empty text and a filled object are true.
  const struct {
    Json value;
    bool small;
  } flags[] = {{true, true}, {1, true}, {0, false}, {"", false}, {"x", true}, {nullptr, false},
               {Json::array(), false}, {Json::object({{"a", 1}}), true}};
  for (const auto& f : flags)
    EXPECT_EQ(parse_invoice(Json{{"small_business", f.value}}).small_business, f.small) << f.value.dump();
  // A wrong type for the item list, or an answer that is no object at all, gives an invoice
  // without items and no exception.
  EXPECT_TRUE(parse_invoice(Json{{"line_items", "x"}}).line_items.empty());
  EXPECT_TRUE(parse_invoice(Json("kein Objekt")).line_items.empty());
}

// The baseline of the validation tests, with sums that agree: 2 x 10.00 = 20.00, 19% of that is
// 3.80, and together 23.80. The tests change single fields and compare whole messages, so a new
// amount here changes the expected texts below. Payment terms, bank details and VAT id stay empty.
Invoice complete_invoice() {
  Invoice inv;
  inv.supplier_name = "Muster GmbH";
  inv.supplier_address = "Hauptstr. 1, 10115 Berlin";
  inv.supplier_tax_number = "27/123/45678";
  inv.recipient_name = "Beispiel AG";
  inv.recipient_address = "Ring 2, 50667 Köln";
  inv.invoice_number = "2024-117";
  inv.invoice_date = "12.03.2024";
  inv.service_date = "März 2024";
  inv.line_items = {{"Beratung", 2, 10.0, 20.0}};
  inv.net_total = 20.0;
  inv.tax_rate = 19;
  inv.tax_amount = 3.80;
  inv.gross_total = 23.80;
  return inv;
}

// Compared as a whole vector, so the order counts as well as the wording.
const std::vector<std::string> OPTIONAL_WARNINGS = {"Empfehlung: Zahlungsziel fehlt.",
                                                    "Empfehlung: Bankverbindung fehlt."};

// Missing recommended data only warns: the invoice stays ok and the error list stays empty.
TEST(InvoiceValidation, ACompleteInvoiceOnlyMissesTheRecommendations) {
  const InvoiceValidation v = validate_invoice(complete_invoice());
  EXPECT_TRUE(v.ok);
  EXPECT_TRUE(v.errors.empty());
  EXPECT_EQ(v.warnings, OPTIONAL_WARNINGS);

  Invoice with_terms = complete_invoice();
  with_terms.payment_terms = "14 Tage netto";
  with_terms.bank_details = "DE89 3704 0044 0532 0130 00";
  EXPECT_TRUE(validate_invoice(with_terms).warnings.empty());
}

TEST(InvoiceValidation, WrongSumsGiveTheArithmeticMessages) {
  const struct {
    const char* what;
    std::function<void(Invoice&)> change;
    // The complete list of expected errors in their order; an empty list means the change must be
    // tolerated, as with 23.804, which rounds to 23.80.
    std::vector<std::string> errors;
  } cases[] = {
      {"item net amount",
       [](Invoice& i) { i.line_items[0].net_amount = 20.05; },
       {"Position 1: Menge x Einzelpreis (20.00) ≠ Nettobetrag (20.05).",
        "Summe der Positionen (20.05) ≠ Nettosumme (20.00)."}},
      {"tax amount",
       [](Invoice& i) { i.tax_amount = 3.00; i.gross_total = 23.00; },
       {"Steuerbetrag falsch: 20.00 x 19% = 3.80, ausgewiesen 3.00."}},
      {"gross total",
       [](Invoice& i) { i.gross_total = 24.00; },
       {"Bruttosumme falsch: Netto + Steuer = 23.80, ausgewiesen 24.00."}},
      {"rate shown as written",
       [](Invoice& i) { i.tax_rate = 5.5; },
       {"Steuerbetrag falsch: 20.00 x 5.5% = 1.10, ausgewiesen 3.80."}},
      {"rate missing, tax shown",
       [](Invoice& i) { i.tax_rate = 0; },
       {"Pflichtangabe fehlt: Steuersatz (§ 14 UStG).", "Steuerbetrag falsch: 20.00 x 0% = 0.00, ausgewiesen 3.80."}},
      {"within one cent after rounding", [](Invoice& i) { i.gross_total = 23.804; }, {}},
      {"second item without description",
       [](Invoice& i) {
         // A description of blanks only counts as missing. The three totals are moved along so
         // that this is the only error: 20 + 5 = 25, 19% of 25 is 4.75, and the gross is 29.75.
         i.line_items.push_back({" ", 1, 5.0, 5.0});
         i.net_total = 25.0;
         i.tax_amount = 4.75;
         i.gross_total = 29.75;
       },
       {"Position 2: Beschreibung fehlt (§ 14 UStG)."}},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh copy, so one case's change can't reach the next.
    Invoice inv = complete_invoice();
    c.change(inv);
    const InvoiceValidation v = validate_invoice(inv);
    EXPECT_EQ(v.errors, c.errors) << c.what;
    EXPECT_EQ(v.ok, c.errors.empty()) << c.what;
  }
}

TEST(InvoiceValidation, SmallBusinessesShowNoTax) {
  Invoice inv = complete_invoice();
  inv.small_business = true;
  // For a small business a rate of 0 is not reported as a missing mandatory field, unlike in the
  // case without a rate above.
  inv.tax_rate = 0;
  inv.tax_amount = 0;
  inv.gross_total = 20.0;
  InvoiceValidation v = validate_invoice(inv);
  EXPECT_TRUE(v.ok);
  // One notice about the exemption plus the two recommendations; the size is asserted first
  // because the next line reads index 0.
  ASSERT_EQ(v.warnings.size(), 3u);
  EXPECT_EQ(v.warnings[0], "Kleinunternehmer (§ 19 UStG): Hinweis auf Steuerbefreiung muss auf der Rechnung stehen.");

  // Showing tax breaks two rules at once: there is a tax amount, and gross 23.80 no longer equals
  // net 20.00. The usual rate arithmetic adds no third message.
  inv.tax_amount = 3.8;
  inv.gross_total = 23.8;
  v = validate_invoice(inv);
  EXPECT_EQ(v.errors, (std::vector<std::string>{
                          "Kleinunternehmer (§ 19 UStG): es darf kein Steuerbetrag ausgewiesen werden (gefunden: 3.80).",
                          "Kleinunternehmer (§ 19 UStG): Brutto muss gleich Netto sein (23.80 ≠ 20.00)."}));
}

TEST(InvoiceValidation, MandatoryDataAndTheEmptyAnswer) {
  // Tax number and VAT id are alternatives, so either one is enough.
  Invoice vat_only = complete_invoice();
  vat_only.supplier_tax_number = "";
  vat_only.supplier_vat_id = "DE123456789";
  EXPECT_TRUE(validate_invoice(vat_only).ok);

  // An empty answer lists what is missing but no wrong sums, because all amounts are 0 and agree
  // with each other.
  const InvoiceValidation v = validate_invoice(parse_invoice(Json::object()));
  EXPECT_EQ(v.errors, (std::vector<std::string>{
                          "Pflichtangabe fehlt: Name des Rechnungsstellers (§ 14 UStG).",
                          "Pflichtangabe fehlt: Anschrift des Rechnungsstellers (§ 14 UStG).",
                          "Pflichtangabe fehlt: Name des Rechnungsempfaengers (§ 14 UStG).",
                          "Pflichtangabe fehlt: Anschrift des Rechnungsempfaengers (§ 14 UStG).",
                          "Pflichtangabe fehlt: Steuernummer oder USt-IdNr (§ 14 UStG).",
                          "Pflichtangabe fehlt: fortlaufende Rechnungsnummer (§ 14 UStG).",
                          "Pflichtangabe fehlt: Rechnungsdatum (§ 14 UStG).",
                          "Pflichtangabe fehlt: Leistungsdatum/-zeitraum (§ 14 UStG).",
                          "Pflichtangabe fehlt: mindestens eine Rechnungsposition (§ 14 UStG).",
                          "Pflichtangabe fehlt: Steuersatz (§ 14 UStG)."}));
  EXPECT_EQ(v.warnings, OPTIONAL_WARNINGS);
  EXPECT_FALSE(v.ok);
}

TEST(InvoiceSchema, RequiresTheTwelveMandatoryFieldsInOrder) {
  const Json& s = INVOICE_SCHEMA();
  EXPECT_EQ(s["required"], Json::array({"supplier_name", "supplier_address", "recipient_name", "recipient_address",
                                        "invoice_number", "invoice_date", "service_date", "line_items", "net_total",
                                        "tax_rate", "tax_amount", "gross_total"}));
  // The twelve required fields plus five optional ones.
  EXPECT_EQ(s["properties"].size(), 17u);
  EXPECT_EQ(s["properties"]["small_business"]["type"], "boolean");
  EXPECT_EQ(s["properties"]["line_items"]["items"]["required"].size(), 4u);
}

const std::u32string INVOICE_TEXT =
    U"Rechnung Nr. 2024-117\nRechnungssteller: Thomas Müller, Lindenallee 17, 50667 Köln\n"
    U"Empfänger: Sabine Krüger, Hauptstraße 5, 10115 Berlin\nBeratung 2 x 10,00 EUR = 20,00 EUR";

TEST(InvoiceExtraction, SendsOnlyThePseudonymisedTextAndRestoresTheAnswer) {
  session::Session s;
  s.mode = "fake";
  s.case_id = "Akte 1";
  testing::ScriptedClient client;
  // The provider answers with the surrogates it was shown.
  const InvoiceExtraction first = extract_invoice(INVOICE_TEXT, s, client);
  // Asserted, not just expected, since the lines below read the first call.
  ASSERT_EQ(client.calls.size(), 1u);
  const std::string prompt = client.calls[0].prompt;
  // Searching backwards from position 0 can only match at the start, so this tests the prefix.
  EXPECT_EQ(prompt.rfind("Extrahiere aus dem folgenden Dokument die Rechnungsdaten", 0), 0u);
  EXPECT_NE(prompt.find("\n\n=== Dokument ===\n"), std::string::npos);
  // Names are checked word by word, so a half-replaced name is caught too.
  for (const char* real : {"Thomas", "Müller", "Lindenallee", "Krüger"})
    EXPECT_EQ(prompt.find(real), std::string::npos) << real;
  EXPECT_EQ(client.schemas[0], INVOICE_SCHEMA());
  EXPECT_FALSE(first.validation.ok);  // the scripted provider returned nothing

  // The first run stored this pair in the session. The second run gets the same session, so an
  // answer using this surrogate can be mapped back; a name that was not recognised would make the
  // lookup throw.
  const std::u32string fake = s.real_to_fake.at(U"Thomas Müller");
  // The surrogate stands once as a whole value and once inside a sentence of a nested item, so
  // restoring has to reach into lists and replace within text.
  client.structured = Json{{"supplier_name", core::to_utf8(fake)},
                           {"line_items", Json::array({{{"description", "Beratung für " + core::to_utf8(fake)},
                                                        {"quantity", 2},
                                                        {"unit_price", 10},
                                                        {"net_amount", 20}}})},
                           {"net_total", 20}};
  const InvoiceExtraction second = extract_invoice(INVOICE_TEXT, s, client);
  EXPECT_EQ(second.invoice.supplier_name, "Thomas Müller");
  EXPECT_EQ(second.invoice.line_items.at(0).description, "Beratung für Thomas Müller");
  EXPECT_EQ(s.mode, "fake");
}

TEST(InvoiceExtraction, ARealValueInTheSystemPromptStopsItBeforeSending) {
  session::Session s;
  s.mode = "token";
  testing::ScriptedClient client;
  // The document is pseudonymised, but the additional prompt text carries the real name, so the
  // call must throw before the client is used. The session's mode has to survive the exception as
  // well.
  EXPECT_THROW(extract_invoice(INVOICE_TEXT, s, client, U"Mandant ist Thomas Müller."), engine::LeakError);
  EXPECT_TRUE(client.calls.empty());
  EXPECT_EQ(s.mode, "token");
}

}  // namespace
}  // namespace kestravane::structured

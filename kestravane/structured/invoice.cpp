/*
 * Turns the text of an invoice into a checked record and back into JSON. extract_invoice replaces
 * the real values, asks the client for an object, restores the answer and hands it to
 * parse_invoice and then validate_invoice. Conversion is lenient: a missing or unreadable number
 * becomes 0, so it is validation that has to report the gap. build_schema, parse_invoice and
 * to_dict are tied together only by their key strings, so a renamed field must change in all
 * three.
 */
#include "kestravane/structured/invoice.h"

#include <cmath>

#include "kestravane/core/numbers.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/restore/deep_deanonymize.h"

namespace kestravane::structured {
namespace {

using core::Json;

Json string_type() { return Json{{"type", "string"}}; }
Json number_type() { return Json{{"type", "number"}}; }

Json build_schema() {
  Json item = Json::object();
  item["type"] = "object";
  item["properties"] = Json::object();
  item["properties"]["description"] = string_type();
  item["properties"]["quantity"] = number_type();
  item["properties"]["unit_price"] = number_type();
  item["properties"]["net_amount"] = number_type();
  item["required"] = Json::array({"description", "quantity", "unit_price", "net_amount"});

  Json p = Json::object();
  p["supplier_name"] = string_type();
  p["supplier_address"] = string_type();
  p["supplier_tax_number"] = string_type();
  p["supplier_vat_id"] = string_type();
  p["recipient_name"] = string_type();
  p["recipient_address"] = string_type();
  p["invoice_number"] = string_type();
  p["invoice_date"] = string_type();
  p["service_date"] = string_type();
  p["line_items"] = Json{{"type", "array"}, {"items", item}};
  p["net_total"] = number_type();
  p["tax_rate"] = number_type();
  p["tax_amount"] = number_type();
  p["gross_total"] = number_type();
  p["small_business"] = Json{{"type", "boolean"}};
  p["payment_terms"] = string_type();
  p["bank_details"] = string_type();

  Json schema = Json::object();
  schema["type"] = "object";
  schema["properties"] = std::move(p);
  // Tax number and VAT ID are left out because either one satisfies validate_invoice. The
  // small-business flag, payment terms and bank details may be absent too; their absence gives
  // false or a mere warning.
  schema["required"] = Json::array({"supplier_name", "supplier_address", "recipient_name", "recipient_address",
                                    "invoice_number", "invoice_date", "service_date", "line_items", "net_total",
                                    "tax_rate", "tax_amount", "gross_total"});
  return schema;
}

// The pointer leads into `data` and holds only while that object lives unchanged. A key whose
// value is null still gives a pointer, so callers must handle null themselves.
const Json* field(const Json& data, const char* key) {
  if (!data.is_object()) return nullptr;
  auto it = data.find(key);
  return it == data.end() ? nullptr : &*it;
}

// An absent key and a stated 0 give the same result, so later checks cannot tell them apart.
double number_of(const Json& data, const char* key) {
  const Json* v = field(data, key);
  return v ? _to_float(*v) : 0.0;
}

// Zero, an empty text, an empty list and an empty object count as false, as do null and an absent
// key.
bool truthy(const Json* v) {
  if (!v || v->is_null()) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0.0;
  if (v->is_string()) return !v->get<std::string>().empty();
  if (v->is_array() || v->is_object()) return !v->empty();
  return false;
}

bool blank(const std::string& s) { return core::strip(s).empty(); }

double round2(double v) { return core::round_half_even(v, 2); }
// Both sides are rounded to cents before they are compared, so fractions left over from a product
// do not count: 33.333 against 33.33 is equal, while 19.00 against 19.05 differs.
bool differ(double a, double b) { return std::fabs(round2(a) - round2(b)) > _EPS; }
// Rounds as differ does, so a message shows the same figures that were compared.
std::string amount(double v) { return core::format_fixed(round2(v), 2); }

// The rate as the document gives it: 19 stays "19", 5.5 stays "5.5".
std::string rate_text(double rate) {
  // The tests for a finite value and for the size come before the cast, because converting a
  // double outside the range of long long is undefined.
  if (std::isfinite(rate) && rate == std::floor(rate) && std::fabs(rate) < 1e15)
    return std::to_string(static_cast<long long>(rate));
  return core::float_repr(rate);
}

}  // namespace

const Json& INVOICE_SCHEMA() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid; C++ guards the first construction against concurrent callers.
  static const Json schema = build_schema();
  return schema;
}

double _to_float(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) return 0.0;
  std::string cleaned;
  // Drops currency names, spaces and percent signs: "EUR 99,90" becomes "99,90" and "19 %" becomes
  // "19".
  for (char c : value.get<std::string>())
    if ((c >= '0' && c <= '9') || c == ',' || c == '.' || c == '-') cleaned += c;
  if (cleaned.empty()) return 0.0;
  const bool comma = cleaned.find(',') != std::string::npos;
  const bool point = cleaned.find('.') != std::string::npos;
  // With both signs present the comma is the decimal sign and the points are grouping: "1.234,56"
  // loses its point and then becomes "1234.56".
  if (comma && point) {
    std::string out;
    for (char c : cleaned)
      if (c != '.') out += c == ',' ? '.' : c;
    cleaned = std::move(out);
  } else if (comma) {
    // A comma alone is the decimal sign, so "99,90" becomes "99.90". Several commas become several
    // points, which the pattern below rejects.
    for (char& c : cleaned)
      if (c == ',') c = '.';
  }
  static const auto decimal = core::Regex::compile(std::string_view(R"(-?(?:[0-9]+\.?[0-9]*|\.[0-9]+))"));
  // The whole text must be one number, because std::stod stops at the first character it cannot
  // use: a date such as "2024-01-15" would read as 2024, but here gives 0. A lone "-" is rejected
  // as well.
  if (!decimal->fullmatch(core::to_u32(cleaned))) return 0.0;
  try {
    return std::stod(cleaned);
  } catch (const std::exception&) {
    return 0.0;  // out of range
  }
}

Invoice parse_invoice(const Json& data) {
  Invoice inv;
  inv.supplier_name = core::field_text(data, "supplier_name");
  inv.supplier_address = core::field_text(data, "supplier_address");
  inv.supplier_tax_number = core::field_text(data, "supplier_tax_number");
  inv.supplier_vat_id = core::field_text(data, "supplier_vat_id");
  inv.recipient_name = core::field_text(data, "recipient_name");
  inv.recipient_address = core::field_text(data, "recipient_address");
  inv.invoice_number = core::field_text(data, "invoice_number");
  inv.invoice_date = core::field_text(data, "invoice_date");
  inv.service_date = core::field_text(data, "service_date");
  // Anything but a list counts as no items at all, which validate_invoice reports as a missing
  // position.
  if (const Json* items = field(data, "line_items"); items && items->is_array()) {
    for (const Json& e : *items) {
      // Skipped entries leave no gap, so the position numbers in the validation messages count the
      // kept items, not the places in the provider's list.
      if (!e.is_object()) continue;
      InvoiceItem it;
      it.description = core::field_text(e, "description");
      it.quantity = number_of(e, "quantity");
      it.unit_price = number_of(e, "unit_price");
      it.net_amount = number_of(e, "net_amount");
      inv.line_items.push_back(std::move(it));
    }
  }
  inv.net_total = number_of(data, "net_total");
  inv.tax_rate = number_of(data, "tax_rate");
  inv.tax_amount = number_of(data, "tax_amount");
  inv.gross_total = number_of(data, "gross_total");
  inv.small_business = truthy(field(data, "small_business"));
  inv.payment_terms = core::field_text(data, "payment_terms");
  inv.bank_details = core::field_text(data, "bank_details");
  return inv;
}

// Collects all findings instead of stopping at the first one. Only errors make the invoice fail;
// warnings leave `ok` true.
InvoiceValidation validate_invoice(const Invoice& inv) {
  InvoiceValidation v;
  auto error = [&](std::string m) { v.errors.push_back(std::move(m)); };
  auto warning = [&](std::string m) { v.warnings.push_back(std::move(m)); };

  if (blank(inv.supplier_name)) error("Pflichtangabe fehlt: Name des Rechnungsstellers (§ 14 UStG).");
  if (blank(inv.supplier_address)) error("Pflichtangabe fehlt: Anschrift des Rechnungsstellers (§ 14 UStG).");
  if (blank(inv.recipient_name)) error("Pflichtangabe fehlt: Name des Rechnungsempfaengers (§ 14 UStG).");
  if (blank(inv.recipient_address)) error("Pflichtangabe fehlt: Anschrift des Rechnungsempfaengers (§ 14 UStG).");
  // One of the two numbers is enough; the error needs both to be blank.
  if (blank(inv.supplier_tax_number) && blank(inv.supplier_vat_id))
    error("Pflichtangabe fehlt: Steuernummer oder USt-IdNr (§ 14 UStG).");
  if (blank(inv.invoice_number)) error("Pflichtangabe fehlt: fortlaufende Rechnungsnummer (§ 14 UStG).");
  if (blank(inv.invoice_date)) error("Pflichtangabe fehlt: Rechnungsdatum (§ 14 UStG).");
  if (blank(inv.service_date)) error("Pflichtangabe fehlt: Leistungsdatum/-zeitraum (§ 14 UStG).");
  if (inv.line_items.empty()) error("Pflichtangabe fehlt: mindestens eine Rechnungsposition (§ 14 UStG).");

  double items_sum = 0.0;
  for (std::size_t i = 0; i < inv.line_items.size(); ++i) {
    const InvoiceItem& it = inv.line_items[i];
    const std::string pos = "Position " + std::to_string(i + 1) + ": ";
    if (blank(it.description)) error(pos + "Beschreibung fehlt (§ 14 UStG).");
    // For example 3 x 33.333 gives 99.999, which rounds to 100.00 and matches a stated net amount
    // of 100.00.
    const double expected = it.quantity * it.unit_price;
    if (differ(expected, it.net_amount))
      error(pos + "Menge x Einzelpreis (" + amount(expected) + ") ≠ Nettobetrag (" + amount(it.net_amount) + ").");
    // Adds the stated amount, not the expected one, so a wrong line is reported at its own
    // position and does not cause a second error in the sum.
    items_sum += it.net_amount;
  }
  // Skipped without items, since the missing position was already reported and a sum of 0 would
  // only add a misleading error.
  if (!inv.line_items.empty() && differ(items_sum, inv.net_total))
    error("Summe der Positionen (" + amount(items_sum) + ") ≠ Nettosumme (" + amount(inv.net_total) + ").");

  // In this branch the tax must be 0 and gross must equal net; the tax rate is not looked at.
  if (inv.small_business) {
    if (differ(inv.tax_amount, 0.0))
      error("Kleinunternehmer (§ 19 UStG): es darf kein Steuerbetrag ausgewiesen werden (gefunden: " +
            amount(inv.tax_amount) + ").");
    if (differ(inv.gross_total, inv.net_total))
      error("Kleinunternehmer (§ 19 UStG): Brutto muss gleich Netto sein (" + amount(inv.gross_total) + " ≠ " +
            amount(inv.net_total) + ").");
    // Added for every small business, because the record has no field that shows whether the
    // notice is present.
    warning("Kleinunternehmer (§ 19 UStG): Hinweis auf Steuerbefreiung muss auf der Rechnung stehen.");
  } else {
    // A rate of 0 is also what a missing or unreadable rate turns into, so both are reported as
    // missing.
    if (inv.tax_rate <= 0) error("Pflichtangabe fehlt: Steuersatz (§ 14 UStG).");
    // A net total of 200 at 19 gives 200 x 19 / 100 = 38.00, which the stated tax has to match.
    const double expected_tax = inv.net_total * inv.tax_rate / 100.0;
    if (differ(expected_tax, inv.tax_amount))
      error("Steuerbetrag falsch: " + amount(inv.net_total) + " x " + rate_text(inv.tax_rate) +
            "% = " + amount(expected_tax) + ", ausgewiesen " + amount(inv.tax_amount) + ".");
    // Uses the stated tax, so one wrong tax amount gives one error: net 100, rate 19, tax 20 and
    // gross 120 fail the tax check but pass this one.
    const double expected_gross = inv.net_total + inv.tax_amount;
    if (differ(expected_gross, inv.gross_total))
      error("Bruttosumme falsch: Netto + Steuer = " + amount(expected_gross) + ", ausgewiesen " +
            amount(inv.gross_total) + ".");
  }
  if (blank(inv.payment_terms)) warning("Empfehlung: Zahlungsziel fehlt.");
  if (blank(inv.bank_details)) warning("Empfehlung: Bankverbindung fehlt.");
  // Has to stay after the last check that can add an error.
  v.ok = v.errors.empty();
  return v;
}

// Writes every key even when its value is empty or 0, so readers can rely on a fixed set of keys.
Json to_dict(const Invoice& inv) {
  Json d = Json::object();
  d["supplier_name"] = inv.supplier_name;
  d["supplier_address"] = inv.supplier_address;
  d["supplier_tax_number"] = inv.supplier_tax_number;
  d["supplier_vat_id"] = inv.supplier_vat_id;
  d["recipient_name"] = inv.recipient_name;
  d["recipient_address"] = inv.recipient_address;
  d["invoice_number"] = inv.invoice_number;
  d["invoice_date"] = inv.invoice_date;
  d["service_date"] = inv.service_date;
  Json items = Json::array();
  for (const InvoiceItem& it : inv.line_items)
    items.push_back(Json{{"description", it.description},
                         {"quantity", it.quantity},
                         {"unit_price", it.unit_price},
                         {"net_amount", it.net_amount}});
  d["line_items"] = std::move(items);
  d["net_total"] = inv.net_total;
  d["tax_rate"] = inv.tax_rate;
  d["tax_amount"] = inv.tax_amount;
  d["gross_total"] = inv.gross_total;
  d["small_business"] = inv.small_business;
  d["payment_terms"] = inv.payment_terms;
  d["bank_details"] = inv.bank_details;
  return d;
}

Json to_dict(const InvoiceValidation& v) {
  return Json{{"ok", v.ok}, {"errors", v.errors}, {"warnings", v.warnings}};
}

// Asks for empty or 0 where a detail is missing, the same values parse_invoice falls back to, so
// validate_invoice treats both cases alike.
std::string _extract_prompt(std::string_view anonymized_text) {
  return std::string(
             "Extrahiere aus dem folgenden Dokument die Rechnungsdaten als strukturiertes Objekt. Betraege als "
             "Zahlen in Euro, tax_rate als Prozentzahl (z. B. 19). Wenn eine Angabe fehlt, lasse das Feld leer "
             "bzw. 0 — erfinde nichts.") +
         "\n\n=== Dokument ===\n" + std::string(anonymized_text);
}

InvoiceExtraction extract_invoice(const std::u32string& text, session::Session& session, api::ChatClient& client,
                                  const std::u32string& system_prompt, const api::AnonymizeOptions& rules,
                                  const api::AllowSet* system_allow) {
  api::AnonymizeOptions options = rules;
  // Set on the copy, so the caller's rules stay as they were.
  options.mode = session.mode;
  const session::AnonymizeResult anon = engine::anonymize(text, &session, api::to_engine_options(options));
  const std::string prompt = _extract_prompt(core::to_utf8(anon.text));
  // Must run before generate_structured, which sends the prompt. It covers the finished prompt,
  // fixed wording included, not just the document text.
  engine::assert_safe(core::to_u32(prompt), &session);
  // The system prompt is not pseudonymised here but passed on as given, so it needs its own check.
  if (!system_prompt.empty()) engine::assert_safe(system_prompt, &session, system_allow);
  const api::StructuredResult result =
      client.generate_structured(prompt, INVOICE_SCHEMA(), INVOICE_SCHEMA_NAME, core::to_utf8(system_prompt),
                                 session.case_id);
  const Json data = result.data.is_object() ? result.data : Json::object();
  // Restoring needs the session that anonymize was given above, and comes before parsing so that
  // the record and the validation messages hold real values.
  const Json restored = engine::deep_deanonymize(data, &session);
  InvoiceExtraction out;
  out.invoice = parse_invoice(restored);
  out.validation = validate_invoice(out.invoice);
  return out;
}

}  // namespace kestravane::structured

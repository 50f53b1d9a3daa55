// Invoice extraction and validation: reads the data of an invoice out of a
// text with an AI provider, without a real value leaving the device, and
// checks it against the mandatory contents and the arithmetic of an invoice
// under German VAT law (§ 14 UStG; § 19 UStG for small businesses).
//
// extract_invoice pseudonymises the text in the case session (in the
// session's own mode), runs the leak tripwire over the prompt and the
// system prompt, asks the client for an object of INVOICE_SCHEMA, restores
// the real values in every text of the answer, and converts and validates
// it. parse_invoice and validate_invoice never fail: an unusable answer
// gives an invoice of defaults, which validation reports as missing data.
//
// Thread-safety: pure functions except extract_invoice, which changes the
// session it is given (the caller holds the case's lock) and calls the
// client (owned by the calling request).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestravane/api/provider.h"
#include "kestravane/api/pseudonymizer.h"
#include "kestravane/core/json.h"
#include "kestravane/session/session.h"

namespace kestravane::structured {

// The JSON schema sent to the provider (schema name "rechnung").
const core::Json& INVOICE_SCHEMA();
inline constexpr const char* INVOICE_SCHEMA_NAME = "rechnung";
// Two amounts differ when their rounded values are further apart than this.
inline constexpr double _EPS = 0.01;

struct InvoiceItem {
  std::string description;
  double quantity = 0.0;
  double unit_price = 0.0;
  double net_amount = 0.0;
};

struct Invoice {
  std::string supplier_name;
  std::string supplier_address;
  std::string supplier_tax_number;
  std::string supplier_vat_id;
  std::string recipient_name;
  std::string recipient_address;
  std::string invoice_number;
  std::string invoice_date;  // as the document writes it
  std::string service_date;
  std::vector<InvoiceItem> line_items;
  double net_total = 0.0;
  double tax_rate = 0.0;  // a percentage such as 19
  double tax_amount = 0.0;
  double gross_total = 0.0;
  bool small_business = false;
  std::string payment_terms;
  std::string bank_details;
};

struct InvoiceValidation {
  bool ok = true;
  std::vector<std::string> errors;    // German
  std::vector<std::string> warnings;  // German
};

// Dictionary forms: the record's field names as keys, items as a list.
core::Json to_dict(const Invoice& invoice);
core::Json to_dict(const InvoiceValidation& validation);

// A number field of the provider's answer: numbers as given (a truth value
// as 1 or 0); a text in German or English notation ("1.234,56", "EUR
// 99,90", "19 %"); anything unreadable gives 0.
double _to_float(const core::Json& value);

// From the provider's object (or anything else) to an invoice; never fails.
Invoice parse_invoice(const core::Json& data);

// The checks in their fixed order; never fails.
InvoiceValidation validate_invoice(const Invoice& invoice);

// The extraction prompt around the pseudonymised text.
std::string _extract_prompt(std::string_view anonymized_text);

struct InvoiceExtraction {
  Invoice invoice;
  InvoiceValidation validation;
};

// `rules` carries the pattern groups, custom abbreviations, learned rules
// and user categories; its mode is ignored (the session keeps its own).
// `system_allow` holds texts of the system itself that the tripwire takes
// out of the system prompt. Throws LeakError before anything is sent when
// the prompt or the system prompt holds a real value; the client's errors
// pass through.
InvoiceExtraction extract_invoice(const std::u32string& text, session::Session& session, api::ChatClient& client,
                                  const std::u32string& system_prompt = {}, const api::AnonymizeOptions& rules = {},
                                  const api::AllowSet* system_allow = nullptr);

}  // namespace kestravane::structured

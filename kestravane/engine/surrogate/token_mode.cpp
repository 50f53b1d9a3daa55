/*
 * Builds placeholder tokens from a category code and a number, such as "PERSON_007" for "P" and 7.
 * One fixed table supplies the labels both for making tokens and for recognising a label.
 */
#include "kestravane/engine/surrogate/token_mode.h"

#include <algorithm>

#include "kestravane/core/utf.h"

namespace kestravane::engine::token_mode {

const std::vector<std::pair<std::string, std::string>>& TOKEN_LABELS() {
  // Built on the first call and kept until the program ends, so callers may hold the returned
  // reference.
  static const std::vector<std::pair<std::string, std::string>> table = {
      {"P", "PERSON"},        {"MAIL", "EMAIL"},           {"TEL", "PHONE"},
      {"IBAN", "IBAN"},       {"ORT", "LOCATION"},         {"ORT_STREET", "ADDRESS"},
      {"DAT", "DATE"},        {"UHR", "TIME"},             {"B", "AMOUNT"},
      {"FIRMA", "COMPANY"},   {"PROJ", "PROJECT"},         {"CUSTOM", "CUSTOM"},
      {"AZ", "CASE_REF"},     {"STNR", "TAX_NO"},          {"SVNR", "SOC_SEC"},
      {"KFZ", "PLATE"},       {"PERSO", "ID_CARD"},        {"KREDIT", "CREDIT_CARD"},
      {"MAND", "CLIENT_NO"},  {"USTID", "VAT_ID"},         {"GEBDAT", "BIRTHDATE"},
      {"ICD", "DIAGNOSIS"},   {"PATNR", "PATIENT_NO"},     {"VERSNR", "INS_NO"},
      {"BEFUND", "FINDING_ID"}, {"STID", "TAX_ID"},        {"ARZTNR", "DOCTOR_NO"},
      {"BIC", "BIC"},         {"KUNDNR", "CUSTOMER_NO"},   {"DEPOTNR", "DEPOT_NO"},
      {"KREDITNR", "LOAN_NO"}, {"RECHNR", "INVOICE_NO"},   {"DATEV", "DATEV_REF"},
      {"BWA", "ACCOUNT_NO"},  {"PKONTO", "LEDGER_ACCOUNT_NO"}, {"PERSNR", "EMPLOYEE_NO"},
      {"VORGNR", "CASE_REF_NO"}, {"BEWNR", "APPLICANT_NO"}, {"URL", "WEB_ADDRESS"},
  };
  return table;
}

std::string token_label(std::string_view category) {
  for (const auto& [key, label] : TOKEN_LABELS()) {
    if (key == category) return label;
  }
  // A category without a row serves as its own label, so make_token still yields a token, but
  // is_known_label says no to that label.
  return std::string(category);
}

bool is_known_label(std::string_view label) {
  const auto& t = TOKEN_LABELS();
  // Compares the label column, exactly and case-sensitively: "PERSON" is known, its category "P"
  // is not.
  return std::any_of(t.begin(), t.end(), [&](const auto& row) { return row.second == label; });
}

std::u32string make_token(std::string_view category, std::int64_t number) {
  const std::string raw = std::to_string(number < 0 ? -number : number);
  // Pads the digits alone to three, with the sign put before them: -7 gives "-007", while 1234
  // stays whole.
  const std::string pad = raw.size() < 3 ? std::string(3 - raw.size(), '0') : std::string();
  return core::to_u32(token_label(category) + "_" + (number < 0 ? "-" : "") + pad + raw);
}

}  // namespace kestravane::engine::token_mode

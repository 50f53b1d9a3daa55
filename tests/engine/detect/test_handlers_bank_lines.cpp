// The payer or payee of a bank statement line in capitals: where the name
// ends before the purpose words, which words make no person, that the
// purpose words beside the name come through as written, and that a surname
// of a bank code's shape after a given name is no bank code.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/handlers_bank_lines.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace {

using text_class_rows::Row;

TEST(BankLinePayee, TheNameEndsBeforeThePurpose) {
  struct Case {
    const char32_t* candidate;
    bool after_direction;
    const char* lang;
    const char32_t* payee;  // "" when the words are no person's
  };
  const Case cases[] = {
      // An initial takes one surname word.
      {U"K OSEI-BONSU RENT JAN FLAT", false, "en", U"K OSEI-BONSU"},
      {U"R OSEI-BONSU POCKET MONEY", true, "en", U"R OSEI-BONSU"},
      // A title, an initial or a couple's titles before the name words.
      {U"M HALLORAN REF INV", true, "en", U"M HALLORAN"},
      {U"DR A CHAUHAN DENTAL REF", true, "en", U"DR A CHAUHAN"},
      {U"M OU MME BERTRAND JULIEN LOYER FEVRIER", true, "fr", U"M OU MME BERTRAND JULIEN"},
      {U"ME FLORENCE GUICHARD HONORAIRES DOSSIER", true, "fr", U"ME FLORENCE GUICHARD"},
      {U"MRS PRIYA NAIR", true, "en", U"MRS PRIYA NAIR"},
      // Without either, two name words after the direction word.
      {U"SAMIRA OUAZZANI REMB RESTO", true, "fr", U"SAMIRA OUAZZANI"},
      {U"SAMIRA OUAZZANI REMB RESTO", false, "fr", U""},
      // A firm, a body or a purpose is no person.
      {U"SARL GARAGE DUMONT SALAIRE", true, "fr", U""},
      {U"ASHDOWN PAYROLL SERVICES SALARY", false, "en", U""},
      {U"HMRC TAX REFUND", true, "en", U""},
      {U"SAVINGS ACCOUNT", true, "en", U""},
      {U"EPARGNE LIVRET", false, "fr", U""},
      {U"MR RENT", true, "en", U""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.candidate));
    const std::u32string_view candidate(c.candidate);
    EXPECT_EQ(candidate.substr(0, bank_line_payee_length(candidate, c.after_direction, c.lang)),
              std::u32string_view(c.payee));
  }
}

TEST(BankLinePayee, StatementLinesGiveThePayeeAndKeepThePurpose) {
  const Row rows[] = {
      {"GB", U"03 Jan 25  FPI K OSEI-BONSU RENT JAN FLAT 3        725.00   1,929.11", U"K OSEI-BONSU", "P"},
      {"GB", U"07 Jan 25  BP TO M HALLORAN REF INV 0117     180.00   1,688.04", U"M HALLORAN", "P"},
      {"GB", U"24 Jan 25  BP TO DR A CHAUHAN DENTAL REF KO1188    65.00   3,641.83", U"DR A CHAUHAN", "P"},
      {"FR", U"04/02    04/02    VIR DE M OU MME BERTRAND JULIEN LOYER FEVRIER     720,00", U"M OU MME BERTRAND JULIEN", "P"},
      {"FR", U"26/02    26/02    VIR A ME FLORENCE GUICHARD HONORAIRES DOSSIER 2025/041  600,00",
       U"ME FLORENCE GUICHARD", "P"},
      // A surname of bank-code shape after a given name is the payee's.
      {"FR", U"07/02    07/02    VIR INST A SAMIRA OUAZZANI REMB RESTO        35,00", U"SAMIRA OUAZZANI", "P"},
      // Codes before a firm, a body or a purpose give no person.
      {"GB", U"14 Jan 25  FPI ASHDOWN PAYROLL SERVICES SALARY     2,384.12", U"", ""},
      {"FR", U"20/03  VIR PERMANENT EPARGNE LIVRET A   -100,00", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard"});
}

// The purpose words and the transaction code in capitals beside a payee are
// no parts of the name.
TEST(BankLinePayee, PurposeWordsAndCodesStayInClear) {
  struct Case {
    const char* country;
    const char32_t* text;
    const char32_t* kept;
  };
  const Case cases[] = {
      {"GB", U"03 Jan 25  FPI K OSEI-BONSU RENT FLAT 3   725.00", U"RENT"},
      {"GB", U"03 Jan 25  FPI K OSEI-BONSU RENT FLAT 3   725.00", U"FPI"},
      {"GB", U"07 Jan 25  BP TO M HALLORAN REF INV 0117   180.00", U"REF"},
      {"FR", U"04/02  VIR DE M OU MME BERTRAND JULIEN LOYER FEVRIER   720,00", U"LOYER"},
      {"FR", U"26/02  VIR A ME FLORENCE GUICHARD HONORAIRES DOSSIER 2025/041  600,00", U"HONORAIRES"},
      {"FR", U"07/02  VIR INST A SAMIRA OUAZZANI REMB RESTO   35,00", U"REMB"},
  };
  for (const auto& c : cases) text_class_rows::check_kept(c.country, c.text, c.kept);
}

// A bank code written bare is still recorded where no given name stands
// before it.
TEST(BankLinePayee, BareBankCodeBesideNoGivenName) {
  const Row rows[] = {
      {"GB", U"Payment to Ms Ada Brennan, beneficiary bank NWBKGB2L, account 31926819.", U"NWBKGB2L", "BIC"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard", "banking", "identifiers"});
}

}  // namespace
}  // namespace kestravane::engine

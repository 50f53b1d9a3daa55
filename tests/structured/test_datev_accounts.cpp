// Personal accounts of a DATEV booking file when the case already holds
// every five-digit number inside its real values (a large file's invoice
// numbers do): the core has no number left for an account, yet every
// replaced account must keep its form and come back.
#include <gtest/gtest.h>

#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/structured/datev_cells.h"
#include "kestravane/structured/datev_restore.h"

using namespace kestravane;
using namespace kestravane::structured;
using namespace kestravane::structured::datev;

namespace {

// Real values of the case that hold every number from 10000 to 99999: 90
// long reference numbers of 1000 numbers each, written without separators
// so that none stands alone as a whole number.
session::Session case_holding_every_account() {
  session::Session s;
  for (int block = 10; block < 100; ++block) {
    std::string real = "AZ-";
    for (int n = block * 1000; n < (block + 1) * 1000; ++n) real += std::to_string(n);
    const std::string fake = "AZ-" + std::to_string(block);
    s.real_to_fake[core::to_u32(real)] = core::to_u32(fake);
    s.fake_to_real[core::to_u32(fake)] = core::to_u32(real);
  }
  return s;
}

bool five_digits(const Text& s) {
  static const auto re = core::Regex::compile(std::u32string_view(U"[1-9]\\d{4}"));
  return re->fullmatch(s).has_value();
}

}  // namespace

TEST(DatevAccounts, AccountsKeepTheirFormAndComeBackWhenNoNumberIsFree) {
  countries::UseCountry de("DE");
  engine::mirror_salt::Scope key(std::string(32, 'k'));
  session::Session s = case_holding_every_account();
  ReplacementContext ctx(s, nullptr);

  const std::vector<Text> headers = {U"Konto", U"Gegenkonto (ohne BU-Schlüssel)", U"Belegfeld 1"};
  const std::vector<std::vector<Text>> rows = {
      {U"10001", U"70002", U"RE-1"},
      {U"70002", U"10001", U"RE-2"},  // the same accounts again, the other way round
      {U"4400", U"12345", U"RE-3"},   // a general-ledger account stays
  };
  const auto konto = rule_for(21, headers[0]);
  const auto gegenkonto = rule_for(21, headers[1]);
  ASSERT_TRUE(konto && gegenkonto);

  std::vector<std::vector<Text>> written;
  for (const auto& row : rows) {
    written.push_back({apply(ctx, *konto, row[0], {}), apply(ctx, *gegenkonto, row[1], {}), row[2]});
  }
  EXPECT_EQ(ctx.shape_failures(), 0u);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < 2; ++c) {
      if (rows[r][c].size() != 5) {
        EXPECT_EQ(written[r][c], rows[r][c]);
        continue;
      }
      EXPECT_TRUE(five_digits(written[r][c])) << core::to_utf8(rows[r][c]) << " -> " << core::to_utf8(written[r][c]);
      EXPECT_NE(written[r][c], rows[r][c]);
    }
  }
  EXPECT_EQ(written[0][0], written[1][1]);
  EXPECT_EQ(written[0][1], written[1][0]);

  const Info info{"EXTF", 21, "Buchungsstapel", true};
  const RestoreCheck check = check_restore(info, {}, headers, rows, {}, written, s);
  EXPECT_EQ(check.cells, 5u);
  EXPECT_EQ(check.not_restorable, 0u) << restore_check_warning(check);
  EXPECT_EQ(restore(info, {}, headers, written, s).rows, rows);
}

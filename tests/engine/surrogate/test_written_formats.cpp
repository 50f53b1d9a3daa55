// Surrogates keep the notation their value was written in, whatever the
// case's country: amounts keep currency, sign, blanks, separators and
// decimals; streets and places keep their country's layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/engine/surrogate/written_number.h"

using namespace kestravane::engine;
namespace ms = kestravane::engine::mirror_salt;
using kestravane::countries::UseCountry;

namespace {

const std::string KEY(32, '\x5a');

std::string u8(const std::u32string& s) { return kestravane::core::to_utf8(s); }

std::optional<kestravane::core::Match> full(const std::u32string& pattern, const std::u32string& text) {
  return kestravane::core::Regex::compile(std::u32string_view(pattern))->fullmatch(text);
}

// The digits of a matched number, separators removed.
long long digits_of(std::u32string s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](char32_t c) { return c < U'0' || c > U'9'; }), s.end());
  return std::stoll(u8(s));
}

}  // namespace

TEST(WrittenNumber, ReadsSeparatorsAsWritten) {
  struct Case {
    std::u32string text;
    std::u32string whole, fraction;
    char32_t group, decimal;
  } cases[] = {
      {U"$3,412.50", U"3412", U"50", U',', U'.'},
      {U"3.412,50 €", U"3412", U"50", U'.', U','},
      {U"CHF 1'234.50", U"1234", U"50", U'\'', U'.'},
      {U"CHF 1\u2019234.–", U"1234", U"", U'\u2019', 0},
      {U"4 500,00 €", U"4500", U"00", U' ', U','},
      {U"4\u202F500,00 €", U"4500", U"00", U'\u202F', U','},
      {U"EUR 68,500", U"68500", U"", U',', 0},
      {U"2.250 EUR", U"2250", U"", U'.', 0},
      {U"89,90 EUR", U"89", U"90", 0, U','},
      {U"0,125 l", U"0", U"125", 0, U','},
      {U"1.234.567,89", U"1234567", U"89", U'.', U','},
      {U"1.500,- €", U"1500", U"", U'.', 0},
      {U"-12.5", U"12", U"5", 0, U'.'},
      {U"2 x 500 €", U"2", U"", 0, 0},
  };
  for (const auto& c : cases) {
    const auto w = read_written_number(c.text);
    ASSERT_TRUE(w) << u8(c.text);
    EXPECT_EQ(w->whole, c.whole) << u8(c.text);
    EXPECT_EQ(w->fraction, c.fraction) << u8(c.text);
    EXPECT_EQ(w->group_sep, c.group) << u8(c.text);
    EXPECT_EQ(w->decimal_sep, c.decimal) << u8(c.text);
  }
  EXPECT_FALSE(read_written_number(U"zweitausend Euro"));
}

// Every amount, in every case country, keeps its own notation and its
// order of magnitude.
TEST(WrittenAmounts, KeepTheirOwnNotationInEveryCountry) {
  ms::Scope key(KEY);
  struct Case {
    std::u32string value;
    std::u32string pattern;  // group 1: the number
    long long low, high;     // bounds of the number's digits read as one integer
  } cases[] = {
      {U"$3,412.50", U"\\$(\\d,\\d{3}\\.\\d\\d)", 100000, 999999},
      {U"$89.99", U"\\$(\\d\\d\\.\\d\\d)", 1000, 9999},
      {U"£1,350.00", U"£(1,[0-9]{3}\\.00)", 100000, 202500},
      {U"€1,950", U"€(\\d,\\d{3})", 1000, 2925},
      {U"€310,000", U"€(\\d{3},\\d{3})", 155000, 465000},
      {U"EUR 4,870.00", U"EUR (\\d,\\d{3}\\.00)", 243500, 730500},
      {U"GBP 18,250.00", U"GBP (\\d\\d,\\d{3}\\.00)", 1000000, 2737500},
      {U"USD 1,200", U"USD (\\d,\\d{3})", 1000, 1800},
      {U"2.480,00 EUR", U"(\\d\\.\\d{3},00) EUR", 124000, 372000},
      {U"2.250 EUR", U"(\\d\\.\\d{3}) EUR", 1125, 3375},
      {U"640,50 EUR", U"(\\d{3},\\d\\d) EUR", 32000, 99999},
      {U"1.250,00 €", U"(\\d\\.\\d{3},00) €", 100000, 187500},
      {U"4 500,00 €", U"(\\d \\d{3},00) €", 225000, 675000},
      {U"4\u00A0500 €", U"(\\d\u00A0\\d{3}) €", 2250, 6750},
      {U"CHF 1'234.50", U"CHF (\\d'\\d{3}\\.\\d\\d)", 100000, 185199},
      {U"Fr. 80.–", U"Fr\\. (\\d\\d)\\.–", 40, 99},
      {U"12.500,00 TL", U"(\\d\\d\\.\\d{3},00) TL", 625000, 1875000},
      {U"-1.234,56 €", U"-(\\d\\.\\d{3},\\d\\d) €", 100000, 185199},
      {U"−$250.00", U"−\\$(\\d{3}\\.00)", 12500, 37500},
      {U"($1,250.00)", U"\\(\\$(\\d,\\d{3}\\.00)\\)", 100000, 187500},
      {U"1.500,- €", U"(\\d\\.\\d{3}),- €", 1000, 2250},
      {U"500 Euro", U"(\\d{3}) Euro", 250, 750},
      {U"50 euro", U"(\\d\\d) euro", 25, 75},
      {U"5", U"(\\d\\d)", 10, 30},
      {U"0,99 €", U"(0,\\d\\d) €", 1, 99},
      {U"4,50 €", U"(\\d,\\d\\d) €", 100, 999},
  };
  for (const char* country : {"DE", "GB", "US", "FR", "CH"}) {
    UseCountry use(country);
    for (const auto& c : cases) {
      const auto out = generate_amount(c.value);
      const auto m = full(c.pattern, out);
      ASSERT_TRUE(m) << country << ": " << u8(c.value) << " -> " << u8(out);
      const long long n = digits_of(m->str(1));
      EXPECT_GE(n, c.low) << country << ": " << u8(c.value) << " -> " << u8(out);
      EXPECT_LE(n, c.high) << country << ": " << u8(c.value) << " -> " << u8(out);
      EXPECT_EQ(generate_amount(c.value), out) << "not repeatable: " << u8(c.value);
    }
  }
}

TEST(WrittenAmounts, WordsFallBackToThePoolWithTheirCurrency) {
  ms::Scope key(KEY);
  UseCountry use("DE");
  EXPECT_TRUE(full(U"[\\d.]+,00 Euro", generate_amount(U"zweitausend Euro")));
  EXPECT_TRUE(full(U"\\d+,00", generate_amount(U"unleserlich")));
}

// Country formats: the table, the lookup, and amount formatting/parsing in
// every country's separators.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "kestravane/countries/country.h"
#include "kestravane/countries/formats.h"

namespace kestravane::countries {
namespace {

// Rows are matched to FORMATS() by position, so inserting or moving a country in the table means
// the same change here.
TEST(FormatsTable, HasTheNineCountriesInOrderWithTheirConventions) {
  struct Row {
    const char* cc;
    const char* order;
    const char* dsep;
    const char* dec;
    const char* th;
    const char* cur;
    const char* sym;
    const char* dotted;
  };
  const Row rows[] = {
      {"DE", "dmy", ".", ",", ".", "EUR", "€", "de"},  {"AT", "dmy", ".", ",", ".", "EUR", "€", "de"},
      {"CH", "dmy", ".", ",", ".", "CHF", "CHF", "de"}, {"GB", "dmy", "/", ".", ",", "GBP", "£", ""},
      {"IE", "dmy", "/", ".", ",", "EUR", "€", ""},    {"US", "mdy", "/", ".", ",", "USD", "$", ""},
      {"FR", "dmy", "/", ",", " ", "EUR", "€", ""},    {"ES", "dmy", "/", ",", ".", "EUR", "€", ""},
      {"TR", "dmy", ".", ",", ".", "TRY", "₺", ""},
  };
  // Has to be an ASSERT: with more table entries than rows, the loop below would index past the
  // end of the array.
  ASSERT_EQ(FORMATS().size(), std::size(rows));
  std::size_t i = 0;
  for (const auto& [code, f] : FORMATS()) {
    const Row& r = rows[i++];
    SCOPED_TRACE(r.cc);
    EXPECT_EQ(code, r.cc);
    EXPECT_EQ(f.country, r.cc);
    EXPECT_EQ(f.date_order, r.order);
    EXPECT_EQ(f.date_separator, r.dsep);
    EXPECT_EQ(f.decimal_separator, r.dec);
    EXPECT_EQ(f.thousands_separator, r.th);
    EXPECT_EQ(f.currency, r.cur);
    EXPECT_EQ(f.currency_symbol, r.sym);
    EXPECT_EQ(f.spelled_date_dotted_lang, r.dotted);
  }
}

// Comparing vectors covers the order as well as the set of codes, so both lists must be kept in
// the same sequence.
TEST(FormatsTable, KeysAreTheKnownCountries) {
  std::vector<std::string> keys;
  for (const auto& [code, f] : FORMATS()) keys.push_back(code);
  EXPECT_EQ(keys, KNOWN_COUNTRIES());
}

TEST(FormatsFor, NormalisesTheCode) {
  EXPECT_EQ(formats_for(" us ").date_order, "mdy");
  EXPECT_EQ(formats_for("tr").currency, "TRY");
  // Comparing addresses shows that the lookup hands out the table's own entry and not a copy.
  EXPECT_EQ(&formats_for("De"), &FORMATS().at("DE"));
}

TEST(FormatsFor, RefusesEmptyAbsentAndUnknownCodes) {
  // "DEU" is refused as a whole; a longer code is not cut down to its first two letters.
  for (std::optional<std::string_view> code : {std::optional<std::string_view>{}, std::optional<std::string_view>{""},
                                               std::optional<std::string_view>{"  "}, std::optional<std::string_view>{"XX"},
                                               std::optional<std::string_view>{"DEU"}}) {
    EXPECT_THROW(formats_for(code), UnknownCountry);
  }
  try {
    formats_for("");
    FAIL();
  } catch (const UnknownCountry& e) {
    // rfind with start position 0 can only match at the beginning, which makes it a prefix test.
    EXPECT_EQ(std::string(e.what()).rfind("Kein Land gesetzt.", 0), 0u) << e.what();
  }
}

struct FormatCase {
  const char* cc;
  double value;
  const char* expected;
};

TEST(FormatAmount, WritesEachCountrysSeparators) {
  // Rounding works on the stored binary value. 0.125 is exact, so the tie goes to the even digit
  // and gives 0.12; 2.675 is stored slightly below its decimal form and gives 2.67. Rounding comes
  // before grouping: 999.995 becomes 1000.00, and the carried digit brings a separator with it.
  const FormatCase cases[] = {
      {"DE", 1234.5, "1.234,50"},   {"AT", 1234.5, "1.234,50"},       {"CH", 1234.5, "1.234,50"},
      {"ES", 1234.5, "1.234,50"},   {"TR", 1234.5, "1.234,50"},       {"FR", 1234.5, "1 234,50"},
      {"GB", 1234.5, "1,234.50"},   {"IE", 1234.5, "1,234.50"},       {"US", 1234.5, "1,234.50"},
      {"DE", -1234567.891, "-1.234.567,89"}, {"DE", 0.0, "0,00"},     {"GB", 0.125, "0.12"},
      {"GB", 2.675, "2.67"},        {"GB", 999.995, "1,000.00"},      {"DE", 999.995, "1.000,00"},
      {"FR", -1234567.5, "-1 234 567,50"},  {"US", 12.0, "12.00"},     {"US", 123.0, "123.00"},
      {"US", 100000.0, "100,000.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formats_for(c.cc).format_amount(c.value), c.expected) << c.cc << " " << c.value;
  }
}

TEST(FormatAmount, IntegersAreWrittenWithTwoDecimals) {
  // An integer counts whole currency units, not hundredths: 1200 is written as 1.200,00.
  EXPECT_EQ(formats_for("DE").format_amount(std::int64_t{1200}), "1.200,00");
  EXPECT_EQ(formats_for("GB").format_amount(std::int64_t{-7}), "-7.00");
}

struct ParseCase {
  const char* cc;
  const char* text;
  // No value means that the text must be refused, which is different from an amount of zero.
  std::optional<double> expected;
};

TEST(ParseAmount, ReadsEachCountrysSeparatorsWithoutCheckingTheGrouping) {
  // The country's thousands separator is dropped wherever it stands and its decimal separator
  // becomes the point. In DE "1.2.3" therefore reads as 123, and "1,234.56" loses its dot and
  // reads as 1.23456, while "1,2,3" would have two decimal points and is refused. In FR the dot is
  // neither separator, and "1.234,56" is refused instead of being read without it. Currency signs
  // and letters are skipped, but at least one digit must remain.
  const ParseCase cases[] = {
      {"DE", "1.234,56 €", 1234.56},
      {"DE", "EUR 12", 12.0},
      {"DE", "1.2.3", 123.0},
      {"DE", "-5,00", 5.0},  // the minus sign is dropped
      {"DE", "abc", std::nullopt},
      {"DE", "", std::nullopt},
      {"DE", "1,234.56", 1.23456},  // grouping is not checked
      {"DE", "1,2,3", std::nullopt},
      {"GB", "1,234.56", 1234.56},
      {"GB", "1.2.3", std::nullopt},
      {"GB", "1.234,56", 1.23456},
      {"GB", "£ 0.5", 0.5},
      {"US", "$1,000,000", 1000000.0},
      {"FR", "1 234,56", 1234.56},
      {"FR", "1\u00a0234,56 €", 1234.56},
      {"FR", "1.234,56", std::nullopt},
      {"ES", "1.234,56 €", 1234.56},
      {"CH", "CHF 1.234,50", 1234.5},
      {"TR", "1.234,56 ₺", 1234.56},
      {"TR", "₺", std::nullopt},
      {"DE", ",5", 0.5},
      {"DE", "5,", 5.0},
      {"DE", ".", std::nullopt},
      {"DE", "١٢", 12.0},  // Arabic-Indic digits read as their value
      {"DE", "²", std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = formats_for(c.cc).parse_amount(c.text);
    if (!c.expected) {
      EXPECT_FALSE(got.has_value()) << c.cc << " '" << c.text << "' gave " << got.value_or(-1);
    } else {
      // Guards the dereference below; a failure here ends the test, so the rows after it are not
      // tried.
      ASSERT_TRUE(got.has_value()) << c.cc << " '" << c.text << "'";
      EXPECT_DOUBLE_EQ(*got, *c.expected) << c.cc << " '" << c.text << "'";
    }
  }
}

TEST(ParseAmount, InvalidUtf8NeverThrows) {
  // The byte 0xff occurs nowhere in valid UTF-8. It is skipped like a currency sign, which leaves
  // "12,5".
  EXPECT_EQ(formats_for("DE").parse_amount("12\xff,5"), 12.5);
}

TEST(FormatAndParse, RoundTripInEveryCountry) {
  // Only values that survive the trip are listed: none is negative, as parsing drops the minus
  // sign, and none has more than two decimals, as formatting rounds to two.
  const double values[] = {0.0, 0.01, 1.5, 999.99, 1000.0, 1234.56, 987654321.12};
  for (const auto& [code, f] : FORMATS()) {
    for (double v : values) {
      // The symbol is appended so that each country's own sign is also shown not to disturb
      // parsing.
      auto back = f.parse_amount(f.format_amount(v) + " " + f.currency_symbol);
      ASSERT_TRUE(back.has_value()) << code << " " << v;
      EXPECT_DOUBLE_EQ(*back, v) << code;
    }
  }
}

}  // namespace
}  // namespace kestravane::countries

// Conformance table for the number behaviour inherited from Python: the
// expected texts and values were taken from CPython 3.11.
#include "kestravane/core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace kestravane::core {
namespace {

// The inputs are hex floats, which name the exact bits of the double, so a row does not depend on
// how a decimal literal is rounded when it is read.
struct ReprCase {
  double value;
  const char* text;
};

// The text is the shortest decimal that reads back as the same double, hence 0.30000000000000004
// in full. Exponent form starts below 1e-4 and at 1e16: 0.0001 and 9999999999999998.0 stay plain,
// while 1e-05 and 1e+16 do not. A plain whole number keeps its ".0".
TEST(FloatRepr, MatchesPythonRepr) {
  const ReprCase cases[] = {
      {0x1.999999999999ap-4, "0.1"},
      {0x1.0000000000000p+0, "1.0"},
      {-0x0.0p+0, "-0.0"},
      {0x0.0p+0, "0.0"},
      {0x1.4f8b588e368f1p-17, "1e-05"},
      {0x1.1c37937e08000p+53, "1e+16"},
      {0x1.0f0cf064dd592p+73, "1e+22"},
      {0x1.b69b4ba630f35p+56, "1.2345678901234568e+17"},
      {0x1.c6bf526340000p+49, "1000000000000000.0"},
      {0x1.1c37937e07fffp+53, "9999999999999998.0"},
      {0x1.a36e2eb1c432dp-14, "0.0001"},
      {0x1.02e4b6ce5dc68p-13, "0.00012345"},
      {0x1.8000000000000p+0, "1.5"},
      {0x1.ac9a7b3b7302fp-996, "2.5e-300"},
      {0x0.0000000000001p-1022, "5e-324"},
      {0x1.fffffffffffffp+1023, "1.7976931348623157e+308"},
      {-0x1.edd2f1a9fbe77p+6, "-123.456"},
      {0x1.9000000000000p+6, "100.0"},
      {0x1.921fb54442d18p+1, "3.141592653589793"},
      {0x1.5555555555555p-2, "0.3333333333333333"},
      {0x1.0000000000000p+53, "9007199254740992.0"},
      {0x1.3333333333334p-2, "0.30000000000000004"},
      {0x1.9e0fcaf9380fcp-17, "1.234e-05"},
      {0x1.56a95319d63e1p+63, "1.2345678901234567e+19"},
      {-0x1.ad7f29abcaf48p-24, "-1e-07"},
      {0x1.6b082c2148b8ep-60, "1.23e-18"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  // Comparing texts rather than values lets the nan row work and tells "-0.0" from "0.0".
  for (const auto& c : cases) EXPECT_EQ(float_repr(c.value), c.text) << c.text;
}

struct RoundCase {
  double value;
  // May be negative, which rounds to the left of the point: -2 rounds to hundreds.
  int ndigits;
  double expected;
};

// The exact binary value is rounded, and only a true tie goes to the even digit. 0.125 is stored
// exactly, so two decimals give 0.12; 1.005 is stored a little below the tie and gives 1.0.
TEST(RoundHalfEven, MatchesPythonRound) {
  const RoundCase cases[] = {
      {0x1.5666666666666p+1, 2, 0x1.55c28f5c28f5cp+1},   // 2.675 -> 2.67 (binary value below the tie)
      {0x1.0000000000000p-1, 0, 0x0.0p+0},               // 0.5 -> 0.0
      {0x1.8000000000000p+0, 0, 0x1.0000000000000p+1},   // 1.5 -> 2.0
      {0x1.4000000000000p+1, 0, 0x1.0000000000000p+1},   // 2.5 -> 2.0
      {-0x1.0000000000000p-1, 0, -0x0.0p+0},             // -0.5 -> -0.0
      {-0x1.4000000000000p+1, 0, -0x1.0000000000000p+1}, // -2.5 -> -2.0
      {0x1.0000000000000p-3, 2, 0x1.eb851eb851eb8p-4},   // 0.125 -> 0.12 (exact tie)
      {0x1.8000000000000p-2, 2, 0x1.851eb851eb852p-2},   // 0.375 -> 0.38
      {0x1.0147ae147ae14p+0, 2, 0x1.0000000000000p+0},   // 1.005 -> 1.0
      {0x1.2c00000000000p+7, -2, 0x1.9000000000000p+7},  // 150 -> 200
      {0x1.f400000000000p+7, -2, 0x1.9000000000000p+7},  // 250 -> 200
      {0x1.9000000000000p+5, -2, 0x0.0p+0},              // 50 -> 0
      {0x1.81cd6c8b43958p+13, -2, 0x1.8060000000000p+13},// 12345.678 -> 12300
      {-0x1.4000000000000p+0, 1, -0x1.3333333333333p+0}, // -1.25 -> -1.2
      {-0x1.999999999999ap-2, 0, -0x0.0p+0},             // -0.4 -> -0.0
      {0x1.7e43c8800759cp+996, -300, 0x1.7e43c8800759cp+996},
      {0x0.0000000000001p-1022, 323, 0x0.0p+0},
      {0x1.4000000000000p+1, -1, 0x0.0p+0},              // 2.5 at tens -> 0
      {0x1.23d70a3d70a3dp-2, 2, 0x1.1eb851eb851ecp-2},   // 0.285 -> 0.28
      {0x1.34a0000000000p+10, 0, 0x1.3480000000000p+10}, // 1234.5 -> 1234
      {0x1.1c37937e08001p+53, -1, 0x1.1c37937e08000p+53},
      {0x1.edd2f1a9fbe77p+6, 10, 0x1.edd2f1a9fbe77p+6},
      {0x1.fffffffffffffp+1023, -300, 0x1.ffffffe8c42f7p+1023},
  };
  for (const auto& c : cases) {
    const double got = round_half_even(c.value, c.ndigits);
    EXPECT_EQ(got, c.expected) << float_repr(c.value) << " at " << c.ndigits << " gave " << float_repr(got);
    // EXPECT_EQ takes 0.0 and -0.0 as equal, so the sign needs its own check; without it -0.4
    // could round to 0.0 unnoticed.
    EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << float_repr(c.value);
  }
  // NaN equals nothing, itself included, so it cannot be a row of the table.
  EXPECT_TRUE(std::isnan(round_half_even(std::nan(""), 2)));
  EXPECT_EQ(round_half_even(std::numeric_limits<double>::infinity(), 2), std::numeric_limits<double>::infinity());
  // 1.797e308 rounded to a multiple of 1e308 is 2e308, beyond the largest double. The table's last
  // row rounds the same value at -300, where the result still fits.
  EXPECT_THROW(round_half_even(0x1.fffffffffffffp+1023, -308), std::overflow_error);
}

// round_half_even takes a quick path for everyday values; it must give the
// very double (sign of zero included) of the exact digit walk.
TEST(RoundHalfEven, QuickPathMatchesExactRounding) {
  // Compares both functions on one input. NaN would fail here because it is unequal to itself, so
  // callers pass finite values only.
  auto same = [](double value, int ndigits) {
    const double quick = round_half_even(value, ndigits);
    const double exact = round_half_even_exact(value, ndigits);
    EXPECT_TRUE(quick == exact && std::signbit(quick) == std::signbit(exact))
        << float_repr(value) << " at " << ndigits << ": " << float_repr(quick) << " vs " << float_repr(exact);
  };
  // Exact ties, decimals that only look like ties, values next to a tie, and magnitudes at the
  // edges. 4503599627370495.5 lies just under 2^52, where doubles are 0.5 apart, so its half is
  // still exact.
  const double hard[] = {
      0.5, 1.5, 2.5, -0.5, -2.5, 0.125, 0.375, -0.125, 2.675, 1.005, 0.285, 0.045, 0.055, 0.615, 1234.5,
      0.1 + 0.2, 1.0 / 3.0, -2.0 / 3.0, 0.9999999999999999, 0.995, -0.995, 9.995, 99.995, 0.05, 0.15, 0.25, 0.35,
      1e-20, -1e-20, 5e-324, -5e-324, 2.2250738585072014e-308, 0.4999999999999999, 0.5000000000000001,
      999999999999999.5, 999999999999998.5, 999999999999999.9, -999999999999999.5, 123456789012345.67,
      4503599627370495.5, 0.6, 0.7, 0.85, 0.95, 0.849999999999, 0.855, 0.8549999999999999, 12.345678901234567};
  for (double v : hard) {
    for (int nd = 0; nd <= 18; ++nd) same(v, nd);
  }
  // Every value with three decimals between -3 and 3, every exact
  // eighth, and a spread of magnitudes from a fixed generator.
  for (int k = -3000; k <= 3000; ++k) {
    // With two digits, the values of k ending in 5 look like ties but are mostly stored slightly
    // to one side, as 1.005 is.
    for (int nd = 0; nd <= 3; ++nd) same(k / 1000.0, nd);
    // Eighths are exact in binary, so these ties are real: k = 4 gives 0.5 at no decimals, and k =
    // 2 gives 0.25 at one.
    same(k / 8.0, 0);
    same(k / 8.0, 1);
  }
  std::uint64_t state = 0x9e3779b97f4a7c15ULL;
  for (int i = 0; i < 5000; ++i) {
    // Unsigned arithmetic wraps modulo 2^64, which is well defined, so every run sees the same
    // values and a failure can be repeated.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 53 bits divided by 2^53 give a fraction in [0, 1) without any rounding.
    const double mantissa = static_cast<double>(state >> 11) / 9007199254740992.0;
    // Ranges from -20 to 19; doubled below, it scales the fraction by 2^-40 up to 2^38.
    const int exponent = static_cast<int>((state >> 3) % 40) - 20;
    const double v = (state & 1 ? -1.0 : 1.0) * std::ldexp(mantissa, exponent * 2);
    same(v, static_cast<int>(state % 19));
  }
}

// Rounds like round_half_even, then writes the decimals out in full without an exponent, even for
// 1e20. A negative zero keeps its sign, a NaN loses it.
TEST(FormatFixed, MatchesPythonFormat) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0x1.5666666666666p+1, 2, "2.67"},
      {0x1.0000000000000p-1, 0, "0"},
      {0x1.8000000000000p+0, 0, "2"},
      {-0x0.0p+0, 1, "-0.0"},
      {0x1.5af1d78b58c40p+66, 2, "100000000000000000000.00"},
      {0x1.0000000000000p-3, 2, "0.12"},
      {0x1.5555555555555p-2, 5, "0.33333"},
      {0x1.edd2f1a9fbe77p+6, 0, "123"},
      {-0x1.4000000000000p+1, 0, "-2"},
      {0x1.b7cdfd9d7bdbbp-34, 3, "0.000"},
      {std::numeric_limits<double>::infinity(), 2, "inf"},
      {-std::nan(""), 2, "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_fixed(c.value, c.decimals), c.text);
  // Unlike round_half_even, a negative number of decimals is refused.
  EXPECT_THROW(format_fixed(1.0, -1), std::invalid_argument);
}

// C++ division truncates towards zero, giving -7 / 2 = -3 remainder -1. Here the quotient is
// floored to -4 and the remainder is 1, so a == b * q + r holds and a nonzero r takes the sign of
// b.
TEST(IntegerDivision, FloorsTowardsMinusInfinity) {
  const struct {
    std::int64_t a, b, q, r;
  } cases[] = {
      {7, 2, 3, 1},    {-7, 2, -4, 1},  {7, -2, -4, -1}, {-7, -2, 3, -1}, {6, 3, 2, 0},
      {-6, 3, -2, 0},  {0, -5, 0, 0},   {-1, 7, -1, 6},  {1, -7, -1, -6},
      {std::numeric_limits<std::int64_t>::min(), 1, std::numeric_limits<std::int64_t>::min(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(floordiv(c.a, c.b), c.q) << c.a << " // " << c.b;
    EXPECT_EQ(floormod(c.a, c.b), c.r) << c.a << " % " << c.b;
  }
  // The quotient 2^63 does not fit in 64 bits, but the remainder 0 does. So floormod returns a
  // result where floordiv, below, throws.
  EXPECT_EQ(floormod(std::numeric_limits<std::int64_t>::min(), -1), 0);
  EXPECT_THROW(floordiv(1, 0), std::domain_error);
  EXPECT_THROW(floormod(1, 0), std::domain_error);
  EXPECT_THROW(floordiv(std::numeric_limits<std::int64_t>::min(), -1), std::overflow_error);
}

TEST(ParseInt, AcceptsWhatPythonIntAccepts) {
  const struct {
    // The no-break space row is split into two literals because a hex escape takes every hex digit
    // after it: "\xa07" would be read as one escape.
    const char* text;
    bool ok;
    std::int64_t value;
  } cases[] = {
      {"42", true, 42},
      {"  -17\n", true, -17},
      {"+5", true, 5},
      {"0012", true, 12},
      {"1_000_000", true, 1000000},
      {"\xc2\xa0" "7\xe2\x80\x83", true, 7},  // no-break space, em space
      {"9223372036854775807", true, std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", true, std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {"1__0", false, 0},
      {"_1", false, 0},
      {"1_", false, 0},
      {"1.0", false, 0},
      {"0x10", false, 0},
      {"1 2", false, 0},
      {"+-1", false, 0},
  };
  for (const auto& c : cases) {
    // A marker that no row expects, so a parse that reports success without storing a value is
    // noticed.
    std::int64_t v = -999;
    EXPECT_EQ(parse_int(c.text, &v), c.ok) << '"' << c.text << '"';
    // The stored value is compared only after a success; what a refused text leaves in v is not
    // part of this test.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace kestravane::core

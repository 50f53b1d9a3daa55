// Number behaviour inherited from Python: float text, rounding and integer
// division of negative numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestravane::core {

// Python repr(float): the shortest text that reads back to the same double
// ("0.1", "1.0", "1e-05", "1e+16", "inf", "-inf", "nan").
std::string float_repr(double value);

// Python round(value, ndigits): round half to even on the exact binary
// value (round(2.675, 2) == 2.67, round(0.5) == 0, round(1.5) == 2).
double round_half_even(double value, int ndigits = 0);
// The same rounding done on the value's full decimal expansion, for every
// value and number of digits: the reference round_half_even's quick path
// for everyday values is checked against.
double round_half_even_exact(double value, int ndigits = 0);

// Python format(value, ".Nf"): correctly rounded fixed-point text.
std::string format_fixed(double value, int decimals);

// Python // and % on integers: the quotient rounds towards minus infinity
// and the remainder takes the sign of the divisor. Throws std::domain_error
// for a zero divisor.
std::int64_t floordiv(std::int64_t a, std::int64_t b);
std::int64_t floormod(std::int64_t a, std::int64_t b);

// Python int(text) for plain decimal text (optional sign, blanks around,
// underscores between digits); std::nullopt-like failure via the flag.
bool parse_int(std::string_view text, std::int64_t* out);

}  // namespace kestravane::core

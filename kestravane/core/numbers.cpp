#include "kestravane/core/numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestravane::core {

namespace {

// The quick path of round_half_even: at most this many decimals of a value
// below this magnitude (the fixed text stays within a small buffer).
constexpr int QUICK_ROUND_MAX_DIGITS = 17;
constexpr double QUICK_ROUND_LIMIT = 1e15;

// Shortest round-trip digits of a finite, non-zero |value| in scientific form:
// `digits` without a point, `exp10` the exponent of the first digit.
void shortest_digits(double value, std::string* digits, int* exp10) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  std::size_t e = text.find('e');
  digits->clear();
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') digits->push_back(text[i]);
  }
  *exp10 = std::atoi(std::string(text.substr(e + 1)).c_str());
}

// The exact decimal expansion of |value| (glibc's printf is exact with
// enough precision): integer digits, then every fractional digit.
struct ExactDecimal {
  std::string int_digits;   // at least "0"
  std::string frac_digits;  // 1074 digits, trailing zeros included
};

ExactDecimal exact_decimal(double value) {
  // 1074 fractional digits reach the smallest subnormal exactly; 310 integer
  // digits cover the largest double.
  std::vector<char> buf(1500);
  int n = std::snprintf(buf.data(), buf.size(), "%.1074f", std::fabs(value));
  std::string text(buf.data(), static_cast<std::size_t>(n));
  std::size_t dot = text.find('.');
  return {text.substr(0, dot), text.substr(dot + 1)};
}

// Adds one unit to the last digit of `digits` (decimal text); returns true
// when a new leading digit appeared ("999" -> "1000").
bool increment_digits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return false;
    }
  }
  digits.insert(digits.begin(), '1');
  return true;
}

}  // namespace

std::string float_repr(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

  std::string digits;
  int exp10 = 0;
  shortest_digits(value, &digits, &exp10);
  std::string out = std::signbit(value) ? "-" : "";
  const int ndigits = static_cast<int>(digits.size());

  // Python's repr switches to exponent notation outside 1e-4 <= |x| < 1e16.
  if (exp10 < -4 || exp10 >= 16) {
    out += digits[0];
    if (ndigits > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    char expbuf[16];
    std::snprintf(expbuf, sizeof expbuf, "e%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    out += expbuf;
    return out;
  }
  if (exp10 < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exp10 - 1), '0');
    out += digits;
    return out;
  }
  const int int_len = exp10 + 1;
  if (ndigits <= int_len) {
    out += digits;
    out.append(static_cast<std::size_t>(int_len - ndigits), '0');
    out += ".0";
  } else {
    out.append(digits, 0, static_cast<std::size_t>(int_len));
    out += '.';
    out.append(digits, static_cast<std::size_t>(int_len), std::string::npos);
  }
  return out;
}

double round_half_even(double value, int ndigits) {
  if (!std::isfinite(value) || value == 0) return value;
  // Everyday values (a confidence to two places, an amount to cents):
  // to_chars with a precision rounds the exact binary value half to even,
  // as the digit walk below does, and from_chars reads the decimal text
  // back correctly rounded, as strtod does. The text is the same number as
  // the walk's "<digits>e<-ndigits>", so the result is the same double,
  // without writing out the 1074 fractional digits first.
  if (ndigits >= 0 && ndigits <= QUICK_ROUND_MAX_DIGITS && std::fabs(value) < QUICK_ROUND_LIMIT) {
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, ndigits);
    double result = 0;
    if (written.ec == std::errc() && std::from_chars(buf, written.ptr, result).ec == std::errc()) {
      return result == 0 ? std::copysign(0.0, value) : result;
    }
  }
  return round_half_even_exact(value, ndigits);
}

double round_half_even_exact(double value, int ndigits) {
  if (!std::isfinite(value) || value == 0) return value;
  // Beyond these bounds Python returns the value itself (nothing to round)
  // or a zero of the value's sign.
  if (ndigits > 323) return value;
  if (ndigits < -308) return std::copysign(0.0, value);

  ExactDecimal exact = exact_decimal(value);
  // All significant digits as one string with the decimal point after
  // `point` digits; the kept part ends at `point + ndigits`.
  std::string all = exact.int_digits + exact.frac_digits;
  const long point = static_cast<long>(exact.int_digits.size());
  long keep = point + ndigits;

  std::string kept;
  bool round_up = false;
  if (keep < 0) {
    kept = "0";
    keep = 0;
    round_up = false;  // the value is below half a unit of the kept place
  } else {
    kept = all.substr(0, static_cast<std::size_t>(keep));
    if (kept.empty()) kept = "0";
    const std::size_t first_dropped = static_cast<std::size_t>(keep);
    if (first_dropped < all.size()) {
      const char d = all[first_dropped];
      bool rest_nonzero = all.find_first_not_of('0', first_dropped + 1) != std::string::npos;
      if (d > '5' || (d == '5' && rest_nonzero)) {
        round_up = true;
      } else if (d == '5') {
        const char last = keep > 0 ? all[static_cast<std::size_t>(keep - 1)] : '0';
        round_up = ((last - '0') % 2) == 1;  // tie: to the even neighbour
      }
    }
  }
  if (round_up) increment_digits(kept);

  // kept holds the value scaled by 10^ndigits; write it as "<digits>e<-ndigits>".
  std::string text = (std::signbit(value) ? "-" : "") + kept + "e" + std::to_string(-ndigits);
  errno = 0;
  double result = std::strtod(text.c_str(), nullptr);
  if (std::isinf(result)) throw std::overflow_error("rounded value too large to represent");
  if (result == 0) return std::copysign(0.0, value);
  return result;
}

std::string format_fixed(double value, int decimals) {
  if (decimals < 0) throw std::invalid_argument("format_fixed: negative number of decimals");
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // to_chars with a precision is correctly rounded on the exact binary
  // value, ties to even, as Python's formatting is.
  std::vector<char> buf(static_cast<std::size_t>(decimals) + 320);
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
  return std::string(buf.data(), res.ptr);
}

std::int64_t floordiv(std::int64_t a, std::int64_t b) {
  if (b == 0) throw std::domain_error("integer division or modulo by zero");
  if (a == std::numeric_limits<std::int64_t>::min() && b == -1) {
    throw std::overflow_error("integer division result does not fit in 64 bits");
  }
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t floormod(std::int64_t a, std::int64_t b) {
  if (b == 0) throw std::domain_error("integer division or modulo by zero");
  if (b == -1) return 0;  // also avoids the overflow of INT64_MIN % -1
  std::int64_t r = a % b;
  if (r != 0 && ((r < 0) != (b < 0))) r += b;
  return r;
}

namespace {

// Length of a whitespace character (as str.strip() sees it) at the start of
// `s`, 0 when there is none. Covers ASCII, U+001C..U+001F and the Unicode
// space separators in UTF-8.
std::size_t whitespace_len(std::string_view s) {
  if (s.empty()) return 0;
  const unsigned char c = static_cast<unsigned char>(s[0]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0d) || (c >= 0x1c && c <= 0x1f)) return 1;
  static const char* const kMultiByte[] = {
      "\xc2\x85", "\xc2\xa0", "\xe1\x9a\x80", "\xe2\x80\x80", "\xe2\x80\x81", "\xe2\x80\x82",
      "\xe2\x80\x83", "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86", "\xe2\x80\x87", "\xe2\x80\x88",
      "\xe2\x80\x89", "\xe2\x80\x8a", "\xe2\x80\xa8", "\xe2\x80\xa9", "\xe2\x80\xaf", "\xe2\x81\x9f",
      "\xe3\x80\x80"};
  for (const char* ws : kMultiByte) {
    std::string_view w(ws);
    if (s.substr(0, w.size()) == w) return w.size();
  }
  return 0;
}

std::size_t trailing_whitespace_len(std::string_view s) {
  for (std::size_t len = 1; len <= 3 && len <= s.size(); ++len) {
    std::string_view tail = s.substr(s.size() - len);
    if (whitespace_len(tail) == len) return len;
  }
  return 0;
}

}  // namespace

bool parse_int(std::string_view text, std::int64_t* out) {
  while (std::size_t n = whitespace_len(text)) text.remove_prefix(n);
  while (std::size_t n = trailing_whitespace_len(text)) text.remove_suffix(n);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  // Digits with single underscores between them, accumulated as a negative
  // number so that INT64_MIN fits.
  std::int64_t acc = 0;
  bool prev_digit = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_') {
      if (!prev_digit || i + 1 == text.size()) return false;
      prev_digit = false;
      continue;
    }
    if (c < '0' || c > '9') return false;
    const int d = c - '0';
    if (acc < (std::numeric_limits<std::int64_t>::min() + d) / 10) return false;
    acc = acc * 10 - d;
    prev_digit = true;
  }
  if (!negative) {
    if (acc == std::numeric_limits<std::int64_t>::min()) return false;
    acc = -acc;
  }
  if (out) *out = acc;
  return true;
}

}  // namespace kestravane::core

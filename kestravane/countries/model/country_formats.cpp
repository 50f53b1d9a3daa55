#include "kestravane/countries/model/country_formats.h"

#include <charconv>

#include <unicode/uchar.h>

#include "kestravane/core/numbers.h"
#include "kestravane/core/utf.h"
#include "kestravane/core/unicode.h"

namespace kestravane::countries {

namespace {

// "1234567.89" -> "1,234,567.89"; text that is not a plain number (inf,
// nan) is returned as it is.
std::string group_thousands(const std::string& fixed) {
  std::size_t start = (!fixed.empty() && fixed[0] == '-') ? 1 : 0;
  std::size_t point = fixed.find('.');
  std::size_t end = point == std::string::npos ? fixed.size() : point;
  for (std::size_t i = start; i < end; ++i) {
    if (fixed[i] < '0' || fixed[i] > '9') return fixed;
  }
  std::string out = fixed.substr(0, start);
  std::size_t digits = end - start;
  for (std::size_t i = 0; i < digits; ++i) {
    if (i > 0 && (digits - i) % 3 == 0) out += ',';
    out += fixed[start + i];
  }
  out += fixed.substr(end);
  return out;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

// Python float() on text made only of ASCII digits and points: digits with
// at most one point and at least one digit.
std::optional<double> read_float(const std::string& text) {
  bool digit = false;
  int points = 0;
  for (char c : text) {
    if (c == '.') ++points;
    else if (c >= '0' && c <= '9') digit = true;
    else return std::nullopt;
  }
  if (!digit || points > 1) return std::nullopt;
  double value = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string CountryFormats::format_amount(double value) const {
  std::string text = group_thousands(core::format_fixed(value, 2));
  if (thousands_separator == "," && decimal_separator == ".") return text;
  // Swap through a mark that cannot occur in the formatted number.
  const std::string mark = "\x01";
  replace_all(text, ",", mark);
  replace_all(text, ".", decimal_separator);
  replace_all(text, mark, thousands_separator);
  return text;
}

std::string CountryFormats::format_amount(std::int64_t value) const {
  return format_amount(static_cast<double>(value));
}

std::optional<double> CountryFormats::parse_amount(std::string_view text) const {
  std::u32string chars = core::to_u32_lenient(text);
  std::string kept;
  for (char32_t c : chars) {
    if (c == U'.' || c == U',') {
      kept += static_cast<char>(c);
    } else if (core::is_digit(c)) {
      // Digits of other scripts read as their value, as float() reads them;
      // digit-like signs without a decimal value (superscripts) do not read.
      int32_t d = u_charDigitValue(static_cast<UChar32>(c));
      if (!core::is_decimal(c) || d < 0 || d > 9) return std::nullopt;
      kept += static_cast<char>('0' + d);
    }
  }
  if (kept.empty()) return std::nullopt;
  replace_all(kept, thousands_separator, "");
  replace_all(kept, decimal_separator, ".");
  return read_float(kept);
}

core::Json country_formats_to_json(const CountryFormats& f) {
  core::Json out = core::Json::object();
  out["country"] = f.country;
  out["date_order"] = f.date_order;
  out["date_separator"] = f.date_separator;
  out["decimal_separator"] = f.decimal_separator;
  out["thousands_separator"] = f.thousands_separator;
  out["currency"] = f.currency;
  out["currency_symbol"] = f.currency_symbol;
  out["spelled_date_dotted_lang"] = f.spelled_date_dotted_lang;
  return out;
}

}  // namespace kestravane::countries

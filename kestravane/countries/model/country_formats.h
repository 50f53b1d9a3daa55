// CountryFormats: how a country writes dates and amounts, and its currency.
//
// Immutable once built; shared read-only between threads. The surrogate
// generators write fake dates and amounts through it (date order, the dotted
// month language and the two separators); currency, symbol and date
// separator describe the country.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kestravane/core/json.h"

namespace kestravane::countries {

struct CountryFormats {
  std::string country;
  std::string date_order = "dmy";  // "dmy" or "mdy"
  std::string date_separator = ".";
  std::string decimal_separator = ",";
  std::string thousands_separator = ".";
  std::string currency = "EUR";         // ISO 4217
  std::string currency_symbol = "€";
  // Language given to a spelled date with a dotted German month abbreviation
  // that would otherwise count as English or French; empty when none.
  std::string spelled_date_dotted_lang;

  // Fixed-point text with two decimals in the country's separators, a
  // leading "-" for negative values. Rounding is that of fixed-point
  // formatting of the stored double, halves to even (0.125 -> 0.12,
  // 2.675 -> 2.67, 999.995 -> 1,000.00 in GB notation).
  std::string format_amount(double value) const;
  std::string format_amount(std::int64_t value) const;

  // Reads an amount written in the country's notation. Keeps only digits,
  // "." and ","; drops the thousands separator; reads the decimal separator
  // as the point. Absent when nothing is left or it does not read as a
  // number. The grouping is not checked, and a minus sign is lost, so every
  // result is zero or positive. Never throws.
  std::optional<double> parse_amount(std::string_view text) const;

  bool operator==(const CountryFormats&) const = default;
};

core::Json country_formats_to_json(const CountryFormats& formats);

}  // namespace kestravane::countries

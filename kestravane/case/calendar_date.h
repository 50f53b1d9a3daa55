// A calendar day of the proleptic Gregorian calendar between the years 1
// and 9999, the range the analyses work in: reading ISO dates, adding days
// and months, the weekday, and today's local date.
//
// Arithmetic that would leave the range gives none instead of a fault, so
// an absurd duration in a case type marks one deadline as not computable
// and never stops an analysis.
//
// Thread-safety: pure functions over a value type (today() reads the
// injectable clock).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestravane::cases {

struct CalendarDate {
  int year = 1;
  int month = 1;
  int day = 1;

  auto operator<=>(const CalendarDate&) const = default;

  // "YYYY-MM-DD".
  std::string iso() const;
  // "YYYYMMDD".
  std::string basic() const;
  // 0 = Monday ... 6 = Sunday.
  int weekday() const;
  bool weekend() const { return weekday() >= 5; }
};

// A valid date from "YYYY-MM-DD" (exactly that form, real month lengths);
// none otherwise.
std::optional<CalendarDate> parse_iso_date(std::string_view text);
// The ISO date in the first ten characters of a text ("2025-01-01T..."
// included); none when they are not one.
std::optional<CalendarDate> parse_iso_date_prefix(std::string_view text);

std::optional<CalendarDate> add_days(const CalendarDate& d, long long days);
// Adds months, keeping the day of the month cut down to the target
// month's last day.
std::optional<CalendarDate> add_months(const CalendarDate& d, long long months);
// The date itself, or the following Monday for a Saturday or Sunday.
std::optional<CalendarDate> next_business_day(const CalendarDate& d);

// Today's date in local time (core::clock()).
CalendarDate today_local();

}  // namespace kestravane::cases

/*
 * Does the date arithmetic on a plain year, month and day value. Day steps and weekdays go through
 * a std::chrono day count, while month steps are computed on a running month index. Functions that
 * can leave the years 1 to 9999 return none, so callers must test the result before they use it.
 */
#include "kestravane/case/calendar_date.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "kestravane/core/clock.h"

namespace kestravane::cases {
namespace {

namespace chr = std::chrono;

constexpr long long MIN_YEAR = 1;
constexpr long long MAX_YEAR = 9999;

// Expects a month from 1 to 12. A day past the month's end would spill over, so 31 April would
// count as 1 May.
chr::sys_days to_days(const CalendarDate& d) {
  return chr::sys_days(chr::year(d.year) / chr::month(static_cast<unsigned>(d.month)) / chr::day(static_cast<unsigned>(d.day)));
}

std::optional<CalendarDate> from_days(chr::sys_days days) {
  const chr::year_month_day ymd(days);
  const int y = static_cast<int>(ymd.year());
  if (y < MIN_YEAR || y > MAX_YEAR) return std::nullopt;
  return CalendarDate{y, static_cast<int>(static_cast<unsigned>(ymd.month())),
                      static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

bool digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Expects digits only, which parse_iso_date checks first; it has no overflow guard, and the fields
// read here have at most four digits.
int number(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

std::string CalendarDate::iso() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

std::string CalendarDate::basic() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
  return buf;
}

int CalendarDate::weekday() const {
  const chr::weekday wd(to_days(*this));
  // iso_encoding() counts Monday as 1 and Sunday as 7, hence the shift to 0 to 6.
  return static_cast<int>(wd.iso_encoding()) - 1;
}

std::optional<CalendarDate> parse_iso_date(std::string_view t) {
  // The length test comes first because the positions 4 and 7 are read right after it.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  if (!digits(t.substr(0, 4)) || !digits(t.substr(5, 2)) || !digits(t.substr(8, 2))) return std::nullopt;
  const int y = number(t.substr(0, 4)), m = number(t.substr(5, 2)), d = number(t.substr(8, 2));
  if (y < MIN_YEAR) return std::nullopt;
  const chr::year_month_day ymd(chr::year(y), chr::month(static_cast<unsigned>(m)), chr::day(static_cast<unsigned>(d)));
  // Rejects days the month does not have: "2025-02-29" gives none, "2024-02-29" is valid.
  if (!ymd.ok()) return std::nullopt;
  return CalendarDate{y, m, d};
}

std::optional<CalendarDate> parse_iso_date_prefix(std::string_view text) {
  if (text.size() < 10) return std::nullopt;
  return parse_iso_date(text.substr(0, 10));
}

std::optional<CalendarDate> add_days(const CalendarDate& d, long long days) {
  // Beyond this the result leaves the range anyway; the bound keeps the
  // arithmetic far from overflow.
  if (days > 4'000'000 || days < -4'000'000) return std::nullopt;
  return from_days(to_days(d) + chr::days(days));
}

std::optional<CalendarDate> add_months(const CalendarDate& d, long long months) {
  if (months > 200'000 || months < -200'000) return std::nullopt;
  // Months since year 0, with January as 0: 2025-01-31 plus 1 gives 24301, so year 2025, month 2,
  // and the day is cut to 28.
  const long long index = static_cast<long long>(d.year) * 12 + (d.month - 1) + months;
  // Rounds down for negative values too, so that the month below stays within 1 to 12: index -1
  // gives year -1, month 12.
  const long long year = index >= 0 ? index / 12 : -((-index + 11) / 12);
  const int month = static_cast<int>(index - year * 12) + 1;
  if (year < MIN_YEAR || year > MAX_YEAR) return std::nullopt;
  const chr::year_month_day_last last(chr::year(static_cast<int>(year)), chr::month_day_last(chr::month(static_cast<unsigned>(month))));
  const int last_day = static_cast<int>(static_cast<unsigned>(last.day()));
  return CalendarDate{static_cast<int>(year), month, std::min(d.day, last_day)};
}

// Looks at the weekday only; public holidays are not considered.
std::optional<CalendarDate> next_business_day(const CalendarDate& d) {
  const int wd = d.weekday();
  if (wd == 5) return add_days(d, 2);
  if (wd == 6) return add_days(d, 1);
  return d;
}

CalendarDate today_local() {
  const std::time_t t = static_cast<std::time_t>(core::clock().time());
  std::tm tm{};
  // localtime_r fills the caller's own buffer, so threads do not share a result as they would with
  // localtime.
  localtime_r(&t, &tm);
  return CalendarDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

}  // namespace kestravane::cases

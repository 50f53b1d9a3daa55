#include "kestravane/core/clock.h"

#include <time.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "kestravane/core/process_slot.h"

namespace kestravane::core {

namespace {

double read_clock(clockid_t id) {
  timespec ts{};
  ::clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Civil date of a day count since 1970-01-01 (proleptic Gregorian), after
// H. Hinnant's days_from_civil inverse; valid for every int64 day count we
// can get from a double of seconds.
void civil_from_days(std::int64_t z, std::int64_t* y, unsigned* m, unsigned* d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<std::int64_t>(yoe) + era * 400 + (*m <= 2);
}

// Years 1..9999 as datetime allows; anything else (NaN included) is refused
// rather than converted with undefined behaviour.
void check_range(double unix_seconds) {
  if (!(unix_seconds >= -62135596800.0 && unix_seconds < 253402300800.0)) {
    throw std::domain_error("time out of the range of years 1 to 9999");
  }
}

std::string format_utc(std::int64_t seconds, const char* suffix_fmt, long micro, const char* tz) {
  std::int64_t days = seconds / 86400;
  std::int64_t rem = seconds % 86400;
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  std::int64_t y;
  unsigned m, d;
  civil_from_days(days, &y, &m, &d);
  char buf[96];
  int n = std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d", static_cast<long long>(y), m, d,
                        static_cast<int>(rem / 3600), static_cast<int>(rem / 60 % 60), static_cast<int>(rem % 60));
  std::string out(buf, static_cast<std::size_t>(n));
  if (suffix_fmt) {
    n = std::snprintf(buf, sizeof buf, suffix_fmt, micro);
    out.append(buf, static_cast<std::size_t>(n));
  }
  out += tz;
  return out;
}

}  // namespace

double SystemClock::time() const { return read_clock(CLOCK_REALTIME); }

double SystemClock::monotonic() const { return read_clock(CLOCK_MONOTONIC); }

void SystemClock::sleep(double seconds) const {
  if (!(seconds > 0)) return;  // also NaN
  if (seconds > 1e9) seconds = 1e9;  // keeps the conversion to time_t defined
  timespec req{};
  req.tv_sec = static_cast<time_t>(seconds);
  req.tv_nsec = static_cast<long>((seconds - static_cast<double>(req.tv_sec)) * 1e9);
  timespec rem{};
  while (::nanosleep(&req, &rem) == -1 && errno == EINTR) req = rem;
}

double ManualClock::time() const {
  std::lock_guard<std::mutex> lock(mu_);
  return now_;
}

double ManualClock::monotonic() const {
  std::lock_guard<std::mutex> lock(mu_);
  return mono_;
}

// Sleeping on a manual clock returns at once and moves both times forward.
void ManualClock::sleep(double seconds) const {
  if (!(seconds > 0)) return;
  std::lock_guard<std::mutex> lock(mu_);
  now_ += seconds;
  mono_ += seconds;
}

// Wall time may be moved back; monotonic time only moves forward.
void ManualClock::advance(double seconds) {
  std::lock_guard<std::mutex> lock(mu_);
  now_ += seconds;
  if (seconds > 0) mono_ += seconds;
}

void ManualClock::set_time(double t) {
  std::lock_guard<std::mutex> lock(mu_);
  now_ = t;
}

namespace {
ProcessSlot<const Clock>& clock_slot() {
  static auto* slot = new ProcessSlot<const Clock>(std::make_shared<SystemClock>());
  return *slot;
}
}  // namespace

const Clock& clock() { return clock_slot().get(); }

std::shared_ptr<const Clock> set_clock(std::shared_ptr<const Clock> c) { return clock_slot().replace(std::move(c)); }

// Seconds precision: the fraction is dropped (floor), as formatting a
// datetime with timespec="seconds" does.
std::string iso_utc(double unix_seconds) {
  check_range(unix_seconds);
  return format_utc(static_cast<std::int64_t>(std::floor(unix_seconds)), nullptr, 0, "Z");
}

// As datetime.fromtimestamp(t, timezone.utc).isoformat(): the fraction is
// turned into microseconds rounded half to even, and, as isoformat does,
// the ".ffffff" part is left out when the microseconds are zero.
std::string iso_utc_micro(double unix_seconds) {
  check_range(unix_seconds);
  double int_part = 0;
  double frac = std::modf(unix_seconds, &int_part);
  double micro = std::nearbyint(frac * 1e6);  // default rounding mode: half to even
  if (micro >= 1e6) {
    micro -= 1e6;
    int_part += 1;
  } else if (micro < 0) {
    micro += 1e6;
    int_part -= 1;
  }
  const long us = static_cast<long>(micro);
  return format_utc(static_cast<std::int64_t>(int_part), us ? ".%06ld" : nullptr, us, "+00:00");
}

}  // namespace kestravane::core

/*
 * Splits Unix time into whole seconds and microseconds and prints it as local time.
 */
#include "kestravane/vault/local_time.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "kestravane/core/clock.h"

namespace kestravane::vault {

namespace {

std::string format_seconds(std::time_t secs) {
  std::tm tm{};
  localtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

}  // namespace

std::string local_iso_micro(double unix_seconds) {
  // floor keeps the fraction positive before 1970 too: -0.25 becomes second -1 plus 750000
  // microseconds.
  const double whole = std::floor(unix_seconds);
  auto micros = static_cast<long>(std::llround((unix_seconds - whole) * 1e6));
  auto secs = static_cast<std::time_t>(whole);
  // Rounding can reach a full second: 5.9999997 gives 1000000 microseconds, which becomes second 6
  // without a fraction.
  if (micros >= 1'000'000) {
    micros -= 1'000'000;
    secs += 1;
  }
  std::string out = format_seconds(secs);
  if (micros != 0) {
    char frac[32];
    std::snprintf(frac, sizeof frac, ".%06ld", micros);
    out += frac;
  }
  return out;
}

std::string local_iso_seconds(double unix_seconds) {
  // A bare cast would round towards zero and turn -0.5 into 0 instead of -1.
  return format_seconds(static_cast<std::time_t>(std::floor(unix_seconds)));
}

std::string _now_iso() { return local_iso_seconds(core::clock().time()); }

}  // namespace kestravane::vault

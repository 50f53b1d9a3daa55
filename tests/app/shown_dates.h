// Dates as the backend shows them to the model in the HTTP tests: today on
// this machine, days after it, the German and ISO forms, and the "today"
// the system prompt states.
#pragma once

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"

namespace kestravane::testing {

using Ymd = std::chrono::year_month_day;

inline Ymd local_today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return Ymd{std::chrono::year{tm.tm_year + 1900}, std::chrono::month{static_cast<unsigned>(tm.tm_mon + 1)},
             std::chrono::day{static_cast<unsigned>(tm.tm_mday)}};
}

inline Ymd plus_days(Ymd d, int n) { return Ymd{std::chrono::sys_days{d} + std::chrono::days{n}}; }

inline std::string german(Ymd d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", static_cast<unsigned>(d.day()), static_cast<unsigned>(d.month()),
                static_cast<int>(d.year()));
  return buf;
}

// The date the system prompt shows as today, in German or English form.
inline Ymd shown_today(const std::string& system_prompt) {
  const auto text = core::to_u32(system_prompt);
  if (const auto m = core::Regex::compile(std::string_view(R"(Heute ist der (\d\d)\.(\d\d)\.(\d{4}))"))->search(text)) {
    auto num = [&](int g) { return std::stoi(core::to_utf8(m->group(g))); };
    return Ymd{std::chrono::year{num(3)}, std::chrono::month{static_cast<unsigned>(num(2))},
               std::chrono::day{static_cast<unsigned>(num(1))}};
  }
  if (const auto m = core::Regex::compile(std::string_view(R"(Today is (\d{4})-(\d\d)-(\d\d))"))->search(text)) {
    auto num = [&](int g) { return std::stoi(core::to_utf8(m->group(g))); };
    return Ymd{std::chrono::year{num(1)}, std::chrono::month{static_cast<unsigned>(num(2))},
               std::chrono::day{static_cast<unsigned>(num(3))}};
  }
  return Ymd{};
}

inline std::string iso(Ymd d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return buf;
}

}  // namespace kestravane::testing

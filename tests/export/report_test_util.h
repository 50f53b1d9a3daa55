// Helpers for the report and certificate tests: fixture sessions, a fixed
// local time zone and clock, and golden files (rewritten instead of
// compared when KV_UPDATE_GOLDEN=1, for a reviewed change of the texts).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "kestravane/core/clock.h"
#include "kestravane/core/files.h"
#include "kestravane/core/json.h"
#include "kestravane/session/session.h"

namespace kestravane::testing {

inline std::filesystem::path report_fixture(const std::string& name) {
  return std::filesystem::path(KV_FIXTURES_DIR) / "report" / name;
}

inline session::Session fixture_session(const std::string& name) {
  return session::from_json(core::json_loads(core::read_file(report_fixture(name))));
}

// Local time is UTC and the clock stands at 2025-01-31 14:25:01.123456
// while the object lives.
class FixedTime {
 public:
  static constexpr double NOW = 1738333501.123456;
  FixedTime() {
    if (const char* tz = std::getenv("TZ")) old_tz_ = tz;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    old_clock_ = core::set_clock(std::make_shared<core::ManualClock>(NOW));
  }
  ~FixedTime() {
    core::set_clock(old_clock_);
    if (old_tz_)
      ::setenv("TZ", old_tz_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_tz_;
  std::shared_ptr<const core::Clock> old_clock_;
};

// Compares `actual` with the golden file (or writes it under KV_UPDATE_GOLDEN=1).
inline void expect_golden(const std::string& name, const std::string& actual) {
  const auto path = report_fixture("golden/" + name);
  const char* update = std::getenv("KV_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    core::atomic_write(path, actual, 0644, false);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_EQ(actual, core::read_file(path)) << "golden " << name;
}

}  // namespace kestravane::testing

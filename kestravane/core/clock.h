// Wall and monotonic time, injectable so that tests never wait.
//
// Production code asks clock() for the time. Tests install a ManualClock and
// move it by hand. Times are seconds as double (Unix epoch for wall time).
#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace kestravane::core {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double time() const = 0;       // seconds since the Unix epoch
  virtual double monotonic() const = 0;  // seconds, never goes back
  virtual void sleep(double seconds) const = 0;
};

class SystemClock final : public Clock {
 public:
  double time() const override;
  double monotonic() const override;
  void sleep(double seconds) const override;
};

// A clock that moves only when told; sleep() advances it. Thread-safe.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start = 1'700'000'000.0) : now_(start), mono_(0) {}
  double time() const override;
  double monotonic() const override;
  void sleep(double seconds) const override;
  void advance(double seconds);
  void set_time(double t);

 private:
  mutable std::mutex mu_;
  mutable double now_;
  mutable double mono_;
};

// The process-wide clock (SystemClock unless replaced). Thread-safe.
const Clock& clock();
std::shared_ptr<const Clock> set_clock(std::shared_ptr<const Clock> c);

// ISO 8601 local-free helpers on wall time (UTC).
// "2026-12-14T13:55:01Z"-style text with seconds precision.
std::string iso_utc(double unix_seconds);
// "2026-12-14T13:55:01.123456+00:00" (Python datetime.isoformat with UTC tz).
std::string iso_utc_micro(double unix_seconds);

}  // namespace kestravane::core

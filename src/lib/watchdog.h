// The health watchdog: checks the backend every 10 s and restarts it after
// three failed checks in a row, at most three times within 300 s; the next
// restart due within that time makes it give up for good.
//
// A backend that has not yet answered once since its start is given as long
// as the page's start gate waits for it (75 s): it is restarted only when
// its last three checks failed and that time is over, so a slow first start
// (a cold disk, a large vault) is not killed while the page still waits for
// it. Once it has answered, three failed checks in a row restart it.
//
// backend-restarted is sent only when the new start succeeded; a failed
// start has already sent backend-spawn-failed. backend-restart-limit is
// sent once, when the watchdog gives up.
//
// Time comes from the injected clock: pauses are clock.sleep() and restart
// stamps clock.monotonic(), so tests run the loop without waiting.
//
// Thread-safety: run() is meant for one plain thread of its own; request_stop()
// may be called from any thread and takes effect after the current pause.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "kestravane/core/clock.h"
#include "src/lib/events.h"
#include "src/lib/sidecar.h"

namespace kestravane::desktop {

struct WatchdogSettings {
  double pause_s = 10;             // before every check
  int failures_to_restart = 3;     // consecutive failed checks
  double stamp_lifetime_s = 300;   // a restart stamp this old (whole seconds) no longer counts
  std::size_t restarts_to_give_up = 3;
  double startup_grace_s = 75;     // the page's start gate waits this long
};

class Watchdog {
 public:
  // `check` runs one health check; `restart` stops the backend, starts it
  // again and says whether the start succeeded.
  Watchdog(const core::Clock& clock, std::function<bool()> check, std::function<bool()> restart, EventSink& events,
           LogLine log = log_to_stderr, WatchdogSettings settings = {});

  // Loops until it gives up (or a stop was requested); the backend is
  // taken to have been started at the call.
  void run();
  void request_stop() { stop_ = true; }

  // Monotonic times of the restarts performed.
  const std::vector<double>& restart_times() const { return restarts_; }

 private:
  bool wait_for_failures();

  const core::Clock& clock_;
  std::function<bool()> check_;
  std::function<bool()> restart_;
  EventSink& events_;
  LogLine log_;
  WatchdogSettings settings_;
  std::atomic<bool> stop_{false};
  std::vector<double> stamps_;
  std::vector<double> restarts_;
  double started_at_ = 0;
  bool answered_ = false;
};

// One health check as the watchdog runs it: the runtime file read anew, then
// GET /health on its port.
bool check_backend_health();

}  // namespace kestravane::desktop

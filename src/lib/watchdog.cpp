/*
 * Alternates between waiting for a run of failed checks and restarting the backend through the
 * injected callbacks. run() keeps the stamps of recent restarts and ends on a stop request or when
 * too many remain.
 */
#include "src/lib/watchdog.h"

#include <algorithm>
#include <cmath>

#include "src/lib/backend_info.h"
#include "src/lib/health_probe.h"

namespace kestravane::desktop {

Watchdog::Watchdog(const core::Clock& clock, std::function<bool()> check, std::function<bool()> restart,
                   EventSink& events, LogLine log, WatchdogSettings settings)
    : clock_(clock),
      check_(std::move(check)),
      restart_(std::move(restart)),
      events_(events),
      log_(std::move(log)),
      settings_(settings) {}

bool Watchdog::wait_for_failures() {
  int failures = 0;
  while (true) {
    clock_.sleep(settings_.pause_s);
    if (stop_) return false;
    if (check_()) {
      failures = 0;
      answered_ = true;
      continue;
    }
    ++failures;
    // During the grace period failures keep counting, so the restart comes with the first failed
    // check after it ends.
    const bool starting = !answered_ && clock_.monotonic() - started_at_ < settings_.startup_grace_s;
    if (failures >= settings_.failures_to_restart && !starting) return true;
  }
}

void Watchdog::run() {
  started_at_ = clock_.monotonic();
  answered_ = false;
  while (wait_for_failures()) {
    const double now = clock_.monotonic();
    // Whole seconds count: a stamp 299.9 s old stays, one 300.4 s old goes.
    std::erase_if(stamps_, [&](double stamp) { return std::floor(now - stamp) >= settings_.stamp_lifetime_s; });
    if (stamps_.size() >= settings_.restarts_to_give_up) {
      log_("[watchdog] Backend antwortet nicht \u2014 Neustart-Limit erreicht, gebe auf.");
      events_.emit(event::BACKEND_RESTART_LIMIT, nullptr);
      return;
    }
    // stamps_ is pruned for the limit, while restarts_ keeps the full history.
    stamps_.push_back(now);
    restarts_.push_back(now);
    log_("[watchdog] Backend antwortet nicht (3 Fehlversuche) \u2014 Neustart.");
    const bool started = restart_();
    if (started) events_.emit(event::BACKEND_RESTARTED, nullptr);
    // Read again because restart_() may take long; the grace period starts after it.
    started_at_ = clock_.monotonic();
    answered_ = false;
  }
}

bool check_backend_health() {
  auto info = read_backend_info();
  if (!info) return false;
  return probe_health(info->port);
}

}  // namespace kestravane::desktop

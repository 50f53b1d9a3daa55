// The watchdog's restart policy on an injected clock: checks every 10 s,
// a restart after three failures in a row, at most three restarts within
// 300 s, the start-up grace, and the events it sends.
#include <gtest/gtest.h>

#include <functional>

#include "src/lib/watchdog.h"
#include "tests/desktop/desktop_test_util.h"

namespace kestravane::desktop::testing {
namespace {

const std::string RESTART_LINE = "[watchdog] Backend antwortet nicht (3 Fehlversuche) \u2014 Neustart.";
const std::string LIMIT_LINE = "[watchdog] Backend antwortet nicht \u2014 Neustart-Limit erreicht, gebe auf.";

// Runs a watchdog whose check is `check` (given the seconds since the
// watchdog started); `after_restart` sees each restart time and says
// whether to stop watching after it.
struct WatchRun {
  core::ManualClock clock;
  Recorder recorder;
  std::vector<double> restarts;
  bool restart_succeeds = true;

  void go(const std::function<bool(double)>& check, const std::function<bool(double)>& stop_after = nullptr,
          WatchdogSettings settings = {}) {
    Watchdog* self = nullptr;
    Watchdog dog(
        clock, [&] { return check(clock.monotonic()); },
        [&] {
          restarts.push_back(clock.monotonic());
          if (stop_after && stop_after(clock.monotonic())) self->request_stop();
          return restart_succeeds;
        },
        recorder, recorder.logger(), settings);
    self = &dog;
    dog.run();
  }
};

WatchdogSettings without_grace() {
  WatchdogSettings settings;
  settings.startup_grace_s = 0;
  return settings;
}

// The real check (runtime file, then GET /health) against a scripted server.
class WatchdogAgainstServer : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    write_runtime_file(runtime_json(server.port()));
  }
  bool check_with(bool healthy) {
    server.set_answer(healthy ? "HTTP/1.0 200 OK\r\n\r\n{}" : "HTTP/1.0 503 Service Unavailable\r\n\r\n");
    return check_backend_health();
  }
  ScriptedServer server;
  WatchRun run;
};

TEST_F(WatchdogAgainstServer, NeverAnsweringBackendIsRestartedOnceThePageStoppedWaiting) {
  fs::remove(runtime_file());  // it never wrote its runtime file
  run.go([&](double) { return check_backend_health(); }, [](double) { return true; });
  // Every check fails; the first one past the page's 75 s restarts.
  EXPECT_EQ(run.restarts, std::vector<double>{80});
  EXPECT_EQ(run.recorder.lines(), std::vector<std::string>{RESTART_LINE});
  EXPECT_EQ(run.recorder.names(), std::vector<std::string>{"backend-restarted"});
}

TEST_F(WatchdogAgainstServer, AnsweredOnceThenThreeFailuresRestart) {
  run.go([&](double t) { return check_with(t <= 10); }, [](double) { return true; });
  EXPECT_EQ(run.restarts, std::vector<double>{40});
  EXPECT_GE(server.connections(), 4);
}

TEST_F(WatchdogAgainstServer, GivesUpWhenAFourthRestartIsDueWithin300Seconds) {
  // After every start the backend answers once, then stops answering;
  // after each restart the count starts at zero and the next check is 10 s on.
  double started = 0;
  Watchdog dog(
      run.clock, [&] { return check_with(run.clock.monotonic() - started <= 10); },
      [&] {
        run.restarts.push_back(run.clock.monotonic());
        started = run.clock.monotonic();
        return true;
      },
      run.recorder, run.recorder.logger());
  dog.run();  // returns when it gives up
  EXPECT_EQ(run.restarts, (std::vector<double>{40, 80, 120}));
  EXPECT_EQ(run.recorder.names(), (std::vector<std::string>{"backend-restarted", "backend-restarted",
                                                            "backend-restarted", "backend-restart-limit"}));
  EXPECT_EQ(run.recorder.lines(), (std::vector<std::string>{RESTART_LINE, RESTART_LINE, RESTART_LINE, LIMIT_LINE}));
  EXPECT_DOUBLE_EQ(run.clock.monotonic(), 160);
}

TEST_F(WatchdogAgainstServer, AStatusOtherThan200Fails) {
  server.set_answer("HTTP/1.0 401 Unauthorized\r\n\r\n");
  run.go([&](double) { return check_backend_health(); }, [](double) { return true; }, without_grace());
  EXPECT_EQ(run.restarts, std::vector<double>{30});
}

TEST(WatchdogPolicy, ARestartStampExactly300SecondsOldNoLongerCounts) {
  // Failures at 10-30 (restart at 30), healthy until 240, then failing for
  // good: restarts at 270 and 300; at 330 the stamp of 30 is exactly 300 s
  // old, so a fourth restart happens; at 360 three stamps are younger.
  WatchRun run;
  run.go([](double t) { return t > 30 && t < 250; }, nullptr, without_grace());
  EXPECT_EQ(run.restarts, (std::vector<double>{30, 270, 300, 330}));
  EXPECT_EQ(run.recorder.names().back(), "backend-restart-limit");
  EXPECT_DOUBLE_EQ(run.clock.monotonic(), 360);
}

TEST(WatchdogPolicy, A290SecondOldStampStillCounts) {
  WatchRun run;
  run.go([](double t) { return t > 30 && t < 240; }, nullptr, without_grace());
  EXPECT_EQ(run.restarts, (std::vector<double>{30, 260, 290}));
  EXPECT_DOUBLE_EQ(run.clock.monotonic(), 320);
}

TEST(WatchdogPolicy, AFailedStartSendsNoRestartedEvent) {
  WatchRun run;
  run.restart_succeeds = false;
  run.go([](double) { return false; }, nullptr, without_grace());
  EXPECT_EQ(run.restarts, (std::vector<double>{30, 60, 90}));
  EXPECT_EQ(run.recorder.names(), std::vector<std::string>{"backend-restart-limit"});
}

TEST(WatchdogPolicy, NeverThreeFailuresInARowNeverRestarts) {
  WatchRun run;
  Watchdog* self = nullptr;
  int n = 0;
  Watchdog dog(
      run.clock,
      [&] {
        if (++n == 30) self->request_stop();
        return n % 3 == 0;  // fail, fail, answer, ...
      },
      [&] {
        run.restarts.push_back(run.clock.monotonic());
        return true;
      },
      run.recorder, run.recorder.logger(), without_grace());
  self = &dog;
  dog.run();
  EXPECT_TRUE(run.restarts.empty());
  EXPECT_TRUE(run.recorder.names().empty());
}

TEST(WatchdogPolicy, AStartingBackendHasAsLongAsThePageWaits) {
  // First answer at 70 s: not restarted while starting; it is restarted
  // only after it answered and then failed three times (210, 220, 230).
  WatchRun run;
  run.go([](double t) { return t >= 70 && t <= 200; }, [](double) { return true; });
  EXPECT_EQ(run.restarts, std::vector<double>{230});
}

TEST(WatchdogPolicy, ANeverAnsweringBackendStillReachesTheLimit) {
  // Restarts at 80, 160 and 240 (each after the page's wait); the fourth
  // due at 320 finds three stamps younger than 300 s.
  WatchRun run;
  run.go([](double) { return false; });
  EXPECT_EQ(run.restarts, (std::vector<double>{80, 160, 240}));
  EXPECT_EQ(run.recorder.names().back(), "backend-restart-limit");
}

}  // namespace
}  // namespace kestravane::desktop::testing

// The real kestravane-desktop program: time from process start until its
// window shows the lock screen (the backend started, the page loaded, the
// start gate passed and the vault checked), each run with a fresh HOME and
// data directory. Needs a display: run it under xvfb-run, e.g.
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/desktop/desktop_bench_shell_start
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "tests/desktop/desktop_test_util.h"
#include "tests/desktop/shell_process.h"

namespace {

using namespace kestravane::desktop::testing;

void BM_StartToLockScreen(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  XSession x;
  for (auto _ : state) {
    const fs::path scratch = make_scratch("bench");
    double seconds = 0;
    {
      ShellProcess shell(fs::path(KV_BINARY_DIR) / "kestravane-desktop", scratch);
      std::optional<Window> window;
      const bool shown = eventually([&] {
        if (!window) window = x.find_window("Kestravane");
        return window && shows_lock_screen(x.capture(*window));
      });
      seconds = shell.elapsed_ms() / 1000.0;
      if (!shown) state.SkipWithError("no lock screen");
      if (window) x.request_close(*window);
      shell.wait_exit(20);
    }
    state.SetIterationTime(seconds);
    fs::remove_all(scratch);
    if (state.error_occurred()) break;
  }
}
BENCHMARK(BM_StartToLockScreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

// The real kestravane-backend program: time from process start to the
// banner, and ping requests per second over loopback HTTP (one connection
// per request, as the bridge answers one request per connection).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>

#include "tests/app/backend_process.h"

namespace {

namespace fs = std::filesystem;
using kestravane::testing::BackendProcess;
using kestravane::testing::http_post;

fs::path bench_dir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("kv-bench-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void BM_StartToBanner(benchmark::State& state) {
  fs::path dir = bench_dir("start");
  for (auto _ : state) {
    BackendProcess b;
    auto t0 = std::chrono::steady_clock::now();
    b.start(dir);
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    b.signal(SIGTERM);
    b.wait_exit();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_StartToBanner)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

std::atomic<BackendProcess*> g_backend{nullptr};
fs::path g_dir;

void BM_Ping(benchmark::State& state) {
  if (state.thread_index() == 0 && !g_backend) {
    g_dir = bench_dir("ping");
    auto* b = new BackendProcess();
    b->start(g_dir);
    g_backend = b;
  }
  // Benchmark threads start together after the setup above on thread 0.
  while (!g_backend) std::this_thread::yield();
  for (auto _ : state) {
    BackendProcess* b = g_backend;
    auto r = http_post(b->port(), "/api/ping", b->token(), "{}");
    if (r.status != 200) state.SkipWithError("ping failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ping)->UseRealTime()->Threads(1)->Threads(8);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  delete g_backend.load();
  fs::remove_all(g_dir);
  return 0;
}

// Argument errors over loopback HTTP against the real kestravane-backend:
// 1,000 calls with a missing, unknown or wrong-typed argument, one
// connection per request, with one client and with eight at once. Each is
// answered before the method runs (no incident, no program started), so
// the latency is the bridge's own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/app/backend_process.h"

namespace {

namespace fs = std::filesystem;
using kestravane::testing::BackendProcess;
using kestravane::testing::http_post;

struct Backend {
  Backend() : dir(fs::temp_directory_path() / ("kv-bench-argerr-" + std::to_string(::getpid()))) {
    // A directory left by an earlier process with the same pid would otherwise carry its state
    // into this run.
    fs::remove_all(dir);
    fs::create_directories(dir);
    process.start(dir);
    process.call("unlock_vault", R"({"password": "richtig-und-lang"})");
  }
  ~Backend() { fs::remove_all(dir); }
  fs::path dir;
  BackendProcess process;
};

BackendProcess& backend() {
  // Built on the first call and shared by both client counts; the benchmark asks for it before
  // taking any time, so process start and unlocking stay out of the figures.
  static Backend b;
  return b.process;
}

// The kinds of argument error, in turn.
const std::vector<std::pair<std::string, std::string>> CALLS = {
    {"case_state", "{}"},
    {"ping", R"({"x": 1})"},
    {"brain_search", R"({"query": "Vertrag", "k": "viele"})"},
    {"delete_case", R"({"case_id": "Akte", "cert_path": 5})"},
    {"export_docx", R"({"path": "brief.docx"})"},
    {"anonymize_preview", R"({"text": "Hallo", "profile": "lawyer", "mode": "quatsch"})"},
    {"ping", "[1]"},
};

// Nearest rank on a sorted copy: with 1000 values, q = 0.99 gives 0.99 * 999 + 0.5 = 989.51, so
// index 989. v must not be empty, as size() - 1 would wrap.
double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

void BM_ArgumentErrors(benchmark::State& state) {
  BackendProcess& b = backend();
  const int clients = static_cast<int>(state.range(0));
  // Integer division: 1 and 8 clients give 1000 and 125 calls each, while a count that does not
  // divide 1000 would make fewer calls in total.
  const int per_client = 1000 / clients;
  for (auto _ : state) {
    std::vector<double> latencies;
    std::mutex mu;
    bool failed = false;
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
      // c is captured by value because the loop changes it while the threads run; the locals
      // captured by reference outlive the threads through the joins below.
      threads.emplace_back([&, c] {
        std::vector<double> own;
        for (int i = 0; i < per_client; ++i) {
          // The offset c starts each client on a different kind: client 3 begins at entry 3 and
          // wraps to entry 0 at i = 4.
          const auto& [method, body] = CALLS[static_cast<std::size_t>(i + c) % CALLS.size()];
          const auto s = std::chrono::steady_clock::now();
          auto r = http_post(b.port(), "/api/" + method, b.token(), body);
          const auto e = std::chrono::steady_clock::now();
          // A reply naming invalid_body also counts as an argument error, whatever its status.
          if (r.status != 200 || r.body.find("_argument\"") == std::string::npos) {
            if (r.body.find("invalid_body") == std::string::npos) failed = true;
          }
          own.push_back(std::chrono::duration<double, std::milli>(e - s).count());
        }
        // Merging once per thread keeps waiting for the lock out of the single latencies.
        std::lock_guard<std::mutex> lock(mu);
        latencies.insert(latencies.end(), own.begin(), own.end());
      });
    }
    for (auto& t : threads) t.join();
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (failed) state.SkipWithError("a call was not answered as an argument error");
    // UseManualTime reports this value, in seconds: the whole batch including thread start and
    // join, but not the sorting below.
    state.SetIterationTime(total);
    state.counters["p50_ms"] = percentile(latencies, 0.50);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
    state.counters["calls"] = static_cast<double>(latencies.size());
  }
}
BENCHMARK(BM_ArgumentErrors)->Arg(1)->Arg(8)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

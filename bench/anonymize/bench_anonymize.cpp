// Throughput of the full anonymisation call (characters per second) on a
// 2 KB German letter and a 200 KB document, plus peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <sstream>

#include "kestravane/core/crypto.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/guard/tripwire.h"

using namespace kestravane;


namespace {

std::u32string letter() {
  std::ifstream f(std::string(KV_FIXTURES_DIR) + "/engine/brief_de.txt");
  std::stringstream ss;
  ss << f.rdbuf();
  return core::to_u32(ss.str());
}

// `n` characters of letters whose numbers differ from copy to copy, so that
// the values are distinct as in a real document.
std::u32string corpus(std::size_t n) {
  const std::u32string base = letter();
  std::u32string out;
  for (int i = 0; out.size() < n; ++i) {
    std::u32string copy = base;
    const std::u32string k = core::to_u32(std::to_string(10 + i % 89));
    for (std::size_t p = copy.find(U"2024"); p != std::u32string::npos; p = copy.find(U"2024", p + 4))
      copy.replace(p + 2, 2, k);
    out += copy;
    out += U"\n\n";
  }
  out.resize(n);
  return out;
}

void run(benchmark::State& state, std::size_t size) {
  countries::UseCountry de("DE");
  const std::u32string text = corpus(size);
  {
    // The pattern tables and word lists are built once per process (at
    // start-up in the server); keep that out of the measured calls.
    session::Session warm;
    engine::anonymize(letter(), &warm);
  }
  for (auto _ : state) {
    session::Session s;
    auto r = engine::anonymize(text, &s);
    benchmark::DoNotOptimize(r.text.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["chars_per_s"] =
      benchmark::Counter(static_cast<double>(text.size()), benchmark::Counter::kIsIterationInvariantRate);
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  state.counters["peak_rss_mb"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
}

void BM_Anonymize_Letter2KB(benchmark::State& state) { run(state, 2 * 1024); }

// A 2 KB letter in a case that already knows the values of a long document:
// every call echoes the case's known values.
void BM_Anonymize_Letter2KB_KnownCase(benchmark::State& state) {
  countries::UseCountry de("DE");
  session::Session known;
  engine::anonymize(corpus(200 * 1024), &known);
  const std::u32string text = corpus(2 * 1024);
  for (auto _ : state) {
    state.PauseTiming();
    session::Session s = known;
    state.ResumeTiming();
    auto r = engine::anonymize(text, &s);
    benchmark::DoNotOptimize(r.text.data());
  }
  state.counters["known_values"] = static_cast<double>(known.real_to_fake.size());
  state.counters["chars_per_s"] =
      benchmark::Counter(static_cast<double>(text.size()), benchmark::Counter::kIsIterationInvariantRate);
}
void BM_Anonymize_Document200KB(benchmark::State& state) { run(state, 200 * 1024); }

void BM_Tripwire_200KB(benchmark::State& state) {
  countries::UseCountry de("DE");
  const std::u32string text = corpus(200 * 1024);
  session::Session s;
  auto r = engine::anonymize(text, &s);
  for (auto _ : state) benchmark::DoNotOptimize(engine::find_leaks(r.text, &s));
  state.counters["chars_per_s"] =
      benchmark::Counter(static_cast<double>(text.size()), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_Anonymize_Letter2KB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Anonymize_Letter2KB_KnownCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Anonymize_Document200KB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Tripwire_200KB)->Unit(benchmark::kMillisecond);

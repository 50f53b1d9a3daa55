// The whole DATEV road on a large Buchungsstapel: reading, the passes with
// every proposed column approved, the restore check, writing. Reports rows
// per second and the peak resident memory of the process.
//
//   build/bench/structured/structured_bench_datev --benchmark_min_time=1x
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/structured/table_files.h"
#include "tests/structured/table_fixtures.h"

using namespace kestravane;
namespace tf = kestravane::table_fixtures;

namespace {

void run(benchmark::State& state) {
  countries::UseCountry de("DE");
  const std::size_t rows = static_cast<std::size_t>(state.range(0));
  tf::TempDir dir;
  const auto in = dir / "EXTF_Buchungsstapel.csv";
  tf::write_bytes(in, tf::datev21_bytes(false, rows));
  {
    // The pattern tables and word lists are built once per process (at
    // start-up in the server); keep that out of the measurement.
    session::Session warm;
    engine::anonymize(U"Rechnung Hans Müller", &warm);
  }
  const core::Json plan = structured::anonymize_file(in, std::nullopt, nullptr, nullptr);
  std::size_t written_rows = 0;
  for (auto _ : state) {
    session::Session s;
    const core::Json r = structured::anonymize_file(in, dir / "out.csv", &s, &plan);
    if (!r.value("written", false)) {
      core::Json reason = r;
      reason.erase("plan");
      state.SkipWithError(reason.dump().c_str());
      break;
    }
    written_rows = r.value("rows", 0);
    state.counters["not_restorable"] = r["restore_check"].value("not_restorable", 0);
    if (r["restore_check"].value("not_restorable", 0) > 0) state.SetLabel(r["restore_check"].dump());
  }
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(written_rows), benchmark::Counter::kIsIterationInvariantRate);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

BENCHMARK(run)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(50000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);

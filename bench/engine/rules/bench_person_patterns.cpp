// Compile time of the person-name patterns (the first-name alternation of
// GAZETTEER_NAME is the large one) and scan throughput of each over a
// 200 KB German letter text (characters per second).
#include <benchmark/benchmark.h>

#include "kestravane/engine/rules/person_patterns.h"

namespace {

using namespace kestravane::engine::patterns;

// Cuts the repeated letter to exactly size characters. The line breaks inside the paragraph
// matter, since they put a name and a role on lines of their own.
std::u32string letter_text(std::size_t size) {
  const std::u32string para =
      U"Sehr geehrte Frau Dr. Anna Schneider,\nin der Sache Herr Max MUSTERMANN ./. Meier schreibt Ihnen "
      U"Rechtsanwalt Karl Huber. Mandantin: Ute Kraus, Beklagte zu 1): Hans von der Heide. Wie mit dem Meier "
      U"besprochen, zahlt Schulz bis Montag; Dr. Schmidt, Anna Maria hat zugestimmt. Bitte rufen Sie "
      U"Prof. Dr. med. Lisa Vogt oder max.meier@example.de an.\n  Jana Roth\n  – Klägerin –\n\n";
  std::u32string text;
  while (text.size() < size) text += para;
  text.resize(size);
  return text;
}

void BM_CompilePersonPatterns(benchmark::State& state) {
  for (auto _ : state) {
    // A local library per iteration makes the compile cost recur; a shared one would show it at
    // most once.
    PatternLibrary lib(person_pattern_sources());
    benchmark::DoNotOptimize(lib.size());
  }
}
BENCHMARK(BM_CompilePersonPatterns)->Unit(benchmark::kMillisecond);

// Takes the pattern's name as an extra argument, so that each pattern gets a result line of its
// own.
void BM_ScanPersonPattern200KB(benchmark::State& state, const char* name) {
  const std::u32string text = letter_text(200 * 1024);
  // Looked up ahead of the loop, so the timing covers finditer alone.
  const auto& re = person_pattern(name);
  std::size_t matches = 0;
  for (auto _ : state) matches += re.finditer(text).size();
  benchmark::DoNotOptimize(matches);
  state.counters["chars_per_second"] =
      benchmark::Counter(double(text.size()), benchmark::Counter::kIsIterationInvariantRate);
}
// The second macro argument only labels the result, while the third is the string passed to the
// function. Keep both equal, or a figure is reported under another pattern's name.
BENCHMARK_CAPTURE(BM_ScanPersonPattern200KB, PERSON_TITLED, "PERSON_TITLED")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanPersonPattern200KB, GAZETTEER_NAME, "GAZETTEER_NAME")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanPersonPattern200KB, ROLE_TITLED_NAME, "ROLE_TITLED_NAME")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanPersonPattern200KB, FULL_NAME, "FULL_NAME")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanPersonPattern200KB, RUBRUM_LINE, "RUBRUM_LINE")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanPersonPattern200KB, SINGLE_NAME_AGGRESSIVE, "SINGLE_NAME_AGGRESSIVE")
    ->Unit(benchmark::kMillisecond);

}  // namespace

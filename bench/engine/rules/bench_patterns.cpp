// Compile time of the whole pattern library, and scan throughput of every
// pattern over a 200 KB German business text (characters per second).
#include <benchmark/benchmark.h>

#include "kestravane/engine/rules/patterns.h"

namespace {

using namespace kestravane::engine::patterns;

// Repeats the paragraph until size is reached and cuts the excess, so every run scans the same
// text of exactly size characters.
std::u32string german_text(std::size_t size) {
  const std::u32string para =
      U"Sehr geehrte Frau Schneider,\nin der Sache Müller ./. Meyer GmbH & Co. KG (Az. 12 O 345/20, LG Köln) "
      U"übersende ich die Rechnung Nr. RE-2024-0815 über 1.234,56 € vom 15. März 2024. Bitte überweisen Sie den "
      U"Betrag bis zum 01.04.2024 auf das Konto IBAN DE89 3704 0044 0532 0130 00, BIC COBADEFFXXX. Ihre "
      U"Steuer-ID 86 095 742 719 und die Steuernummer 123/456/78901 liegen uns vor. Sie erreichen mich unter "
      U"Tel. 0221 1234567 oder per E-Mail an kanzlei@beispiel-anwalt.de, Hauptstraße 5, 50667 Köln. "
      U"Der Termin findet am Montag um 14:30 Uhr statt; bitte bringen Sie den Personalausweis mit.\n\n";
  std::u32string text;
  while (text.size() < size) text += para;
  text.resize(size);
  return text;
}

void BM_CompileLibrary(benchmark::State& state) {
  for (auto _ : state) {
    // Built inside the loop, so each iteration pays for a new library and for destroying it again.
    PatternLibrary lib(pattern_sources());
    benchmark::DoNotOptimize(lib.size());
  }
}
BENCHMARK(BM_CompileLibrary)->Unit(benchmark::kMillisecond);

void BM_ScanWholeLibrary200KB(benchmark::State& state) {
  const std::u32string text = german_text(200 * 1024);
  // Fetched before the loop, which keeps the cost of obtaining the library out of the scan time.
  const auto& lib = library();
  std::size_t matches = 0;
  for (auto _ : state) {
    for (const auto& src : lib.sources()) matches += lib.get(src.name).finditer(text).size();
  }
  benchmark::DoNotOptimize(matches);
  state.SetItemsProcessed(state.iterations() * std::int64_t(text.size()));
  // The library multiplies this value by the iterations and divides by the time: 10 iterations in
  // 2 s give 204,800 * 10 / 2 = 1,024,000. The text counts once per iteration, however many
  // patterns go over it.
  state.counters["chars_per_second"] =
      benchmark::Counter(double(text.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScanWholeLibrary200KB)->Unit(benchmark::kMillisecond);

}  // namespace

// The fake of one long word, as the learning dialog's preview makes it:
// the shape-keeping fake (letters and digits) and the invented word
// (letters only), for words of 1,000 to 100,000 characters. Both draw one
// value per character; the time per character should stay flat.
#include <benchmark/benchmark.h>

#include <string>

#include "kestravane/engine/surrogate/mirror_data.h"

namespace {

std::u32string word_of(std::size_t n, bool digits) {
  std::u32string w = U"A";
  for (std::size_t i = 1; w.size() < n; ++i) w += static_cast<char32_t>(U'a' + i % 26);
  if (digits) w.back() = U'7';
  return w;
}

void BM_ShapeKeepingFake(benchmark::State& state) {
  const auto word = word_of(static_cast<std::size_t>(state.range(0)), true);
  for (auto _ : state) benchmark::DoNotOptimize(kestravane::engine::format_preserving_or_pseudo_word(word, U"bench"));
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ShapeKeepingFake)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity()->Unit(benchmark::kMillisecond);

void BM_InventedWord(benchmark::State& state) {
  const auto word = word_of(static_cast<std::size_t>(state.range(0)), false);
  for (auto _ : state) benchmark::DoNotOptimize(kestravane::engine::format_preserving_or_pseudo_word(word, U"bench"));
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InventedWord)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

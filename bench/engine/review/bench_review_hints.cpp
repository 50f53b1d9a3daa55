// Review hints and the answer checks on the texts of one turn: the hints of
// a 2 KB HR letter (every pattern of the hint tables over it) and the
// provenance and citation checks of a 2 KB drafted answer.
#include <benchmark/benchmark.h>

#include "kestravane/engine/guard/provenance.h"
#include "kestravane/engine/review/review_hints.h"

namespace {

using namespace kestravane::engine;

// Appends whole copies of para until the text has at least size characters, then cuts it to
// exactly size, so the last copy may end in mid-sentence. Sizes count char32_t elements, not
// bytes. para must not be empty, or the loop would never reach a size above zero.
std::u32string sized(const std::u32string& para, std::size_t size) {
  std::u32string text;
  while (text.size() < size) text += para;
  text.resize(size);
  return text;
}

const std::u32string HR_LETTER =
    U"Sehr geehrte Frau Becker,\nwir bestätigen die Krankmeldung vom 03.02.2024. Frau Becker ist seit 01.02.24 "
    U"arbeitsunfähig; eine AU-Bescheinigung liegt uns vor. Konfession: rk, Pflegegrad 2, GdB: 50. Die Anhörung "
    U"nach § 102 BetrVG zur Kündigung von Frau Anna Becker erfolgte am 05.02.2024. Sie ist Betriebsratsmitglied "
    U"und Mitglied der IG Metall. Der Jahresumsatz 2023 der GmbH betrug 2,4 Mio. €. Diagnose: F32.1, OPS "
    U"5-470. Die 92-jährige Mutter wohnt in Kleinhausen.\n\n";

const std::u32string ANSWER =
    U"Sehr geehrter Herr Lindner,\nbitte überweisen Sie 1.234,56 € bis zum 01.04.2024 auf DE44 5001 0517 5407 "
    U"3249 31 (BIC COBADEFFXXX). Der Anspruch folgt aus § 286 Abs. 1 BGB und § 288 BGB; Az. 12 O 345/21, LG "
    U"Köln. Rechnungsnummer: RE-2024-0815 vom 15. März 2023.\n\n";

void BM_ContextHints2KB(benchmark::State& state) {
  const std::u32string text = sized(HR_LETTER, 2048);
  std::size_t n = 0;
  // Adding up the result sizes gives the loop an outcome that depends on each call, which
  // DoNotOptimize then keeps alive.
  for (auto _ : state) n += review_hints::context_hints(text).size();
  benchmark::DoNotOptimize(n);
  state.SetItemsProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_ContextHints2KB)->Unit(benchmark::kMicrosecond);

void BM_AnswerChecks2KB(benchmark::State& state) {
  const std::u32string answer = sized(ANSWER, 2048);
  // The sources are built once, outside the timed loop. They hold the amount 1.234,56 € and the
  // name Lindner, which also occur in the answer.
  const auto sources = provenance::provenance_sources(U"Mahnung über 1.234,56 € an Herrn Lindner");
  std::size_t n = 0;
  for (auto _ : state) {
    // A fixed date instead of the clock's keeps runs made on different days comparable.
    n += provenance::check_provenance(answer, sources, provenance::Date{2025, 1, 1}).size();
    n += provenance::check_citations(answer, sources).size();
  }
  benchmark::DoNotOptimize(n);
  // Each character counts once per iteration although two checks go over it.
  state.SetItemsProcessed(state.iterations() * std::int64_t(answer.size()));
}
BENCHMARK(BM_AnswerChecks2KB)->Unit(benchmark::kMicrosecond);

}  // namespace

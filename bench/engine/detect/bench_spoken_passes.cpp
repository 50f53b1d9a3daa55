// The passes over values said aloud as the anonymisation call runs them:
// one token scan, then the values, the addresses and the firms over it. A
// written letter with digits and no spoken values (the common text), a
// dictated transcript full of them, and prose with no number at all (the
// number passes are left out), each about 2 KB.
#include <benchmark/benchmark.h>

#include "kestravane/engine/detect/spoken_address/spoken_address.h"
#include "kestravane/engine/detect/spoken_address/trade_names.h"
#include "kestravane/engine/detect/spoken/spoken_tokens.h"
#include "kestravane/engine/detect/spoken/spoken_values.h"

namespace {

using namespace kestravane::engine;

std::u32string sized(const std::u32string& para, std::size_t size) {
  std::u32string text;
  while (text.size() < size) text += para;
  text.resize(size);
  return text;
}

const std::u32string LETTER =
    U"Sehr geehrte Frau Becker,\nwir bestätigen Ihre Kündigung vom 03.02.2024 zum 31.03.2024. Ihre "
    U"Kundennummer 100 473 882 bleibt bestehen; das Guthaben von 1.234,56 € überweisen wir auf DE44 5001 0517 "
    U"5407 3249 31. Für Rückfragen erreichen Sie uns unter 0221 4567 1234 oder per Mail an service@beispiel.de. "
    U"Mit freundlichen Grüßen\nSchneider Bau GmbH, Lindenstraße 12, 50674 Köln\n\n";

const std::u32string TRANSCRIPT =
    U"AGENT: Ihre Kundennummer bitte?\nANRUFER: Ja, s strich f k eins neun acht sieben. Geboren bin ich am "
    U"zwölften Februar neunzehnhundertneunundachtzig, erreichbar unter null eins sieben zwei drei vier fünf "
    U"sechs sieben acht. Meine Mail ist olbricht punkt r at feinmechanik punkt de, ich wohne in der "
    U"Gneisenaustraße dreiundzwanzig, und die Hausverwaltung Sommer hat zweitausenddreihundert Euro Kaution.\n";

const std::u32string PROSE =
    U"Sehr geehrte Damen und Herren,\nwie besprochen sende ich Ihnen die Unterlagen zur Prüfung. Bitte sehen "
    U"Sie sich vor allem den Abschnitt über die Gewährleistung an, der uns beim letzten Gespräch noch unklar "
    U"war. Wir freuen uns auf Ihre Rückmeldung und stehen für Fragen gern bereit.\n\n";

void run(benchmark::State& state, const std::u32string& para) {
  const std::u32string text = sized(para, 2048);
  std::size_t n = 0;
  for (auto _ : state) {
    const auto tokens = spoken_tokens::scan(text);
    n += spoken_values::find(tokens, "de").size();
    n += spoken_address::find(tokens, "de").size();
    n += trade_names::find(tokens, "de").size();
  }
  benchmark::DoNotOptimize(n);
  state.SetItemsProcessed(state.iterations() * std::int64_t(text.size()));
}

void BM_SpokenPasses_Letter2KB(benchmark::State& state) { run(state, LETTER); }
BENCHMARK(BM_SpokenPasses_Letter2KB)->Unit(benchmark::kMicrosecond);

void BM_SpokenPasses_Transcript2KB(benchmark::State& state) { run(state, TRANSCRIPT); }
BENCHMARK(BM_SpokenPasses_Transcript2KB)->Unit(benchmark::kMicrosecond);

void BM_SpokenPasses_Prose2KB(benchmark::State& state) { run(state, PROSE); }
BENCHMARK(BM_SpokenPasses_Prose2KB)->Unit(benchmark::kMicrosecond);

}  // namespace

// Case ingest throughput: a 200-page text PDF read, name-scanned, chunked,
// pseudonymised and indexed, in pages per second; the read alone for
// comparison; and the peak memory of one whole ingest, measured in a child
// process that does nothing else.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/ingest/extractors.h"
#include "kestravane/ingest/pipeline.h"
#include "kestravane/memory/case_index.h"
#include "kestravane/memory/embedder.h"
#include "tests/ingest/fixtures/ingest_fixtures.h"

using namespace kestravane;

namespace {

constexpr int PAGES = 200;

const std::vector<std::string> GIVEN = {"Thomas", "Sabine", "Jürgen", "Anna", "Klaus", "Monika", "Stefan", "Petra"};
const std::vector<std::string> FAMILY = {"Kessler", "Brandt", "Lorenz", "Seidel", "Vogt", "Albrecht", "Krämer", "Busch"};

// One page of a case file: a letter head with a client's data and a few
// paragraphs of prose, different from page to page.
std::vector<std::string> page_lines(int page) {
  const std::string person = GIVEN[page % GIVEN.size()] + " " + FAMILY[(page / 3) % FAMILY.size()];
  const std::string day = std::to_string(1 + page % 28);
  const std::string n = std::to_string(1000 + page);
  std::vector<std::string> lines = {
      "Kanzlei Dr. Weber & Partner, Lindenallee 14, 50968 Köln",
      "Az. " + n + "/24 - Seite " + std::to_string(page + 1),
      "Mandant: Herr " + person + ", geboren am " + day + ".03.1978",
      "Anschrift: Bahnhofstraße " + std::to_string(page % 90 + 1) + ", 10115 Berlin",
      "Telefon: +49 30 1234" + n + ", IBAN: DE89 3704 0044 0532 0130 00",
      "",
      "Sehr geehrter Herr " + FAMILY[(page / 3) % FAMILY.size()] + ",",
      "",
      "die Müller Logistik GmbH hat am " + day + ".05.2024 den Betrag",
      "von " + n + ",00 EUR auf das genannte Konto überwiesen.",
      "Wir bitten Sie, den Eingang bis zum " + day + ".06.2024 zu",
      "bestätigen und die Unterlagen zum Vorgang beizufügen.",
      "",
  };
  const std::vector<std::string> prose = {
      "Nach Prüfung der vorliegenden Unterlagen ergibt sich, dass",
      "die Forderung dem Grunde nach besteht. Die Gegenseite hat",
      "die Frist zur Stellungnahme verstreichen lassen. Wir regen",
      "daher an, die Angelegenheit außergerichtlich beizulegen,",
      "und schlagen einen Vergleich über die Hälfte der Summe vor.",
      "Die Kosten des Verfahrens trägt jede Seite selbst, sofern",
      "nicht bis zum Ablauf des Monats eine Einigung erzielt wird.",
  };
  for (int k = 0; k < 2; ++k) {
    lines.insert(lines.end(), prose.begin(), prose.end());
    lines.push_back("");
  }
  lines.push_back("Mit freundlichen Grüßen");
  lines.push_back(GIVEN[(page + 3) % GIVEN.size()] + " Weber, Rechtsanwältin");
  return lines;
}

// The PDF, written once per process into a private folder.
const std::string& pdf_path() {
  static const std::string path = [] {
    static ingest::fixtures::ScratchDir dir;
    std::vector<std::vector<std::string>> pages;
    for (int p = 0; p < PAGES; ++p) pages.push_back(page_lines(p));
    const auto file = dir / "akte_200_seiten.pdf";
    ingest::fixtures::write_file(file, ingest::fixtures::text_pdf_bytes(pages));
    return file.string();
  }();
  return path;
}

void warm_up() {
  session::Session s;
  engine::anonymize(U"Sehr geehrter Herr Thomas Kessler, Bahnhofstraße 23, 10115 Berlin.", &s);
}

// One whole ingest as the facade runs it, index included.
std::size_t ingest_once() {
  session::Session s;
  s.case_id = "Akte";
  const ingest::IngestResult r = ingest::ingest_paths({pdf_path()}, s);
  const memory::MemoryStore index = memory::build_index(r.chunks, *memory::get_embedder());
  return index.size();
}

// The peak resident memory (MB) of a child that runs one ingest.
double child_peak_mb() {
  const pid_t pid = ::fork();
  if (pid == 0) {
    countries::UseCountry de("DE");
    ingest_once();
    ::_exit(0);
  }
  int status = 0;
  rusage ru{};
  ::wait4(pid, &status, 0, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

void BM_IngestPdf200Pages(benchmark::State& state) {
  countries::UseCountry de("DE");
  pdf_path();
  warm_up();
  std::size_t entries = 0;
  for (auto _ : state) entries = ingest_once();
  state.counters["pages_per_s"] = benchmark::Counter(PAGES, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["chunks"] = static_cast<double>(entries);
  state.counters["peak_rss_mb"] = child_peak_mb();
}
BENCHMARK(BM_IngestPdf200Pages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadPdf200Pages(benchmark::State& state) {
  pdf_path();
  std::size_t chars = 0;
  for (auto _ : state) chars = ingest::extract(pdf_path()).text.size();
  state.counters["pages_per_s"] = benchmark::Counter(PAGES, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes"] = static_cast<double>(chars);
}
BENCHMARK(BM_ReadPdf200Pages)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

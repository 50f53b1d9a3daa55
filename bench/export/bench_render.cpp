// Rendering a long AI answer: a 200-page document (headings, paragraphs
// with inline markup, bullets, tables) to PDF and to DOCX, with a
// letterhead. Reports the pages written and the process's peak resident
// memory (KiB) as counters.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "kestravane/core/random.h"
#include "kestravane/export/render/docx_renderer.h"
#include "kestravane/export/render/pdf_renderer.h"

namespace {

namespace fs = std::filesystem;
using namespace kestravane::exports;

// About 200 A4 pages in the PDF layout.
std::string long_answer() {
  std::string text;
  // Each section holds a heading, three equal paragraphs, a list and a table. The page count
  // follows from the number of sections: 428 over about 200 pages is a little more than two per
  // page, so a change to the texts or the layout calls for a new number.
  for (int section = 1; section <= 428; ++section) {
    text += "## Abschnitt " + std::to_string(section) + ": Sachverhalt und Würdigung\n\n";
    for (int p = 0; p < 3; ++p)
      text += "Die Mandantin **Erika Musterfrau** hat am 12.03.2024 fristgerecht Widerspruch eingelegt. "
              "Nach *ständiger Rechtsprechung* ist der Bescheid aufzuheben, soweit die Behörde ihr Ermessen "
              "nicht ausgeübt hat; die Begründung trägt die Entscheidung nicht — es fehlt an einer Abwägung "
              "der widerstreitenden Interessen, die den Anforderungen des § 39 VwVfG genügt.\n\n";
    text += "- Frist gewahrt\n- Zuständigkeit gegeben\n- Begründetheit zu prüfen\n\n";
    text += "| Position | Betrag | Anmerkung |\n|---|---|---|\n| Miete | 1.250,00 € | monatlich |\n"
            "| Nebenkosten | 310,00 € | Vorauszahlung |\n\n";
  }
  return text + "Mit freundlichen Grüßen\n";
}

fs::path bench_dir() {
  // The random suffix keeps processes that run at the same time out of each other's folder. The
  // caller has to remove the folder.
  fs::path dir = fs::temp_directory_path() / ("kv-bench-export-" + kestravane::core::SecureRandom().token_hex(4));
  fs::create_directories(dir);
  return dir;
}

// The value is the high-water mark of the whole process and never falls. A benchmark that runs
// second in the same process therefore reports at least the peak of the first; filter for one
// benchmark to see its own figure.
double peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss);
}

CompanyProfile letterhead() {
  CompanyProfile p;
  p.company_name = "Kanzlei Berg & Partner";
  p.address = "Hauptstraße 1\n10115 Berlin";
  p.footer_text = "Kanzlei Berg & Partner · Amtsgericht Berlin PR 1234";
  return p;
}

void BM_Pdf200Pages(benchmark::State& state) {
  const std::string text = long_answer();
  const fs::path dir = bench_dir();
  // Handed to the export by address, so it has to live until the loop is done.
  const CompanyProfile profile = letterhead();
  for (auto _ : state) {
    // Each iteration gets the same path, so the size and page count below describe the last
    // export.
    export_pdf(text, dir / "answer.pdf", {"Widerspruchsbegründung", "Akte 2024-17", &profile, "de"});
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(dir / "answer.pdf"));
  // Without pdfinfo the shell still starts, but its error text is discarded and nothing can be
  // read from the pipe, so the pages counter is simply left out.
  const std::string info = "pdfinfo '" + (dir / "answer.pdf").string() + "' 2>/dev/null | grep Pages";
  if (FILE* pipe = ::popen(info.c_str(), "r")) {
    int pages = 0;
    // The blank in the format matches any run of blanks between the label and the number.
    if (std::fscanf(pipe, "Pages: %d", &pages) == 1) state.counters["pages"] = pages;
    ::pclose(pipe);
  }
  state.counters["peak_rss_KiB"] = peak_rss_kib();
  // Must come after the file size and the page count have been taken.
  fs::remove_all(dir);
}
BENCHMARK(BM_Pdf200Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Docx200Pages(benchmark::State& state) {
  const std::string text = long_answer();
  const fs::path dir = bench_dir();
  const CompanyProfile profile = letterhead();
  for (auto _ : state) {
    // Same text, titles and letterhead as for the PDF, so the two times can be set side by side.
    export_docx(text, dir / "answer.docx", {"Widerspruchsbegründung", "Akte 2024-17", &profile, "de"});
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(dir / "answer.docx"));
  state.counters["peak_rss_KiB"] = peak_rss_kib();
  fs::remove_all(dir);
}
BENCHMARK(BM_Docx200Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

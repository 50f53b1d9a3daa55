// How the protection preview in one case scales with the documents that other
// cases hold, over loopback HTTP against the real kestravane-backend.
//
// One backend; other cases are added step by step, each with one generated
// document of about 200 KB read in through `ingest_paths` (chunks, parties,
// document index and semantic index stored as in real use). After each step
// a 2 KB letter is previewed in a case of its own: latency p50/p99, bytes the
// backend wrote per preview (write(2) bytes from /proc/<pid>/io), and the
// bytes the data directory holds per KB of document text.
//
// KV_BENCH_BACKEND=<program> runs another build of the backend (to compare
// a version before a change with the one after it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/app/backend_process.h"

namespace {

namespace fs = std::filesystem;
using kestravane::testing::BackendProcess;
using kestravane::testing::http_post;

const char* const LETTER =
    "Sehr geehrter Herr Dr. Thomas Müller,\n\n"
    "in der Angelegenheit Müller ./. Schneider Bau GmbH (Az. 12 O 345/24, Landgericht Köln) bestätigen wir den "
    "Eingang Ihres Schreibens vom 14.03.2024. Unsere Mandantin, Frau Sabine Krämer, geboren am 02.05.1978, "
    "wohnhaft in der Lindenstraße 17, 50674 Köln, hat uns mit der Wahrnehmung ihrer Interessen beauftragt.\n\n"
    "Die Forderung in Höhe von 12.480,50 EUR ist seit dem 01.02.2024 fällig. Wir fordern Sie auf, den Betrag "
    "bis zum 30.04.2024 auf das Konto unserer Mandantin bei der Sparkasse KölnBonn, IBAN DE89 3704 0044 0532 "
    "0130 00, BIC COLSDE33XXX, zu überweisen. Bitte geben Sie als Verwendungszweck die Rechnungsnummer "
    "RE-2024-0815 an.\n\n"
    "Für Rückfragen erreichen Sie die zuständige Sachbearbeiterin, Frau Julia Hoffmann, unter der Telefonnummer "
    "0221 4567890 oder per E-Mail an j.hoffmann@kanzlei-beispiel.de. Die Steuernummer unserer Mandantin lautet "
    "215/5678/1234, ihre Umsatzsteuer-Identifikationsnummer DE123456789.\n\n"
    "Sollte die Zahlung nicht fristgerecht eingehen, werden wir ohne weitere Ankündigung gerichtliche Schritte "
    "einleiten. Die Kosten des Verfahrens gehen dann zu Ihren Lasten. Bitte beachten Sie, dass Herr Peter "
    "Schneider als Geschäftsführer der Schneider Bau GmbH, Industriestraße 5, 51063 Köln, bereits mit Schreiben "
    "vom 20.03.2024 zur Zahlung aufgefordert wurde.\n\n"
    "Mit freundlichen Grüßen\n\n"
    "Rechtsanwältin Dr. Anna Becker";

const char* const FIRST[] = {"Jonas", "Lea", "Felix", "Marie", "Paul", "Emma", "Lukas", "Hannah", "Tim", "Laura"};
const char* const LAST[] = {"Wagner", "Becker", "Schulz", "Hofmann", "Koch", "Richter", "Klein", "Wolf", "Neumann",
                            "Schwarz"};

// A document of about `bytes` bytes: numbered paragraphs of a contract file
// with names, dates, amounts and addresses, varied per case.
std::string make_document(int seed, std::size_t bytes) {
  std::string out;
  for (int p = 0; out.size() < bytes; ++p) {
    const int a = (seed * 7 + p) % 10, b = (seed * 3 + p * 5) % 10;
    std::ostringstream s;
    s << "Absatz " << p + 1 << ". Der Vertrag zwischen " << FIRST[a] << " " << LAST[b] << " und der "
      << LAST[(a + b) % 10] << " Handels GmbH vom " << (p % 28) + 1 << "." << (p % 12) + 1 << ".2023 regelt die "
      << "Lieferung von Waren im Wert von " << 1000 + (p * 37 % 9000) << ",00 EUR. Die Parteien vereinbaren, dass "
      << "Streitigkeiten vor dem Landgericht Köln verhandelt werden. Ansprechpartner ist " << FIRST[b] << " "
      << LAST[a] << ", Hauptstraße " << (p % 90) + 1 << ", 5067" << p % 10 << " Köln. Die Lieferung erfolgt "
      << "frei Haus, die Gefahr geht mit der Übergabe auf den Käufer über, Mängel sind binnen vierzehn Tagen "
      << "schriftlich anzuzeigen, und die Gewährleistung richtet sich im Übrigen nach den gesetzlichen Vorschriften.\n\n";
    out += s.str();
  }
  return out;
}

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

// Bytes the process has written through write(2) so far.
double written_bytes(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  double value = 0;
  while (in >> key >> value)
    if (key == "wchar:") return value;
  return 0;
}

double folder_bytes(const fs::path& dir) {
  double total = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) total += static_cast<double>(e.file_size());
  return total;
}

// Sizes of the other cases' documents, in bytes; the series of case counts.
constexpr std::size_t DOC_BYTES = 200 * 1024;
const int SERIES[] = {0, 1, 5, 10, 20};

void BM_PreviewWithOtherCases(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("kv-bench-scale-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "docs");
  BackendProcess b;
  if (const char* program = std::getenv("KV_BENCH_BACKEND")) b.set_program(program);
  b.start(dir);
  b.call("unlock_vault", R"({"password": "richtig-und-lang"})");
  const std::string body =
      kestravane::core::Json{{"text", LETTER}, {"profile", "lawyer"}, {"case_id", "Brief"}}.dump();
  for (int i = 0; i < 5; ++i) http_post(b.port(), "/api/anonymize_preview", b.token(), body);

  for (auto _ : state) {
    int cases = 0;
    double ingest_ms_total = 0;
    for (int target : SERIES) {
      while (cases < target) {
        const fs::path doc = dir / "docs" / ("vertrag-" + std::to_string(cases) + ".txt");
        std::ofstream(doc) << make_document(cases, DOC_BYTES);
        const kestravane::core::Json args = {
            {"paths", {doc.string()}}, {"case_id", "Akte " + std::to_string(cases)}};
        const auto s = std::chrono::steady_clock::now();
        auto r = http_post(b.port(), "/api/ingest_paths", b.token(), args.dump());
        ingest_ms_total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s).count();
        if (r.status != 200 || r.body.find("\"ok\": true") == std::string::npos) {
          state.SkipWithError(("ingest failed: " + r.body.substr(0, 300)).c_str());
          return;
        }
        ++cases;
      }
      std::vector<double> latencies;
      const double before = written_bytes(b.pid());
      const int runs = 40;
      for (int i = 0; i < runs; ++i) {
        const auto s = std::chrono::steady_clock::now();
        auto r = http_post(b.port(), "/api/anonymize_preview", b.token(), body);
        latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s).count());
        if (r.status != 200 || r.body.find("\"ok\": true") == std::string::npos) {
          state.SkipWithError("a preview failed");
          return;
        }
      }
      const double per_preview = (written_bytes(b.pid()) - before) / runs;
      const std::string n = std::to_string(target);
      state.counters["p50_ms_" + n] = percentile(latencies, 0.5);
      state.counters["p99_ms_" + n] = percentile(latencies, 0.99);
      state.counters["written_kb_per_preview_" + n] = per_preview / 1024.0;
      if (target > 0) {
        state.counters["stored_bytes_per_doc_kb_" + n] = folder_bytes(dir) / (target * DOC_BYTES / 1024.0);
        state.counters["ingest_ms_avg_" + n] = ingest_ms_total / cases;
      }
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_PreviewWithOtherCases)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

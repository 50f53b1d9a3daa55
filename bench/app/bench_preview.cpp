// The protection preview of a 2 KB letter over loopback HTTP against the
// real kestravane-backend: latency per request (p50 and p99) with one client
// and with eight clients at once. Each client sends its previews one after
// the other, one connection per request, as the user interface does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/app/backend_process.h"

namespace {

namespace fs = std::filesystem;
using kestravane::testing::BackendProcess;
using kestravane::testing::http_post;

// About 2 KB of a German lawyer's letter with names, addresses, dates,
// account and file numbers.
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
    "Eine Kopie dieses Schreibens geht an Herrn Rechtsanwalt Markus Weber, Kanzlei Weber & Partner, "
    "Schildergasse 32, 50667 Köln.\n\n"
    "Ergänzend weisen wir darauf hin, dass die Versicherungsnummer unserer Mandantin 12 020578 K 123 sowie die "
    "Versicherungsscheinnummer VS-2023-44871 im Schadensfall vom 12.01.2024 bereits der Allianz Versicherungs-AG, "
    "Königinstraße 28, 80802 München, mitgeteilt wurden. Der Sachverständige, Herr Dipl.-Ing. Klaus Richter, hat "
    "sein Gutachten am 28.02.2024 vorgelegt; es liegt diesem Schreiben in Kopie bei. Einer gütlichen Einigung "
    "stehen wir weiterhin offen gegenüber, sofern Sie uns bis zum genannten Termin einen Vorschlag unterbreiten.\n\n"
    "Mit freundlichen Grüßen\n\n"
    "Rechtsanwältin Dr. Anna Becker";

fs::path bench_dir() {
  fs::path dir = fs::temp_directory_path() / ("kv-bench-preview-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// One backend for all runs, with an unlocked vault; stopped at exit.
struct Backend {
  Backend() : dir(bench_dir()) {
    process.start(dir);
    process.call("unlock_vault", R"({"password": "richtig-und-lang"})");
  }
  ~Backend() { fs::remove_all(dir); }
  fs::path dir;
  BackendProcess process;
};

BackendProcess& backend() {
  static Backend b;
  return b.process;
}

std::string request_body(const std::string& case_id) {
  kestravane::core::Json args = {{"text", LETTER}, {"profile", "lawyer"}, {"case_id", case_id}};
  return args.dump();
}

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

// state.range(0) clients, each sending `per_client` previews; with
// `in_case` each client previews in a case of its own (the session is then
// loaded and stored in the vault under the case's lock), else without a case.
void run_previews(benchmark::State& state, bool in_case) {
  BackendProcess& b = backend();
  const int clients = static_cast<int>(state.range(0));
  const int per_client = 400 / clients + 20;
  // Warm-up: the first calls build the detection tables.
  for (int i = 0; i < 5; ++i) http_post(b.port(), "/api/anonymize_preview", b.token(), request_body(""));

  for (auto _ : state) {
    std::vector<double> latencies;
    std::mutex mu;
    bool failed = false;
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
      threads.emplace_back([&, c] {
        const std::string body = request_body(in_case ? "Bench " + std::to_string(c) : "");
        std::vector<double> own;
        for (int i = 0; i < per_client; ++i) {
          const auto s = std::chrono::steady_clock::now();
          auto r = http_post(b.port(), "/api/anonymize_preview", b.token(), body);
          const auto e = std::chrono::steady_clock::now();
          if (r.status != 200 || r.body.find("\"ok\": true") == std::string::npos) failed = true;
          own.push_back(std::chrono::duration<double, std::milli>(e - s).count());
        }
        std::lock_guard<std::mutex> lock(mu);
        latencies.insert(latencies.end(), own.begin(), own.end());
      });
    }
    for (auto& t : threads) t.join();
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (failed) state.SkipWithError("a preview failed");
    state.SetIterationTime(total);
    state.counters["p50_ms"] = percentile(latencies, 0.50);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
    state.counters["previews_per_s"] = static_cast<double>(latencies.size()) / total;
  }
}
void BM_PreviewLetter(benchmark::State& state) { run_previews(state, false); }
void BM_PreviewLetterInCase(benchmark::State& state) { run_previews(state, true); }
BENCHMARK(BM_PreviewLetter)->Arg(1)->Arg(8)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewLetterInCase)->Arg(1)->Arg(8)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

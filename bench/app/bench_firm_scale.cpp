// A firm's vault over loopback HTTP against the real kestravane-backend:
// KV_FIRM_CASES cases (default 200), each holding KV_FIRM_DOC_KB KB of
// document text (default 1024) as stored chunks with their semantic index,
// generated straight into the vault (reading that much text through the
// ingest would take hours). Measured in one run, against an empty vault of
// the same backend build:
//   - unlock time (includes one key derivation at 600,000 iterations),
//     resident memory of the backend after unlock;
//   - preview of a 2 KB letter in a case that holds documents: p50 / p99,
//     and the same in the empty vault;
//   - a send of that letter (preview, then send with its hash) to a fake
//     provider on 127.0.0.1 that answers at once: the send's p50 / p99 is
//     its local overhead;
//   - ingest of one more 200 KB document into such a case;
//   - bytes stored per KB of document text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "kestravane/ingest/records.h"
#include "kestravane/memory/case_index.h"
#include "kestravane/memory/embedder.h"
#include "kestravane/vault/vault.h"
#include "tests/app/backend_process.h"
#include "tests/app/fake_ai_server.h"

namespace {

namespace fs = std::filesystem;
using kestravane::core::Json;
using kestravane::testing::BackendProcess;
using kestravane::testing::http_post;

// The vault is created in generate() and opened through unlock_vault with this one constant; the
// two must agree or the unlock fails.
const std::string PW = "richtig-und-lang";

// Names, addresses and account numbers stand here in the clear, unlike the text from paragraph(),
// which already holds placeholders. Previews and sends use the same letter in both vaults, so
// their figures differ only by what the vault holds.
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

// Unset and empty variables both give the fallback. Any other value goes through atoi, so "50"
// gives 50 and a word without leading digits gives 0.
int env_int(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// A pseudonymised paragraph as the ingest stores it.
std::string paragraph(int c, int p) {
  // The text depends on c and p alone, so every run stores the same content. For c = 17 and p = 3
  // it names "Absatz 4 der Akte 17", PERSON_004, ORGANISATION_001 (20 % 10 + 1), DATUM_004 and a
  // value of 1111,00 EUR (1000 + 111).
  std::ostringstream s;
  s << "Absatz " << p + 1 << " der Akte " << c << ". Der Vertrag zwischen PERSON_00" << p % 10 + 1
    << " und der ORGANISATION_00" << (p + c) % 10 + 1 << " vom DATUM_00" << p % 7 + 1
    << " regelt die Lieferung von Waren im Wert von " << 1000 + (p * 37 % 9000)
    << ",00 EUR. Streitigkeiten werden vor dem zuständigen Gericht verhandelt; die Lieferung erfolgt frei Haus, "
       "die Gefahr geht mit der Übergabe auf den Käufer über, Mängel sind binnen vierzehn Tagen schriftlich "
       "anzuzeigen, und die Gewährleistung richtet sich nach den gesetzlichen Vorschriften.\n\n";
  return s.str();
}

// Chunks of about 4 KB each, `kb` KB in all, for case c.
std::vector<kestravane::ingest::AnonChunk> case_chunks(int c, int kb) {
  std::vector<kestravane::ingest::AnonChunk> out;
  std::size_t total = 0;
  int p = 0;
  // All chunks of a case share one hash because they belong to one document. The case number in
  // front keeps the hashes of different cases apart: case 5 gives "5" and 63 letters, case 17
  // gives 65 characters, which substr cuts back to 64.
  const std::string sha = kestravane::core::Json(c).dump() + std::string(63, 'a');
  // The size is checked before each chunk, so the total ends at the first chunk boundary at or
  // past the target. Each chunk has at least 4000 bytes, which makes at most 263 chunks for 1024
  // KB; with kb = 0 the result is empty.
  while (total < static_cast<std::size_t>(kb) * 1024) {
    kestravane::ingest::AnonChunk ch;
    ch.source_path = "/akten/" + std::to_string(c) + "/vertrag.pdf";
    ch.sha256 = sha.substr(0, 64);
    ch.index = static_cast<int>(out.size());
    while (ch.anon_text.size() < 4000) ch.anon_text += paragraph(c, p++);
    // Offsets count UTF-8 bytes, not characters, and are half-open: a chunk starts where the
    // previous one ended, without gap or overlap. The paragraph counter p also runs on across
    // chunks.
    ch.char_start = static_cast<long>(total);
    total += ch.anon_text.size();
    ch.char_end = static_cast<long>(total);
    // Two chunks share a page: indexes 0 and 1 are on page 1, indexes 2 and 3 on page 2.
    ch.page = ch.index / 2 + 1;
    ch.page_end = ch.page;
    out.push_back(std::move(ch));
  }
  return out;
}

// Writes the firm's vault: every case a session and its documents with index.
double generate(const fs::path& dir, int cases, int kb) {
  kestravane::vault::VaultOptions o;
  o.publish = false;
  // The vault object lives only inside this function. It is destroyed on return, before the caller
  // measures the folder and starts a backend on it.
  kestravane::vault::Vault v(dir / "vault.enc", PW, o);
  const auto embedder = kestravane::memory::get_embedder();
  double text_bytes = 0;
  for (int c = 0; c < cases; ++c) {
    // The measurements address cases by this exact form of id. "Akte 17" and "Akte 3" hold
    // generated documents only if at least 18 cases are written.
    const std::string id = "Akte " + std::to_string(c);
    kestravane::session::Session s;
    s.case_id = id;
    v.save_session(id, s);
    const auto chunks = case_chunks(c, kb);
    Json dicts = Json::array();
    for (const auto& ch : chunks) {
      dicts.push_back(ch.to_dict());
      // Counts the bytes of chunk text alone, without metadata or index; this is the divisor for
      // stored_bytes_per_text_kb.
      text_bytes += static_cast<double>(ch.anon_text.size());
    }
    v.add_documents(id, dicts);
    // The index is built from the same chunks that were just stored, so documents and index
    // describe the same text.
    v.save_index(id, kestravane::memory::build_index(chunks, *embedder).to_dict());
  }
  return text_bytes;
}

// Takes the values by copy, so sorting leaves the caller's order alone, and picks the nearest
// rank, round(q * (n - 1)), without interpolating. With 200 values p50 is index 100 and p99 index
// 197; with 50 values p99 is index 49, the slowest one. The vector must not be empty, since size()
// - 1 would wrap around.
double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

// Linux reports VmRSS in kB, so a line with 204800 kB gives 200. stod skips the padding before the
// number and stops at the unit. The result is 0 if the file can't be read or has no such line.
double rss_mb(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Sums the whole tree, so files written beside vault.enc count as well.
double folder_bytes(const fs::path& dir) {
  double total = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) total += static_cast<double>(e.file_size());
  return total;
}

double ms_since(std::chrono::steady_clock::time_point s) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s).count();
}

// Milliseconds. sends() returns its figures in this type too.
struct PreviewFigures {
  double p50 = 0, p99 = 0;
};

// Preview then send, `runs` times; the latencies of the sends.
PreviewFigures sends(BackendProcess& b, const std::string& case_id, int runs, benchmark::State& state) {
  const std::string body = Json{{"text", LETTER}, {"profile", "lawyer"}, {"case_id", case_id}}.dump();
  std::vector<double> latencies;
  // The first three rounds warm up the path: they are checked for errors, but their times are not
  // kept.
  for (int i = 0; i < runs + 3; ++i) {
    auto p = http_post(b.port(), "/api/anonymize_preview", b.token(), body);
    const Json pj = Json::parse(p.body);
    // Each send carries the hash from the preview just before it, so a round can't reuse the
    // preview of an earlier one.
    const Json send = {{"text", LETTER},         {"profile", "lawyer"}, {"case_id", case_id},
                       {"expected_hash", pj["data"]["prompt_hash"]}, {"agent", "draft"}};
    // The clock starts after the preview has returned, so the latency covers the send request and
    // the dump of its body, not the preview.
    const auto s = std::chrono::steady_clock::now();
    auto r = http_post(b.port(), "/api/send_to_ai", b.token(), send.dump());
    if (i >= 3) latencies.push_back(ms_since(s));
    // The search expects the exact spacing "ok": true, so a backend that wrote compact JSON would
    // count as failing. An error marks the benchmark but doesn't leave the loop, so percentile()
    // still gets its values.
    if (r.status != 200 || r.body.find("\"ok\": true") == std::string::npos)
      state.SkipWithError(("a send failed: " + r.body.substr(0, 300)).c_str());
  }
  return {percentile(latencies, 0.5), percentile(latencies, 0.99)};
}

// The body never changes and is built once, outside the timed part. Five unmeasured requests come
// first, so one-time setup in the backend doesn't land in p99.
PreviewFigures previews(BackendProcess& b, const std::string& case_id, int runs, benchmark::State& state) {
  const std::string body = Json{{"text", LETTER}, {"profile", "lawyer"}, {"case_id", case_id}}.dump();
  for (int i = 0; i < 5; ++i) http_post(b.port(), "/api/anonymize_preview", b.token(), body);
  std::vector<double> latencies;
  for (int i = 0; i < runs; ++i) {
    const auto s = std::chrono::steady_clock::now();
    auto r = http_post(b.port(), "/api/anonymize_preview", b.token(), body);
    latencies.push_back(ms_since(s));
    if (r.status != 200 || r.body.find("\"ok\": true") == std::string::npos) state.SkipWithError("a preview failed");
  }
  return {percentile(latencies, 0.5), percentile(latencies, 0.99)};
}

void BM_FirmScale(benchmark::State& state) {
  const int cases = env_int("KV_FIRM_CASES", 200);
  const int kb = env_int("KV_FIRM_DOC_KB", 1024);
  // The process id keeps runs at the same time apart; remove_all then clears what an earlier
  // process with the same id may have left.
  const fs::path root = fs::temp_directory_path() / ("kv-bench-firm-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "empty");
  fs::create_directories(root / "firm");
  for (auto _ : state) {
    const auto g = std::chrono::steady_clock::now();
    const double text_bytes = generate(root / "firm", cases, kb);
    state.counters["generate_s"] = ms_since(g) / 1000.0;
    // Measured before any backend opens the folder, so only what generate() wrote is counted.
    state.counters["stored_bytes_per_text_kb"] = folder_bytes(root / "firm") / (text_bytes / 1024.0);

    // Declared before both backends and therefore destroyed after them, so the URL handed over in
    // env stays served as long as either may send.
    kestravane::testing::FakeAiServer fake("claude");
    fake.respond([](const kestravane::testing::AiRequest&) { return std::string("Einverstanden."); });
    const std::vector<std::string> env = {"KESTRAVANE_TEST_PROVIDER_URLS=claude=" + fake.base_url()};
    const std::string key = Json{{"provider", "claude"}, {"key", "sk-test"}}.dump();
    PreviewFigures none, none_send;
    {
      // The inner block destroys this backend before the one on the full vault starts. Its figures
      // are kept outside the block for the comparison.
      BackendProcess b;
      b.start(root / "empty", {}, env);
      b.call("unlock_vault", Json{{"password", PW}}.dump());
      b.call("test_store_api_key", key);
      none = previews(b, "Brief", 200, state);
      none_send = sends(b, "Brief", 50, state);
    }
    BackendProcess b;
    b.start(root / "firm", {}, env);
    // Taken after start(), so unlock_ms leaves out the launch of the process.
    const auto u = std::chrono::steady_clock::now();
    const Json unlocked = b.call("unlock_vault", Json{{"password", PW}}.dump());
    state.counters["unlock_ms"] = ms_since(u);
    if (!unlocked.value("ok", false)) state.SkipWithError("unlock failed");
    // Read before the first preview, so memory taken by later requests is not included.
    state.counters["rss_after_unlock_mb"] = rss_mb(b.pid());
    const PreviewFigures firm = previews(b, "Akte 17", 200, state);
    state.counters["preview_p50_ms_none"] = none.p50;
    state.counters["preview_p99_ms_none"] = none.p99;
    state.counters["preview_p50_ms_firm"] = firm.p50;
    state.counters["preview_p99_ms_firm"] = firm.p99;
    // 1.0 means the stored documents cost a preview nothing; 30 ms against 20 ms would give 1.5.
    state.counters["preview_p50_ratio"] = firm.p50 / none.p50;
    b.call("test_store_api_key", key);
    const PreviewFigures firm_send = sends(b, "Akte 17", 50, state);
    state.counters["send_p50_ms_none"] = none_send.p50;
    state.counters["send_p99_ms_none"] = none_send.p99;
    state.counters["send_p50_ms_firm"] = firm_send.p50;
    state.counters["send_p99_ms_firm"] = firm_send.p99;

    // One more 200 KB document into a case that holds its documents.
    std::string doc;
    for (int p = 0; doc.size() < 200 * 1024; ++p)
      doc += "Absatz " + std::to_string(p) + ". Herr Jonas Wagner, Hauptstraße " + std::to_string(p % 90 + 1) +
             ", 50674 Köln, schrieb am 12.03.2024 an Frau Lea Becker wegen der Lieferung vom 02.02.2024 im Wert "
             "von 4.200,00 EUR; die Mängel wurden fristgerecht angezeigt und die Nachbesserung verlangt.\n\n";
    // The temporary stream is closed at the end of this statement. The file is thus fully written
    // before the request below names its path.
    std::ofstream(root / "neu.txt") << doc;
    // "Akte 3" has had no previews or sends in this run. The time ends when the response arrives.
    const auto i = std::chrono::steady_clock::now();
    auto r = http_post(b.port(), "/api/ingest_paths", b.token(),
                       Json{{"paths", {(root / "neu.txt").string()}}, {"case_id", "Akte 3"}}.dump());
    state.counters["ingest_200kb_ms"] = ms_since(i);
    if (r.status != 200 || r.body.find("\"ok\": true") == std::string::npos) state.SkipWithError("ingest failed");
    state.counters["rss_end_mb"] = rss_mb(b.pid());
  }
  // By now the loop body has ended and its backend is destroyed, so no object here still uses the
  // folder.
  fs::remove_all(root);
}
// One iteration, because a second would run generate() on the vault already filled. The
// benchmark's own time also spans generation and both backends; the figures to read are the
// counters.
BENCHMARK(BM_FirmScale)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

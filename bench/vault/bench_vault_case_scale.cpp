// The vault's share of a preview as a firm's documents grow: one case's
// session is saved (what a preview stores) while 0, 1, 5, 10 or 20 other
// cases each hold a document of about 200 KB as stored chunks with a
// semantic index of 256-dimension vectors. Reports the time per save, the
// bytes written per save (write(2) bytes of this process) and the bytes the
// vault folder holds per KB of document text.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "kestravane/core/random.h"
#include "kestravane/vault/vault.h"

namespace fs = std::filesystem;
namespace kv = kestravane::vault;
using kestravane::core::Json;

namespace {

constexpr std::size_t DOC_BYTES = 200 * 1024;

double written_bytes() {
  std::ifstream in("/proc/self/io");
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

// About 200 KB of pseudonymised chunks with their index, as the ingest stores them.
void add_case(kv::Vault& v, int c) {
  Json chunks = Json::array();
  Json entries = Json::array();
  std::size_t total = 0;
  for (int i = 0; total < DOC_BYTES; ++i) {
    std::string text;
    while (text.size() < 4000)
      text += "Absatz der Akte " + std::to_string(c) + ": Der Vertrag zwischen PERSON_00" + std::to_string(i % 9 + 1) +
              " und der ORGANISATION_001 regelt die Lieferung von Waren im Wert von " + std::to_string(1000 + i * 37) +
              ",00 EUR; Mängel sind binnen vierzehn Tagen schriftlich anzuzeigen.\n\n";
    total += text.size();
    const std::string sha = std::string(60, 'a') + std::to_string(1000 + c);
    chunks.push_back(Json{{"source_path", "/akten/vertrag.pdf"}, {"sha256", sha}, {"index", i}, {"anon_text", text},
                          {"page", i / 2 + 1}, {"char_start", total - text.size()}, {"char_end", total},
                          {"locator", ""}, {"page_end", i / 2 + 1}});
    Json vec = Json::array();
    for (int k = 0; k < 256; ++k) vec.push_back(std::round(std::sin(i * 31.0 + k * 7.0 + c) * 0.12 * 1e6) / 1e6);
    entries.push_back(Json{{"chunk_id", "aaaaaaaa#" + std::to_string(i)}, {"vector", vec}, {"anon_text", text},
                           {"doc_sha", sha}, {"source_path", "/akten/vertrag.pdf"}, {"index", i}, {"page", i / 2 + 1},
                           {"char_start", total - text.size()}, {"char_end", total}, {"locator", ""},
                           {"page_end", i / 2 + 1}});
  }
  const std::string id = "Akte " + std::to_string(c);
  kestravane::session::Session s;
  s.case_id = id;
  v.save_session(id, s);
  v.add_documents(id, chunks);
  v.save_index(id, Json{{"embedder_name", "hashing"}, {"dim", 256}, {"entries", entries}});
}

void BM_SaveSessionWithOtherCases(benchmark::State& state) {
  const int others = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / ("kv-vault-scale-" + kestravane::core::SecureRandom().token_hex(4));
  fs::create_directories(dir);
  kv::VaultOptions o;
  o.publish = false;
  o.iterations = 1000;
  o.legacy_iterations = 100;
  {
    kv::Vault v(dir / "vault.enc", "bench-passwort", o);
    for (int c = 0; c < others; ++c) add_case(v, c);
  }
  kv::Vault v(dir / "vault.enc", "bench-passwort", o);
  kestravane::session::Session s;
  s.case_id = "Brief";
  const double before = written_bytes();
  int i = 0;
  for (auto _ : state) {
    s.date_shift_days = ++i;  // a real change, as a preview's new mappings are
    v.save_session("Brief", s);
  }
  state.counters["written_kb_per_save"] = (written_bytes() - before) / 1024.0 / static_cast<double>(i);
  if (others > 0)
    state.counters["stored_bytes_per_text_kb"] = folder_bytes(dir) / (others * DOC_BYTES / 1024.0);
  fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_SaveSessionWithOtherCases)->Arg(0)->Arg(1)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

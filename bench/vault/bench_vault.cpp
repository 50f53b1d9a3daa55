// Unlock and save time of the vault for stores of 10, 100 and 1,000 cases,
// at the production iteration count (600,000). Each case holds a session
// with a few dozen mappings and a short history, as a working case does.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "kestravane/core/random.h"
#include "kestravane/vault/vault.h"

namespace fs = std::filesystem;
namespace kv = kestravane::vault;
using kestravane::core::Json;

namespace {

const std::string PW = "bench-passwort";

fs::path make_vault(int cases) {
  const fs::path dir = fs::temp_directory_path() / ("kv-vault-bench-" + std::to_string(cases) + "-" +
                                                    kestravane::core::SecureRandom().token_hex(4));
  fs::create_directories(dir);
  kv::VaultOptions o;
  o.publish = false;
  kv::Vault v(dir / "vault.enc", PW, o);
  for (int c = 0; c < cases; ++c) {
    kestravane::session::Session s;
    s.case_id = "Fall " + std::to_string(c);
    for (int m = 0; m < 40; ++m) {
      const std::u32string real = U"Jürgen Müller " + std::u32string(1, U'A' + m % 26) + U"-" + std::u32string(1, U'0' + c % 10);
      const std::u32string fake = U"Peter Klein " + std::u32string(1, U'a' + m % 26);
      s.real_to_fake[real] = fake;
      s.fake_to_real[fake] = real;
    }
    v.save_session(s.case_id, s);
  }
  // The history in one go per case would cost a save each; fill it through
  // the store of the last save only for a realistic size.
  for (int c = 0; c < cases; ++c)
    v.append_case_history_pair("Fall " + std::to_string(c), "Bitte prüfen Sie den Vertrag von Peter Klein a.",
                               std::string(600, 'x'));
  return dir;
}

void BM_Unlock(benchmark::State& state) {
  const fs::path dir = make_vault(static_cast<int>(state.range(0)));
  kv::VaultOptions o;
  o.publish = false;
  for (auto _ : state) {
    kv::Vault v(dir / "vault.enc", PW, o);
    benchmark::DoNotOptimize(&v);
  }
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(dir / "vault.enc"));
  fs::remove_all(dir);
}

void BM_Save(benchmark::State& state) {
  const fs::path dir = make_vault(static_cast<int>(state.range(0)));
  kv::VaultOptions o;
  o.publish = false;
  kv::Vault v(dir / "vault.enc", PW, o);
  int i = 0;
  for (auto _ : state) v.save_case_summary("Fall 0", "Stand " + std::to_string(++i));
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(dir / "vault.enc"));
  fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_Unlock)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Save)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

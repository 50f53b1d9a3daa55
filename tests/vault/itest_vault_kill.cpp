// A child process saves and migrates a vault and is killed (SIGKILL) at
// random moments. Afterwards the vault must open with the right password,
// with either the old or a newer content, and every file on disk must open
// with the stored salt and iteration count. The older vault keeps a case's
// documents inside, so the kills also hit their move to the case files and
// the writes of two cases' files: each case must read its own documents, no
// older than the last step the vault file recorded.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "kestravane/core/crypto.h"
#include "kestravane/core/random.h"
#include "kestravane/vault/vault.h"
#include "vault_test_util.h"

namespace kv = kestravane::vault;
using kestravane::core::Json;
using namespace kvtest;

namespace {

const std::string PW = "Kill-Test-Passwort";
constexpr int SAVES = 40;

kv::VaultOptions child_options() {
  auto o = fast_options();
  o.iterations = 2000;
  o.legacy_iterations = 1000;
  return o;
}

Json docs_at(const std::string& case_id, int step) {
  return Json::array({Json{{"sha256", "s"}, {"index", step}, {"anon_text", "Akte " + case_id}}});
}

// An older vault (legacy count, no iteration record) holding counter 0 and
// the documents of step 0 inside.
void write_legacy_vault(const fs::path& path) {
  Json store = Json::parse(R"({"__mirror_salt__": ")" + std::string(64, 'a') + R"(", "Fall": {"counter": 0}})");
  store["__docs__"] = Json{{"Fall", docs_at("Fall", 0)}, {"Fall B", docs_at("Fall B", 0)}};
  write_earlier_vault(kv::VaultPaths(path), PW, store, 1000, /*with_record=*/false);
}

// Child: migrate, then count up, one save per step.
[[noreturn]] void child_work(const fs::path& path) {
  try {
    kv::Vault v(path, PW, child_options());
    for (int i = 1; i <= SAVES; ++i) {
      v.save_documents("Fall", docs_at("Fall", i));
      v.save_documents("Fall B", docs_at("Fall B", i));
      v.save_case_summary("Fall", std::to_string(i));
    }
  } catch (...) {
    _exit(3);
  }
  _exit(0);
}

double run_child_once(const fs::path& path) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) child_work(path);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(VaultKill, RandomKillsDuringSavesAndMigrationNeverLoseTheVault) {
  // How long one undisturbed run takes, to spread the kill moments over it.
  double full = 0;
  {
    TempDir d;
    write_legacy_vault(d / "vault.enc");
    full = run_child_once(d / "vault.enc");
    kv::Vault v(d / "vault.enc", PW, child_options());
    EXPECT_EQ(v.load_case_meta("Fall")["summary"]["text"], std::to_string(SAVES));
  }

  kestravane::core::SeededRandom rng("vault-kill-moments");
  constexpr int ROUNDS = 60;
  int killed_early = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    TempDir d;
    const fs::path path = d / "vault.enc";
    write_legacy_vault(path);
    // Half the rounds aim at the start (key derivation and migration).
    const double window = round % 2 ? full : full / 8;
    const auto delay = std::chrono::microseconds(static_cast<long>(rng.uniform01() * window * 1e6));
    const pid_t pid = fork();
    if (pid == 0) child_work(path);
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) ++killed_early;

    kv::VaultPaths p(path);
    // Every file that is there opens with the stored salt and count, or with
    // the pending key of an interrupted migration.
    std::unique_ptr<kv::Vault> v;
    ASSERT_NO_THROW(v = std::make_unique<kv::Vault>(path, PW, child_options())) << "round " << round;
    const Json summary = v->load_case_meta("Fall")["summary"];
    int counter = 0;
    if (summary.is_object()) {
      counter = std::stoi(summary["text"].get<std::string>());
    } else {
      counter = v->load_session("Fall") ? 0 : -1;
      // The legacy record held {"counter": 0} only.
    }
    EXPECT_GE(counter, 0) << "round " << round;
    EXPECT_LE(counter, SAVES) << "round " << round;
    EXPECT_EQ(v->iterations(), 2000u);
    // Each case its own documents, at the recorded step or the one after it.
    int step[2] = {-1, -1};
    for (int c = 0; c < 2; ++c) {
      const std::string id = c == 0 ? "Fall" : "Fall B";
      Json docs;
      ASSERT_NO_THROW(docs = v->load_documents(id)) << "round " << round;
      ASSERT_EQ(docs.size(), 1u) << "round " << round << " " << id;
      EXPECT_EQ(docs[0]["anon_text"], "Akte " + id) << "round " << round;
      step[c] = docs[0]["index"].get<int>();
      EXPECT_TRUE(step[c] == counter || step[c] == counter + 1) << "round " << round << " " << id << " " << step[c];
    }
    EXPECT_LE(step[1], step[0]) << "round " << round;
    std::vector<fs::path> case_files;
    for (const char* id : {"Fall", "Fall B"}) {
      const fs::path f = *v->case_file_path(id);
      case_files.push_back(f);
      for (int gen = 1; gen <= 3; ++gen) case_files.push_back(kv::VaultPaths::case_backup(f, gen));
    }
    v.reset();
    for (const fs::path& f : case_files)
      if (fs::exists(f)) {
        EXPECT_NO_THROW(decrypt_case_file(p, f, PW, 1000)) << "round " << round << " " << f;
      }
    EXPECT_FALSE(fs::exists(p.pending)) << "round " << round;
    EXPECT_NO_THROW(decrypt_with_stored_key(p, p.vault, PW, 1000)) << "round " << round;
    for (int gen = 1; gen <= 3; ++gen) {
      if (fs::exists(p.backup(gen))) {
        EXPECT_NO_THROW(decrypt_with_stored_key(p, p.backup(gen), PW, 1000)) << "round " << round << " bak " << gen;
      }
    }
  }
  EXPECT_GT(killed_early, ROUNDS / 3);  // the kills really interrupted the work
}

}  // namespace

// A child process saves a case's documents of some megabytes over and over
// (they go to the case's own file) and is killed (SIGKILL) at random
// moments. Whatever a kill leaves beside the vault or the case file is a
// complete, MAC-checked token (the writer gives a file its name
// only once it is complete), and the next open leaves no temporary file
// behind; the vault and every backup generation still open.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "kestravane/core/random.h"
#include "kestravane/vault/vault.h"
#include "vault_test_util.h"

namespace kv = kestravane::vault;
using kestravane::core::Json;
using namespace kvtest;

namespace {

const std::string PW = "Kill-Test-Passwort";

// A document list of about 2 MB, so that one save takes a while.
Json big_documents(int round) {
  Json docs = Json::array();
  for (int i = 0; i < 500; ++i)
    docs.push_back(Json{{"sha256", std::to_string(round)}, {"index", i}, {"anon_text", std::string(4000, 'a' + i % 26)}});
  return docs;
}

[[noreturn]] void child_saves(const fs::path& path) {
  try {
    kv::Vault v(path, PW, fast_options());
    for (int i = 0;; ++i) v.save_documents("Fall", big_documents(i));
  } catch (...) {
    _exit(3);
  }
}

std::vector<fs::path> temporaries(const fs::path& vault) { return kv::VaultPaths(vault).temporaries(); }

TEST(VaultKillLeftovers, KillsDuringSavesLeaveOnlyCompleteTokensAndTheNextOpenRemovesThem) {
  kestravane::core::SeededRandom rng("vault-kill-leftovers");
  constexpr int ROUNDS = 40;
  int rounds_with_leftovers = 0;
  int leftovers = 0;
  std::uintmax_t leftover_bytes = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    TempDir d;
    const fs::path path = d / "vault.enc";
    {
      kv::Vault v(path, PW, fast_options());
      for (int i = 0; i < 4; ++i) v.save_documents("Fall", big_documents(-1 - i));
    }
    const pid_t pid = fork();
    if (pid == 0) child_saves(path);
    std::this_thread::sleep_for(std::chrono::microseconds(50'000 + static_cast<long>(rng.uniform01() * 400'000)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

    const kv::VaultPaths p(path);
    const auto left = temporaries(path);
    rounds_with_leftovers += left.empty() ? 0 : 1;
    for (const fs::path& t : left) {
      ++leftovers;
      leftover_bytes += fs::file_size(t);
      // Never a partial token: each leftover passes its MAC check.
      if (t.parent_path() == p.case_dir) {
        EXPECT_NO_THROW(decrypt_case_file(p, t, PW)) << "round " << round << ": " << t;
      } else {
        EXPECT_NO_THROW(decrypt_with_stored_key(p, t, PW)) << "round " << round << ": " << t;
      }
    }

    std::unique_ptr<kv::Vault> v;
    ASSERT_NO_THROW(v = std::make_unique<kv::Vault>(path, PW, fast_options())) << "round " << round;
    EXPECT_TRUE(temporaries(path).empty()) << "round " << round;
    EXPECT_TRUE(v->damaged_backups().empty()) << "round " << round;
    const fs::path case_file = *v->case_file_path("Fall");
    EXPECT_EQ(v->load_documents("Fall").size(), 500u) << "round " << round;
    v.reset();
    for (int gen = 0; gen <= 3; ++gen) {
      const fs::path f = gen == 0 ? case_file : kv::VaultPaths::case_backup(case_file, gen);
      if (gen == 0 || fs::exists(f)) {
        EXPECT_NO_THROW(decrypt_case_file(p, f, PW)) << "round " << round << " " << f;
      }
    }
    EXPECT_NO_THROW(decrypt_with_stored_key(p, p.vault, PW)) << "round " << round;
    for (int gen = 1; gen <= 3; ++gen) {
      if (fs::exists(p.backup(gen))) {
        EXPECT_NO_THROW(decrypt_with_stored_key(p, p.backup(gen), PW)) << "round " << round << " bak " << gen;
      }
    }
  }
  std::printf("kill rounds %d: %d left temporary files (%d files, %ju bytes), none after the next open\n", ROUNDS,
              rounds_with_leftovers, leftovers, leftover_bytes);
}

}  // namespace

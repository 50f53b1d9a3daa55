// Eight threads writing to different cases at once lose no write: every
// read-change-save runs under the vault's one lock.
#include <gtest/gtest.h>

#include <thread>

#include "kestravane/vault/vault.h"
#include "vault_test_util.h"

namespace kv = kestravane::vault;
using kestravane::core::Json;
using namespace kvtest;

namespace {

TEST(VaultThreads, EightWritersOnDifferentCasesLoseNothing) {
  ClockScope clock;
  TempDir dir;
  kv::Vault v(dir / "vault.enc", "pw", fast_options());
  constexpr int THREADS = 8;
  constexpr int WRITES = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([&, t] {
      const std::string case_id = "Fall " + std::to_string(t);
      for (int i = 0; i < WRITES; ++i) {
        v.append_case_history(case_id, "user", "Nachricht " + std::to_string(i));
        v.update_case_history_meta(case_id, std::nullopt, std::string("r") + std::to_string(i));
        v.record_learning_repeat("P", "Wert", case_id);  // one shared entry, many cases
        v.add_documents(case_id, Json::array({Json{{"sha256", "d"}, {"index", i}}}));
      }
    });
  }
  for (auto& th : threads) th.join();

  // In memory and after reopening from disk.
  kv::Vault reopened(dir / "vault.enc", "pw", fast_options());
  for (kv::Vault* w : {&v, &reopened}) {
    for (int t = 0; t < THREADS; ++t) {
      const std::string case_id = "Fall " + std::to_string(t);
      const Json h = w->load_case_history(case_id);
      ASSERT_EQ(h.size(), static_cast<std::size_t>(WRITES)) << case_id;
      for (int i = 0; i < WRITES; ++i) EXPECT_EQ(h[i]["content"], "Nachricht " + std::to_string(i));
      EXPECT_EQ(w->load_case_meta(case_id)["history_meta"]["message_count"], WRITES);
      EXPECT_EQ(w->load_documents(case_id).size(), static_cast<std::size_t>(WRITES));
    }
    EXPECT_EQ(w->record_learning_repeat("P", "Wert", "Fall 0").first, static_cast<std::size_t>(THREADS));
  }
  // Exactly one mirror salt and one learning salt were made.
  EXPECT_EQ(v.learning_salt(), reopened.learning_salt());
}

}  // namespace

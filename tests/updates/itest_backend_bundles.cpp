// The real backend at start-up: it builds the profile registry (built-in
// prompts and the user's profile files) and runs the data-bundle check in
// the background; the health answer reports the installed bundle.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <fstream>

#include "bundle_fixture.h"
#include "tests/app/backend_process.h"

namespace kestravane::updates {
namespace {

using kestravane::testing::BackendProcess;
using kestravane::testing::http_get;
using testing::BundleHost;
using testing::BundleTest;

class BackendStart : public BundleTest {
 protected:
  fs::path data() const { return root_ / "data"; }
  void write_config(const std::string& url) {
    fs::create_directories(data() / "profiles");
    std::ofstream(data() / "config.toml") << "bundle_update_url = \"" << url << "\"\nbundle_public_key = \""
                                          << public_key() << "\"\ncountry = \"US\"\n";
    std::ofstream(data() / "profiles" / "kanzlei.toml") << "label = \"Meine Kanzlei\"\n"
                                                           "pattern_groups = [\"lawyer\", \"foo\"]\n";
  }
  // Waits (at most 20 s) until the health answer names a bundle version.
  static core::Json wait_for_bundle(BackendProcess& b) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    core::Json version = nullptr;
    while (version.is_null() && std::chrono::steady_clock::now() < deadline) {
      version = http_get(b.port(), "/health").json()["bundles_version"];
      if (version.is_null()) ::poll(nullptr, 0, 20);
    }
    return version;
  }
  BundleHost host_;
};

TEST_F(BackendStart, ListsTheProfilesAndInstallsTheOfferedBundle) {
  host_.publish("2026.1", make_bundle(testing::bundle_members("2026.1")));
  write_config(host_.url());
  BackendProcess b;
  b.start(data());

  const core::Json list = b.call("list_profiles");
  ASSERT_EQ(list["ok"], true) << list.dump();
  std::vector<std::string> ids;
  for (const auto& p : list["data"]) ids.push_back(p["id"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"universal", "lawyer", "steuerberater", "health", "banking",
                                           "versicherung", "personal", "allgemein", "kanzlei"}));
  const core::Json& health = list["data"][3];
  EXPECT_EQ(health["available"], false);  // not offered in the US
  EXPECT_EQ(health["unavailable_reason"], "Fuer US nicht verfuegbar.");
  const core::Json& lawyer = list["data"][1];
  EXPECT_EQ(lawyer["label_tr"], "Avukat");
  EXPECT_EQ(lawyer["template_group"], "lawyer");
  EXPECT_EQ(lawyer["available"], true);
  EXPECT_GT(lawyer["patterns"].get<int>(), 0);
  const core::Json& own = list["data"][8];
  EXPECT_EQ(own["label"], "Meine Kanzlei");
  EXPECT_EQ(own["label_tr"], "");
  // Only the known group "lawyer" is kept: fewer steps than the built-in lawyer.
  EXPECT_GT(own["patterns"].get<int>(), 0);
  EXPECT_LT(own["patterns"].get<int>(), lawyer["patterns"].get<int>());

  EXPECT_EQ(wait_for_bundle(b), "2026.1");
  EXPECT_TRUE(fs::exists(data() / "bundles" / "2026.1" / "patterns" / "lawyer.json"));
  EXPECT_TRUE(fs::exists(data() / "bundles" / "last_check"));
  EXPECT_FALSE(fs::exists(data() / "bundles" / "rejected.log"));
  b.signal(SIGTERM);
  EXPECT_EQ(b.wait_exit(), 0);

  // The next start within a day asks the host nothing.
  const std::size_t requests = host_.paths().size();
  BackendProcess again;
  again.start(data());
  EXPECT_EQ(http_get(again.port(), "/health").json()["bundles_version"], "2026.1");
  again.signal(SIGTERM);
  EXPECT_EQ(again.wait_exit(), 0);
  EXPECT_EQ(host_.paths().size(), requests);
}

}  // namespace
}  // namespace kestravane::updates

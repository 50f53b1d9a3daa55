// The self-updater: manifest and versions, the package's contents, and the
// install order (nothing written before the signature verified; nothing
// installed from an unwritable folder).
#include <gtest/gtest.h>

#include <map>

#include "kestravane/core/crypto.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"
#include "src/lib/updater.h"
#include "tests/desktop/desktop_test_util.h"

namespace kestravane::desktop::testing {
namespace {

std::string fixture(const std::string& name) { return core::read_file(std::string(KV_FIXTURES_DIR) + "/desktop/" + name); }

class FakeFetcher final : public HttpFetcher {
 public:
  std::map<std::string, std::string> bodies;
  std::vector<std::string> asked;
  std::string get(const std::string& url, std::size_t max_bytes) override {
    asked.push_back(url);
    auto it = bodies.find(url);
    if (it == bodies.end()) throw core::ServiceError("Update-Server antwortet mit HTTP 404.");
    if (it->second.size() > max_bytes) throw core::ServiceError("too large");
    return it->second;
  }
};

std::string manifest(const std::string& version, const std::string& url, const std::string& signature) {
  core::Json m = {{"version", version},
                  {"notes", "Fehlerbehebungen"},
                  {"pub_date", "2026-12-01T10:00:00Z"},
                  {"platforms", {{update_platform(), {{"url", url}, {"signature", signature}}}}}};
  return m.dump();
}

TEST(UpdaterManifest, Reading) {
  auto info = parse_update_manifest(manifest("0.2.0", "https://x/p.tar.gz", "sig"), update_platform());
  EXPECT_EQ(info.version, "0.2.0");
  EXPECT_EQ(info.url, "https://x/p.tar.gz");
  EXPECT_EQ(info.notes, "Fehlerbehebungen");
  for (const std::string& bad :
       {std::string("[]"), std::string("{"), std::string(R"({"version": "0.2.0"})"),
        std::string(R"({"version": 2, "platforms": {}})"), manifest("zwei", "https://x", "s")}) {
    EXPECT_THROW(parse_update_manifest(bad, update_platform()), core::UserError) << bad;
  }
  EXPECT_THROW(parse_update_manifest(manifest("0.2.0", "u", "s"), "windows-x86_64"), core::UserError);
}

TEST(UpdaterManifest, VersionOrder) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"0.2.0", "0.1.0", 1},  {"0.10.0", "0.9.9", 1}, {"0.1.0", "0.1.0", 0}, {"0.1", "0.1.0", 0},
      {"v1.0.0", "1.0.0", 0}, {"1.0.0-rc1", "1.0.0", -1}, {"1.0.0-rc2", "1.0.0-rc1", 1}, {"1.0.0+build5", "1.0.0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(compare_versions(c.a, c.b), c.order) << c.a << " vs " << c.b;
  EXPECT_THROW(compare_versions("1.x", "1.0"), core::UserError);
}

TEST(UpdaterPackage, OnlyTheTwoPrograms) {
  auto files = unpack_update_package(fixture("update-0.2.0.tar.gz"));
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files["kestravane-desktop"], "#!/bin/sh\necho \"kestravane-desktop 0.2.0\"\n");
  EXPECT_THROW(unpack_update_package(fixture("update-extra-entry.tar.gz")), core::UserError);
  EXPECT_THROW(unpack_update_package("not an archive"), core::UserError);
}

class UpdaterInstall : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    install_dir = root_ / "install";
    fs::create_directories(install_dir);
    core::atomic_write(install_dir / "kestravane-desktop", "old desktop", 0755);
    core::atomic_write(install_dir / "kestravane-backend", "old backend", 0755);
    fetcher.bodies["https://updates.example/latest.json"] =
        manifest("0.2.0", "https://updates.example/update-0.2.0.tar.gz", fixture("update-0.2.0.tar.gz.minisig"));
    fetcher.bodies["https://updates.example/update-0.2.0.tar.gz"] = fixture("update-0.2.0.tar.gz");
  }
  UpdaterConfig config() const {
    UpdaterConfig c;
    c.endpoint = "https://updates.example/latest.json";
    c.public_key = fixture("test-key-a.pub");
    c.current_version = "0.1.0";
    c.install_dir = install_dir;
    return c;
  }
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(install_dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path install_dir;
  FakeFetcher fetcher;
};

TEST_F(UpdaterInstall, ChecksDownloadsVerifiesAndReplaces) {
  Updater updater(config(), fetcher);
  auto update = updater.check();
  ASSERT_TRUE(update);
  EXPECT_EQ(update->version, "0.2.0");
  updater.install(*update);
  EXPECT_EQ(core::read_file(install_dir / "kestravane-desktop"), "#!/bin/sh\necho \"kestravane-desktop 0.2.0\"\n");
  EXPECT_EQ(core::read_file(install_dir / "kestravane-backend"), "#!/bin/sh\necho \"kestravane-backend 0.2.0\"\n");
  EXPECT_EQ(core::file_mode(install_dir / "kestravane-desktop"), 0755u);
  EXPECT_EQ(listing(), (std::vector<std::string>{"kestravane-backend", "kestravane-desktop"}));
}

TEST_F(UpdaterInstall, NoNewerVersionNoUpdate) {
  auto c = config();
  c.current_version = "0.2.0";
  EXPECT_FALSE(Updater(c, fetcher).check());
  c.current_version = "0.3.0";
  EXPECT_FALSE(Updater(c, fetcher).check());
}

TEST_F(UpdaterInstall, ABadSignatureWritesNothing) {
  Updater updater(config(), fetcher);
  auto update = updater.check();
  ASSERT_TRUE(update);
  struct Case {
    const char* what;
    std::string package;
    std::string signature;
    std::string key;
  } cases[] = {
      {"altered package", fixture("update-0.2.0.tar.gz") + "x", update->signature, fixture("test-key-a.pub")},
      {"signature of another file", fixture("update-0.2.0.tar.gz"), fixture("payload.bin.minisig"),
       fixture("test-key-a.pub")},
      {"package signed with a key the program does not trust", fixture("update-0.2.0.tar.gz"), update->signature,
       fixture("test-key-b.pub")},
  };
  for (const auto& c : cases) {
    fetcher.bodies[update->url] = c.package;
    auto cfg = config();
    cfg.public_key = c.key;
    UpdateInfo info = *update;
    info.signature = c.signature;
    try {
      Updater(cfg, fetcher).install(info);
      ADD_FAILURE() << c.what << ": installed";
    } catch (const core::UserError& e) {
      EXPECT_NE(std::string(e.what()).find("Signaturprüfung fehlgeschlagen"), std::string::npos) << e.what();
    }
    EXPECT_EQ(core::read_file(install_dir / "kestravane-desktop"), "old desktop") << c.what;
    EXPECT_EQ(listing(), (std::vector<std::string>{"kestravane-backend", "kestravane-desktop"})) << c.what;
  }
}

TEST_F(UpdaterInstall, ASignedPackageWithAForeignEntryIsRefused) {
  fetcher.bodies["https://updates.example/latest.json"] = manifest(
      "0.2.0", "https://updates.example/extra.tar.gz", fixture("update-extra-entry.tar.gz.minisig"));
  fetcher.bodies["https://updates.example/extra.tar.gz"] = fixture("update-extra-entry.tar.gz");
  Updater updater(config(), fetcher);
  auto update = updater.check();
  ASSERT_TRUE(update);
  EXPECT_THROW(updater.install(*update), core::UserError);
  EXPECT_EQ(core::read_file(install_dir / "kestravane-desktop"), "old desktop");
}

TEST_F(UpdaterInstall, AnInstallFolderThatCannotBeWrittenIsReportedFirst) {
  auto c = config();
  c.install_dir = root_ / "not-there";
  Updater updater(c, fetcher);
  auto update = updater.check();
  ASSERT_TRUE(update);
  try {
    updater.install(*update);
    FAIL() << "installed";
  } catch (const core::UserError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Selbstinstallation nicht verfügbar", 0), 0u) << e.what();
  }
  // Reported before any download.
  EXPECT_EQ(fetcher.asked, std::vector<std::string>{"https://updates.example/latest.json"});
}

TEST(CurlFetcher, LoopbackServer) {
  ScriptedServer server;
  server.set_answer("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello");
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/latest.json";
  EXPECT_EQ(CurlFetcher(true).get(url, 100), "hello");
  EXPECT_THROW(CurlFetcher(true).get(url, 3), core::ServiceError) << "larger than allowed";
  EXPECT_THROW(CurlFetcher(false).get(url, 100), core::ServiceError) << "plain http is refused";
  server.set_answer("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
  EXPECT_THROW(CurlFetcher(true).get(url, 100), core::ServiceError);
}

}  // namespace
}  // namespace kestravane::desktop::testing

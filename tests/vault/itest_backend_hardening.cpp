// The real backend over HTTP against its own crashes and a careless or
// hostile local environment: kills during saves leave nothing behind after
// the next start, a lost vault file is not replaced by a new one, the
// file-size limit gives the disk-full message instead of killing the
// process, no core dumps, a private data directory from the start, and
// hostile documents refused promptly.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "kestravane/core/json.h"
#include "kestravane/core/random.h"
#include "kestravane/vault/vault_paths.h"
#include "tests/app/backend_process.h"
#include "tests/ingest/fixtures/ingest_fixtures.h"

namespace kestravane::vault {
namespace {

namespace fs = std::filesystem;
using core::Json;
using kestravane::testing::BackendProcess;

const std::string PW = "richtig-und-lang";

std::string proc_field(int pid, const std::string& file, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return {};
}

class BackendHardening : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kv-itest-hardening-" + core::SecureRandom().token_hex(6));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    backend_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path data() const { return dir_ / "data"; }
  VaultPaths vault() const { return VaultPaths(data() / "vault.enc"); }
  void start() {
    backend_ = std::make_unique<BackendProcess>();
    backend_->start(data());
  }
  Json call(const std::string& method, const Json& args = Json::object()) {
    return backend_->call(method, core::json_dumps(args));
  }

  fs::path dir_;
  std::unique_ptr<BackendProcess> backend_;
};

TEST_F(BackendHardening, KillsDuringSavesLeaveNoTemporaryFileAfterTheNextStart) {
  fs::create_directories(data());
  start();
  ASSERT_EQ(call("unlock_vault", {{"password", PW}})["ok"], true);
  // A vault of a few megabytes, so that every save takes a while.
  ASSERT_EQ(call("test_store_api_key", {{"provider", "gross"}, {"key", std::string(3u << 20, 'k')}})["ok"], true);

  core::SeededRandom rng("backend-kill");
  constexpr int ROUNDS = 20;
  int with_leftovers = 0;
  int leftovers = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    std::atomic<bool> stop{false};
    std::thread saver([&] {
      for (int i = 0; !stop; ++i) {
        try {
          call("test_store_api_key", {{"provider", "openai"}, {"key", "sk-" + std::to_string(i)}});
        } catch (...) {
          return;  // the backend is gone
        }
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + static_cast<int>(rng.uniform01() * 400)));
    backend_->signal(SIGKILL);
    backend_->wait_exit();
    stop = true;
    saver.join();
    const auto left = vault().temporaries();
    with_leftovers += left.empty() ? 0 : 1;
    leftovers += static_cast<int>(left.size());
    for (const fs::path& t : left) std::printf("  round %d left %s (%ju bytes)\n", round, t.filename().c_str(),
                                               static_cast<std::uintmax_t>(fs::file_size(t)));

    start();
    EXPECT_TRUE(vault().temporaries().empty()) << "round " << round;  // removed at the start, before any unlock
    const Json unlock = call("unlock_vault", {{"password", PW}});
    ASSERT_EQ(unlock["ok"], true) << "round " << round << ": " << unlock.dump();
  }
  std::printf("backend kill rounds %d: %d left temporary files (%d files), none after the next start\n", ROUNDS,
              with_leftovers, leftovers);

  // What a kill at the worst moment leaves (the previous file under a
  // backup's temporary name) is gone after the next start.
  backend_->signal(SIGKILL);
  backend_->wait_exit();
  const fs::path leftover = data() / "vault.enc.bak.1.00000000deadbeef.tmp";
  fs::copy_file(vault().vault, leftover);
  start();
  EXPECT_FALSE(fs::exists(leftover));
}

// A leftover of an interrupted save that still holds the case (planted
// after the unlock, as a crash of another writer would leave it) goes with
// the case's deletion, and the answer names it.
TEST_F(BackendHardening, DeletingACaseRemovesLeftoversThatHoldItAndSaysSo) {
  fs::create_directories(data());
  start();
  ASSERT_EQ(call("unlock_vault", {{"password", PW}})["ok"], true);
  ASSERT_EQ(call("create_case", {{"case_id", "Akte Rest"}})["ok"], true);
  const Json preview = call("anonymize_preview", {{"text", "Sehr geehrte Frau Gerda Geheimrath, danke."},
                                                  {"profile", "lawyer"}, {"case_id", "Akte Rest"}});
  ASSERT_EQ(preview["ok"], true) << preview.dump();
  const std::string name = "vault.enc.bak.1.00000000c0ffee00.tmp";
  fs::copy_file(vault().vault, data() / name);
  ASSERT_TRUE(vault().is_temporary(name));

  const Json deleted = call("delete_case", {{"case_id", "Akte Rest"}});
  ASSERT_EQ(deleted["ok"], true) << deleted.dump();
  EXPECT_EQ(deleted["data"]["purge_ok"], true);
  EXPECT_EQ(deleted["data"]["stale_files_removed"], Json::array({name}));
  EXPECT_EQ(deleted["data"]["stale_files_left"], Json::array());
  EXPECT_FALSE(fs::exists(data() / name));
  EXPECT_TRUE(vault().temporaries().empty());
}

TEST_F(BackendHardening, ALostVaultFileIsNotReplacedByANewEmptyVault) {
  fs::create_directories(data());
  start();
  ASSERT_EQ(call("unlock_vault", {{"password", PW}})["ok"], true);
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(call("test_store_api_key", {{"provider", "openai"}, {"key", "sk-" + std::to_string(i)}})["ok"], true);
  ASSERT_EQ(call("lock_vault")["ok"], true);
  fs::remove(vault().vault);
  std::map<std::string, std::uintmax_t> before;
  for (const auto& e : fs::directory_iterator(data())) before[e.path().filename().string()] = e.is_regular_file() ? e.file_size() : 0;

  for (const std::string& password : {std::string("vertippt"), PW}) {
    const Json r = call("unlock_vault", {{"password", password}});
    EXPECT_EQ(r["ok"], false) << password;
    const std::string error = r.value("error", "");
    EXPECT_NE(error.find("Es wird kein neuer, leerer Vault angelegt"), std::string::npos) << error;
    EXPECT_NE(error.find("vault.enc.bak.1"), std::string::npos) << error;
  }
  EXPECT_EQ(call("vault_status")["data"]["exists"], false);
  std::map<std::string, std::uintmax_t> after;
  for (const auto& e : fs::directory_iterator(data())) after[e.path().filename().string()] = e.is_regular_file() ? e.file_size() : 0;
  EXPECT_EQ(after, before);  // no new vault, no rotation of the backups

  // Restored as the message says, the real vault opens again.
  fs::copy_file(vault().backup(1), vault().vault);
  EXPECT_EQ(call("unlock_vault", {{"password", PW}})["ok"], true);
}

TEST_F(BackendHardening, FileSizeLimitGivesTheDiskFullMessageAndKeepsTheBackups) {
  fs::create_directories(data());
  // The backend inherits a file-size limit of 512 KB.
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 512 * 1024;
  ::setrlimit(RLIMIT_FSIZE, &small);
  start();
  ::setrlimit(RLIMIT_FSIZE, &old);

  ASSERT_EQ(call("unlock_vault", {{"password", PW}})["ok"], true);
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(call("test_store_api_key", {{"provider", "openai"}, {"key", "sk-" + std::to_string(i)}})["ok"], true);
  std::map<std::string, std::string> backups;
  for (int gen = 1; gen <= 3; ++gen) backups[vault().backup(gen).string()] = BackendProcess::read_all(vault().backup(gen));
  const std::string current = BackendProcess::read_all(vault().vault);

  // One save of a store that no longer fits under the limit.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const Json r = call("test_store_api_key", {{"provider", "gross"}, {"key", std::string(600 * 1024, 'k')}});
    EXPECT_EQ(r["ok"], false);
    EXPECT_NE(r.value("error", "").find("nicht mehr genug Speicherplatz"), std::string::npos) << r.dump();
  }
  EXPECT_TRUE(backend_->alive());
  for (const auto& [path, bytes] : backups) EXPECT_EQ(BackendProcess::read_all(path), bytes) << path;
  EXPECT_EQ(BackendProcess::read_all(vault().vault), current);
  EXPECT_TRUE(vault().temporaries().empty());
}

TEST_F(BackendHardening, NoCoreDumpsAndAPrivateDataDirectoryFromTheStart) {
  // A data directory that does not exist yet, under the most open umask.
  const mode_t old = ::umask(0);
  start();
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(data().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);

  const int pid = backend_->pid();
  std::istringstream core_limit(proc_field(pid, "limits", "Max core file size"));
  std::string soft, hard;
  core_limit >> soft >> hard;
  EXPECT_EQ(soft, "0");
  EXPECT_EQ(hard, "0");
  const unsigned long long ignored = std::stoull(proc_field(pid, "status", "SigIgn:\t"), nullptr, 16);
  EXPECT_TRUE(ignored & (1ull << (SIGXFSZ - 1)));
}

TEST_F(BackendHardening, HostileDocumentsAreRefusedPromptly) {
  fs::create_directories(data());
  start();
  ASSERT_EQ(call("unlock_vault", {{"password", PW}})["ok"], true);
  ASSERT_EQ(call("create_case", {{"case_id", "Akte"}})["ok"], true);
  namespace fx = kestravane::ingest::fixtures;
  const fs::path folder = dir_ / "eingang";
  fs::create_directories(folder);
  std::string body = "<w:document><w:body>";
  body.reserve(150u << 20);
  while (body.size() < (150u << 20)) body += "<w:p><w:r><w:t>Zeile</w:t></w:r></w:p>";
  body += "</w:body></w:document>";
  fx::write_file(folder / "bombe.docx", fx::zip_bytes({{"word/document.xml", body}}));
  std::string().swap(body);
  fx::write_file(folder / "nullen.txt", "");
  fs::resize_file(folder / "nullen.txt", 49u << 20);
  fx::write_file(folder / "falsch.xlsx",
                 fx::xlsx_bytes({{"Blatt", {{{fx::Cell::Str, "a"}}, {{fx::Cell::Str, "b"}}}, "A1:XFD1048576"}}));
  fs::create_symlink("/etc/passwd", folder / "passwd.txt");

  const auto t0 = std::chrono::steady_clock::now();
  const Json r = call("ingest_paths", {{"paths", Json::array({folder.string()})}, {"case_id", "Akte"}});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_EQ(r["ok"], true) << r.dump();
  const Json& errors = r["data"]["errors"];
  ASSERT_EQ(errors.size(), 3u) << errors.dump();
  EXPECT_NE(errors[0].get<std::string>().find("bombe.docx: word/document.xml ist entpackt zu gross"), std::string::npos);
  EXPECT_NE(errors[1].get<std::string>().find("falsch.xlsx: Das Tabellenblatt 'Blatt' ist zu gross"), std::string::npos);
  EXPECT_NE(errors[2].get<std::string>().find("nullen.txt ist keine Textdatei"), std::string::npos);
  EXPECT_EQ(r["data"]["files"], 0);
  std::printf("hostile documents over HTTP: %.2f s, backend peak memory %s\n", seconds,
              proc_field(backend_->pid(), "status", "VmHWM:").c_str());
}

}  // namespace
}  // namespace kestravane::vault

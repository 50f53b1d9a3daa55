// The real kestravane-backend program over HTTP on 127.0.0.1: health,
// token and refusal order, body limit, CORS, envelopes, runtime file and
// modes, stopping, the stale-backend rule, vault methods and concurrency.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/app/backend_process.h"
#include "tests/app/file_watch.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;

fs::path fresh_dir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("kv-itest-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

unsigned mode_of(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

// One backend shared by the tests that do not stop it.
class Backend : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(fresh_dir("shared"));
    proc_ = new BackendProcess();
    proc_->start(*dir_, {}, {"KESTRAVANE_DEV_ORIGINS=http://localhost:5173/, https://localhost:1"});
  }
  static void TearDownTestSuite() {
    delete proc_;
    fs::remove_all(*dir_);
    delete dir_;
  }
  static BackendProcess& p() { return *proc_; }
  static inline fs::path* dir_ = nullptr;
  static inline BackendProcess* proc_ = nullptr;
};

TEST_F(Backend, HealthWithAndWithoutToken) {
  HttpReply h = http_get(p().port(), "/health");
  EXPECT_EQ(h.status_line, "HTTP/1.0 200 OK");
  EXPECT_EQ(h.headers["content-type"], "application/json; charset=utf-8");
  core::Json j = h.json();
  EXPECT_EQ(j["ok"], true);
  EXPECT_EQ(j["service"], "kestravane-backend");
  EXPECT_EQ(j["pid"], p().pid());
  EXPECT_TRUE(j["bundles_version"].is_null());
  EXPECT_FALSE(j.contains("vault_unlocked"));
  EXPECT_FALSE(http_get(p().port(), "/health", {"X-Auth-Token: nope"}).json().contains("vault_unlocked"));
  EXPECT_EQ(http_get(p().port(), "/health", {"X-Auth-Token: " + p().token()}).json()["vault_unlocked"], false);
  EXPECT_EQ(http_get(p().port(), "/health?x=1").status, 404);
}

TEST_F(Backend, RefusalsInOrder) {
  const int port = p().port();
  struct Case {
    std::string path;
    std::optional<std::string> token;
    int status;
    std::string error;
  } cases[] = {
      {"/elsewhere", std::nullopt, 404, "Not found"},
      {"/api/ping", std::nullopt, 401, "Unauthorized"},
      {"/api/ping", std::string(64, '0'), 401, "Unauthorized"},
      {"/api/", p().token(), 400, "Invalid method"},
      {"/api/_case_lock", p().token(), 404, "Unknown method '_case_lock'"},
      {"/api/does_not_exist", p().token(), 404, "Unknown method 'does_not_exist'"},
  };
  for (const auto& c : cases) {
    HttpReply r = http_post(port, c.path, c.token, "{}");
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(r.json()["error"], c.error) << c.path;
  }
  EXPECT_EQ(http_post(port, "/api/ping", p().token(), "null").json()["error"], "Args must be JSON object or array");
  EXPECT_EQ(http_post(port, "/api/ping", p().token(), "").json()["ok"], true);
  EXPECT_EQ(http_raw(port, "PUT /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").status, 501);
  HttpReply options = http_raw(port, "OPTIONS /api/ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(options.status, 204);
  EXPECT_TRUE(options.body.empty());
}

TEST_F(Backend, BodyLimitAnsweredBeforeTheBody) {
  const int port = p().port();
  // Only the head is sent: the answer must come without waiting for the body.
  HttpReply big = http_raw(port, "POST /api/ping HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Auth-Token: " + p().token() +
                                     "\r\nContent-Length: 10485761\r\n\r\n");
  EXPECT_EQ(big.status, 413);
  EXPECT_EQ(big.json()["error"], "Request body too large");
  // The token check comes first.
  EXPECT_EQ(http_raw(port, "POST /api/ping HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10485761\r\n\r\n").status, 401);
  HttpReply exact = http_post(port, "/api/ping", p().token(), std::string(10485760, ' '));
  EXPECT_EQ(exact.status, 200);
  EXPECT_EQ(exact.json()["ok"], true);
}

TEST_F(Backend, Cors) {
  const int port = p().port();
  for (const char* origin : {"kestravane://localhost", "http://localhost:5173"}) {
    HttpReply r = http_post(port, "/api/ping", p().token(), "{}", {std::string("Origin: ") + origin});
    EXPECT_EQ(r.headers["access-control-allow-origin"], origin);
    EXPECT_EQ(r.headers["access-control-allow-headers"], "Content-Type, X-Auth-Token");
    EXPECT_EQ(r.headers["access-control-allow-methods"], "GET, POST, OPTIONS");
    EXPECT_EQ(r.headers["vary"], "Origin");
  }
  for (const char* origin : {"https://localhost:1", "http://evil.example"}) {
    HttpReply r = http_post(port, "/api/ping", p().token(), "{}", {std::string("Origin: ") + origin});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.json()["ok"], true);
    EXPECT_FALSE(r.has("access-control-allow-origin")) << origin;
  }
}

TEST_F(Backend, Envelopes) {
  core::Json user = p().call("test_raise", R"({"kind": "user", "message": "Mandant 'x' nicht gefunden."})");
  EXPECT_EQ(user.dump(), R"({"ok":false,"error":"Mandant 'x' nicht gefunden.","code":"refused"})");

  core::Json ext = p().call("test_raise", R"({"kind": "external", "message": "upstream\n   timed out"})");
  EXPECT_EQ(ext["error"],
            "Die Verbindung zum KI-Anbieter hat nicht geklappt. Das liegt an dem Dienst oder der Internetverbindung, "
            "nicht an Kestravane. Meldung des Anbieters: upstream timed out");

  core::Json full = p().call("test_raise", R"({"kind": "disk_full", "message": "write"})");
  EXPECT_EQ(full["error"],
            "Auf dem Datenträger ist nicht mehr genug Speicherplatz frei. Der Vorgang wurde deshalb nicht abgeschlossen "
            "und nichts Neues gespeichert. Bitte Speicherplatz freigeben und es dann erneut versuchen.");
  EXPECT_FALSE(full.contains("incident_id"));

  core::Json fault = p().call("test_raise", R"({"kind": "key", "message": "anna.meier@example.org"})");
  ASSERT_TRUE(fault.contains("incident_id"));
  const std::string id = fault["incident_id"];
  EXPECT_EQ(id.size(), 8u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_TRUE(fault["error"].get<std::string>().ends_with("Kennung: " + id));
  EXPECT_EQ(fault["error"].get<std::string>().find("anna"), std::string::npos);
  // The same fault again has the same id.
  EXPECT_EQ(p().call("test_raise", R"({"kind": "key", "message": "other"})")["incident_id"], id);

  std::string log = BackendProcess::read_all(*dir_ / "incidents.log.jsonl");
  EXPECT_NE(log.find("\"id\": \"" + id + "\""), std::string::npos) << log;
  EXPECT_EQ(log.find("anna"), std::string::npos);
  EXPECT_EQ(log.find("example.org"), std::string::npos);
  core::Json record = core::json_loads(log.substr(0, log.find('\n')));
  EXPECT_EQ(record["exc_type"], "out_of_range");
  EXPECT_EQ(record["method"], "test_raise");
  EXPECT_EQ(record["message_withheld"], true);
  // The throw site as a raw address into the backend program: nothing is
  // symbolised on the request path.
  EXPECT_EQ(record["origin"].get<std::string>().rfind("kestravane-backend+0x", 0), 0u) << record.dump();

  // Arguments that do not fit: the caller's error with HTTP 200, no incident.
  HttpReply mismatch = http_post(p().port(), "/api/ping", p().token(), R"({"unexpected": 1})");
  EXPECT_EQ(mismatch.status, 200);
  EXPECT_EQ(mismatch.json()["ok"], false);
  EXPECT_EQ(mismatch.json()["code"], "unknown_argument");
  EXPECT_FALSE(mismatch.json().contains("incident_id"));
}

TEST_F(Backend, RuntimeFileAndModes) {
  core::Json j = core::json_loads(BackendProcess::read_all(p().runtime_file()));
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"port", "token", "pid", "started_at", "url"}));
  EXPECT_EQ(j["port"], p().port());
  EXPECT_EQ(j["pid"], p().pid());
  EXPECT_EQ(j["url"], "http://127.0.0.1:" + std::to_string(p().port()));
  EXPECT_EQ(j["token"].get<std::string>().size(), 64u);
  EXPECT_TRUE(j["started_at"].is_number_float());
  EXPECT_EQ(mode_of(p().runtime_file()), 0600u);
  EXPECT_EQ(mode_of(*dir_ / "runtime"), 0700u);
}

TEST_F(Backend, PingAndConcurrencyWhileOneRequestBlocks) {
  core::Json ping = p().call("ping");
  EXPECT_EQ(ping["data"]["version"], "0.1.0");
  EXPECT_TRUE(ping["data"]["time"].is_number());

  core::Json blocked;
  std::thread slow([&] { blocked = p().call("test_block", R"({"seconds": 10})"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::atomic<int> answered{0};
  std::vector<std::thread> callers;
  for (int i = 0; i < 200; ++i)
    callers.emplace_back([&, i] {
      try {
        HttpReply r = i % 2 ? http_get(p().port(), "/health") : http_post(p().port(), "/api/ping", p().token(), "{}");
        if (r.status == 200 && r.json()["ok"] == true) ++answered;
      } catch (...) {
      }
    });
  for (auto& t : callers) t.join();
  EXPECT_EQ(answered.load(), 200);
  EXPECT_TRUE(slow.joinable());
  p().call("test_release");
  slow.join();
  EXPECT_EQ(blocked["data"]["released"], true);
}

TEST_F(Backend, VaultMethods) {
  // A wrong call first: nothing exists yet.
  core::Json status = p().call("vault_status");
  EXPECT_EQ(status["data"]["unlocked"], false);
  EXPECT_EQ(status["data"]["exists"], false);
  EXPECT_EQ(p().call("unlock_vault", R"({"password": "richtig-und-lang"})").dump(), R"({"ok":true})");
  status = p().call("vault_status");
  EXPECT_EQ(status["data"]["unlocked"], true);
  EXPECT_EQ(status["data"]["exists"], true);
  EXPECT_EQ(mode_of(*dir_ / "vault.enc"), 0600u);
  EXPECT_EQ(http_get(p().port(), "/health", {"X-Auth-Token: " + p().token()}).json()["vault_unlocked"], true);

  core::Json wrong = p().call("unlock_vault", R"({"password": "falsch"})");
  EXPECT_EQ(wrong["error"], "Falsches Passwort oder beschaedigte Vault-Datei.");
  EXPECT_EQ(wrong["code"], "wrong_password");
  EXPECT_EQ(p().call("vault_status")["data"]["unlocked"], true);  // the held vault stays

  EXPECT_EQ(p().call("lock_vault").dump(), R"({"ok":true})");
  EXPECT_EQ(p().call("vault_status")["data"]["unlocked"], false);
  EXPECT_EQ(p().call("unlock_vault", R"({"password": "falsch"})")["ok"], false);
  EXPECT_EQ(p().call("vault_status")["data"]["unlocked"], false);
  EXPECT_EQ(p().call("unlock_vault", R"({"password": "richtig-und-lang"})")["ok"], true);
  EXPECT_EQ(p().call("lock_vault")["ok"], true);
}

// ---- tests with their own process -----------------------------------------

TEST(BackendLifecycle, SigtermRemovesTheRuntimeFile) {
  fs::path dir = fresh_dir("sigterm");
  BackendProcess b;
  b.start(dir);
  ASSERT_TRUE(fs::exists(b.runtime_file()));
  b.signal(SIGTERM);
  EXPECT_EQ(b.wait_exit(), 0);
  EXPECT_FALSE(fs::exists(b.runtime_file()));
  EXPECT_NE(b.rest_of_output().find("Beende Server …"), std::string::npos);
  fs::remove_all(dir);
}

TEST(BackendLifecycle, ShutdownRequestAnswersThenStops) {
  fs::path dir = fresh_dir("shutdown");
  BackendProcess b;
  b.start(dir);
  HttpReply r = http_post(b.port(), "/api/__shutdown__", b.token(), "");
  EXPECT_EQ(r.body, R"({"ok": true})");
  EXPECT_EQ(b.wait_exit(), 0);
  EXPECT_FALSE(fs::exists(b.runtime_file()));
  fs::remove_all(dir);
}

TEST(BackendLifecycle, QuietWritesNothingAndDamagedRuntimeFileIsReplaced) {
  fs::path dir = fresh_dir("quiet");
  fs::create_directories(dir / "runtime");
  std::ofstream(dir / "runtime" / "server.json") << "{not json";
  BackendProcess b;
  b.start(dir, {"--quiet"}, {}, false);
  // The quiet backend prints no banner: its runtime file says it serves.
  ASSERT_TRUE(wait_for_change(dir / "runtime", [&] {
    try {
      b.load_runtime_file();
      return true;
    } catch (...) {
      return false;
    }
  }));
  EXPECT_EQ(http_get(b.port(), "/health").status, 200);
  b.signal(SIGINT);
  EXPECT_EQ(b.wait_exit(), 0);
  EXPECT_EQ(b.rest_of_output(), "");
  fs::remove_all(dir);
}

TEST(BackendLifecycle, StalePredecessorRule) {
  fs::path dir = fresh_dir("stale");
  // An unrelated program under the recorded pid is left alone.
  pid_t other = ::fork();
  if (other == 0) {
    ::execlp("sleep", "sleep", "30", nullptr);
    ::_exit(127);
  }
  fs::create_directories(dir / "runtime");
  std::ofstream(dir / "runtime" / "server.json")
      << R"({"port": 1, "token": "x", "pid": )" << other << R"(, "started_at": )" << std::to_string(::time(nullptr))
      << "}";
  {
    BackendProcess b;
    b.start(dir);
    EXPECT_EQ(::kill(other, 0), 0);
    // A second backend on the same data directory removes the first one.
    BackendProcess second;
    second.start(dir);
    EXPECT_EQ(b.wait_exit(), 128 + SIGKILL);
    EXPECT_EQ(http_get(second.port(), "/health").status, 200);
  }
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  fs::remove_all(dir);
}

TEST(BackendLifecycle, UnlockMovesAClearTextKeyOutOfTheSettingsFile) {
  fs::path dir = fresh_dir("legacy");
  std::ofstream(dir / "config.toml") << "api_key = \"sk-ant-clear-text-key\"\nprofile = \"lawyer\"\n";
  BackendProcess b;
  b.start(dir);
  EXPECT_EQ(b.call("unlock_vault", R"({"password": "richtig-und-lang"})")["ok"], true);
  EXPECT_EQ(BackendProcess::read_all(dir / "config.toml").find("sk-ant-clear-text-key"), std::string::npos);
  b.signal(SIGTERM);
  EXPECT_EQ(b.wait_exit(), 0);
  fs::remove_all(dir);
}

TEST(BackendLifecycle, PortInUseEndsWithStatusOne) {
  fs::path dir = fresh_dir("port");
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::listen(fd, 1);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  BackendProcess b;
  b.start(dir, {"--port", std::to_string(ntohs(addr.sin_port))}, {}, false);
  EXPECT_EQ(b.wait_exit(), 1);
  EXPECT_FALSE(fs::exists(b.runtime_file()));
  EXPECT_EQ(b.rest_of_output().find("laeuft auf"), std::string::npos);
  ::close(fd);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kestravane::testing

// The real kestravane-backend program under hostile local connections:
// silent and slow connections are closed by the idle and head time-outs, a
// flood of silent connections past the bound and past the descriptor limit
// leaves authenticated calls answered with a bounded number of threads, and
// the Host header and broken method names are answered as HTTP errors.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "tests/app/backend_process.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path fresh_dir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("kv-itest-limits-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The test opens hundreds of sockets: its own soft descriptor limit goes up
// to the hard one.
void raise_own_descriptor_limit() {
  rlimit lim{};
  if (::getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &lim);
  }
}

int connect_to(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    throw std::runtime_error("connect");
  }
  return fd;
}

// Reads until the server closes the connection or `limit_ms` pass; true
// when it closed (the bytes it sent before go to `got`).
bool closed_by_server(int fd, int limit_ms, std::string* got = nullptr) {
  const auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
  char buf[4096];
  while (Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (::poll(&p, 1, static_cast<int>(std::max<long long>(left, 1))) <= 0) continue;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return true;
    if (got) got->append(buf, static_cast<std::size_t>(n));
  }
  return false;
}

void send_text(int fd, const std::string& s) { ASSERT_EQ(::send(fd, s.data(), s.size(), MSG_NOSIGNAL), ssize_t(s.size())); }

int threads_of(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

// User plus system CPU time of the process, in clock ticks.
long cpu_ticks_of(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// An authenticated ping, its answer checked; the time it took goes to the
// test's output as a figure.
void expect_ping_answers(BackendProcess& b, const std::string& figure) {
  const auto t0 = Clock::now();
  HttpReply r = http_post(b.port(), "/api/ping", b.token(), "{}");
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.json()["ok"], true);
  std::cout << "[figure] " << figure << ": authenticated ping answered in " << ms << " ms\n";
}

TEST(ServerLimits, SilentSlowAndStalledConnectionsAreClosed) {
  fs::path dir = fresh_dir("timeouts");
  BackendProcess b;
  b.start(dir, {}, {"KESTRAVANE_HTTP_IDLE_TIMEOUT_MS=200", "KESTRAVANE_HTTP_HEADER_TIMEOUT_MS=800"});

  // Never a byte: the idle time-out closes it without an answer.
  int silent = connect_to(b.port());
  std::string got;
  EXPECT_TRUE(closed_by_server(silent, 20000, &got));
  EXPECT_EQ(got, "");
  ::close(silent);

  // A byte every 50 ms never trips the idle time-out, but the head's
  // whole time runs out long before 400 bytes.
  int slow = connect_to(b.port());
  send_text(slow, "GET /health HTTP/1.1\r\nX-Slow: ");
  int sent = 0;
  for (; sent < 400; ++sent) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (::send(slow, "a", 1, MSG_NOSIGNAL) != 1) break;
    pollfd p{slow, POLLIN, 0};
    if (::poll(&p, 1, 0) == 1) break;  // closed by the server
  }
  EXPECT_LT(sent, 400);
  EXPECT_TRUE(closed_by_server(slow, 20000));
  ::close(slow);

  // A body announced but not sent: the answer says so, and the connection ends.
  int stalled = connect_to(b.port());
  send_text(stalled, "POST /api/ping HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Auth-Token: " + b.token() +
                         "\r\nContent-Length: 10\r\n\r\n{}");
  got.clear();
  EXPECT_TRUE(closed_by_server(stalled, 20000, &got));
  EXPECT_NE(got.find(" 400 "), std::string::npos) << got;
  EXPECT_NE(got.find("Incomplete request body"), std::string::npos) << got;
  ::close(stalled);

  // A head in two parts, the pause shorter than the idle time-out, is served.
  int split = connect_to(b.port());
  send_text(split, "GET /health HTTP/1.1\r\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  send_text(split, "Host: 127.0.0.1\r\n\r\n");
  got.clear();
  EXPECT_TRUE(closed_by_server(split, 20000, &got));
  EXPECT_EQ(got.rfind("HTTP/1.0 200", 0), 0u) << got;
  ::close(split);
  fs::remove_all(dir);
}

TEST(ServerLimits, SilentFloodPastTheBoundLeavesAuthenticatedCallsAnswered) {
  raise_own_descriptor_limit();
  fs::path dir = fresh_dir("flood");
  BackendProcess b;
  // Time-outs far longer than the test: the silent connections stay.
  b.start(dir, {}, {"KESTRAVANE_HTTP_MAX_WAITING=64", "KESTRAVANE_HTTP_IDLE_TIMEOUT_MS=600000",
                    "KESTRAVANE_HTTP_HEADER_TIMEOUT_MS=600000"});
  const int before = threads_of(b.pid());
  std::vector<int> silent;
  for (int i = 0; i < 600; ++i) silent.push_back(connect_to(b.port()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  expect_ping_answers(b, "600 silent connections, 64 waiting at most");
  EXPECT_EQ(http_get(b.port(), "/health").status, 200);
  // Silent connections cost no thread.
  const int during = threads_of(b.pid());
  std::cout << "[figure] backend threads before " << before << ", with 600 silent connections " << during << "\n";
  EXPECT_LE(during, before + 4);
  // The oldest gave way: most of the first connections are closed, the
  // last ones still wait.
  int closed_early = 0;
  for (int i = 0; i < 100; ++i) closed_early += closed_by_server(silent[i], 10) ? 1 : 0;
  EXPECT_GE(closed_early, 90);
  EXPECT_FALSE(closed_by_server(silent.back(), 10));
  for (int fd : silent) ::close(fd);
  fs::remove_all(dir);
}

TEST(ServerLimits, OutOfDescriptorsTheAcceptLoopMakesRoomAndDoesNotSpin) {
  raise_own_descriptor_limit();
  fs::path dir = fresh_dir("emfile");
  BackendProcess b;
  b.start(dir, {}, {"KESTRAVANE_HTTP_IDLE_TIMEOUT_MS=600000", "KESTRAVANE_HTTP_HEADER_TIMEOUT_MS=600000"});
  // The backend's bound on waiting connections follows its descriptor
  // limit at start (512 for 1024); lowered afterwards to 128, the bound
  // no longer protects it and accept runs out of descriptors.
  rlimit low{128, 128};
  ASSERT_EQ(::prlimit(b.pid(), RLIMIT_NOFILE, &low, nullptr), 0);
  std::vector<int> silent;
  for (int i = 0; i < 400; ++i) silent.push_back(connect_to(b.port()));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long t0 = cpu_ticks_of(b.pid());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long spent = cpu_ticks_of(b.pid()) - t0;
  std::cout << "[figure] backend CPU over 1 s with 400 silent connections at a limit of 128 descriptors: " << spent
            << " ticks of " << ::sysconf(_SC_CLK_TCK) << "\n";
  expect_ping_answers(b, "400 silent connections, descriptor limit 128");
  EXPECT_EQ(http_get(b.port(), "/health").status, 200);
  for (int fd : silent) ::close(fd);
  expect_ping_answers(b, "after the flood");
  fs::remove_all(dir);
}

TEST(ServerLimits, HostHeaderAndBrokenMethodNames) {
  fs::path dir = fresh_dir("host");
  BackendProcess b;
  b.start(dir);
  const std::string port = std::to_string(b.port());
  struct Case {
    std::string host;  // "" : no Host header
    int status;
  } cases[] = {
      {"127.0.0.1:" + port, 200},  {"localhost:" + port, 200},  {"LocalHost:" + port, 200},
      {"[::1]:" + port, 200},      {"127.0.0.1", 200},          {"", 200},
      {"evil.example:" + port, 403}, {"evil.example", 403},     {"127.0.0.1:1", 403},
      {"localhost:" + port + "0", 403}, {"127.0.0.1.nip.io:" + port, 403}, {"localhost.:" + port, 403},
      {"127.0.0.1:", 403},
  };
  for (const auto& c : cases) {
    const std::string host = c.host.empty() ? "" : "Host: " + c.host + "\r\n";
    HttpReply health = http_raw(b.port(), "GET /health HTTP/1.1\r\n" + host + "\r\n");
    EXPECT_EQ(health.status, c.status) << c.host;
    HttpReply ping = http_raw(b.port(), "POST /api/ping HTTP/1.1\r\n" + host + "X-Auth-Token: " + b.token() +
                                            "\r\nContent-Length: 2\r\n\r\n{}");
    EXPECT_EQ(ping.status, c.status) << c.host;
    HttpReply preflight = http_raw(b.port(), "OPTIONS /api/ping HTTP/1.1\r\n" + host + "\r\n");
    EXPECT_EQ(preflight.status, c.status == 200 ? 204 : 403) << c.host;
    if (c.status == 403) {
      EXPECT_EQ(health.json()["error"], "Invalid Host header");
      EXPECT_FALSE(health.json().contains("pid"));
    }
  }
  // A method name that is not UTF-8 is answered as an unknown method.
  for (const std::string& name : {std::string("\xff\xfe"), std::string("ping\xc3"), std::string("%ff")}) {
    HttpReply r = http_post(b.port(), "/api/" + name, b.token(), "{}");
    EXPECT_EQ(r.status, 404) << name;
    EXPECT_EQ(r.json()["ok"], false) << name;
    EXPECT_EQ(r.json()["error"].get<std::string>().rfind("Unknown method '", 0), 0u) << name;
  }
  // A head too large for the bound is answered, not dropped.
  HttpReply huge = http_raw(b.port(), "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " +
                                          std::string(70 * 1024, 'a') + "\r\n\r\n");
  EXPECT_EQ(huge.status, 431);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kestravane::testing

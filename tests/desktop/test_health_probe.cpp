// One health check: judged by the status line, bounded by its time-outs.
#include <gtest/gtest.h>

#include "src/lib/health_probe.h"
#include "tests/desktop/desktop_test_util.h"

namespace kestravane::desktop::testing {
namespace {

// Checks the health probe in two stages: first the fixed request and the judging of an answer as
// pure text, then whole checks against a scripted server on the loopback interface. An answer
// counts as healthy by its first 12 bytes, which must be HTTP/1.x followed by status 200.
// Refusals, time-outs and a closed port all give false.
TEST(HealthProbe, RequestBytes) {
  EXPECT_EQ(HEALTH_REQUEST.size(), 60u);
  EXPECT_EQ(HEALTH_REQUEST.find("X-Auth-Token"), std::string_view::npos);
}

TEST(HealthProbe, StatusLineDecides) {
  struct Case {
    std::string answer;
    bool healthy;
  } cases[] = {
      {"HTTP/1.0 200 OK\r\n\r\n{\"ok\": true}", true},
      {"HTTP/1.1 200 OK\r\n\r\n", true},
      {"HTTP/1.1 200", true},  // exactly 12 bytes
      {"HTTP/1.1 20", false},  // shorter than 12 bytes
      {"HTTP/1.0 401 Unauthorized\r\n\r\n", false},
      {"HTTP/1.1 500 Internal Server Error\r\n\r\n", false},
      {"HTTP/2 200 OK\r\n\r\n", false},
      {"http/1.1 200 OK\r\n\r\n", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_healthy_response(c.answer), c.healthy) << c.answer;
}

TEST(HealthProbe, AgainstALoopbackServer) {
  ScriptedServer server;
  EXPECT_TRUE(probe_health(server.port()));
  server.set_answer("HTTP/1.0 401 Unauthorized\r\nContent-Length: 0\r\n\r\n");
  EXPECT_FALSE(probe_health(server.port()));
  // Eleven bytes and then the end of the connection: one short of what the status check needs.
  server.set_answer("HTTP/1.0 20");
  EXPECT_FALSE(probe_health(server.port()));
  // One connection for each of the three probes, so a failed check is not repeated within
  // probe_health().
  EXPECT_EQ(server.connections(), 3);
}

TEST(HealthProbe, AnAnswerWithoutCloseTimesOut) {
  ScriptedServer server;
  // The status line alone would pass; the check still fails because it waits for the end of the
  // answer.
  server.set_answer("HTTP/1.0 200 OK\r\n\r\n{}", /*hold_open=*/true);
  // The read time-out ends the check; shortened here from 2 s.
  EXPECT_FALSE(probe_health(server.port(), {2000, 100}));
}

TEST(HealthProbe, NothingListening) {
  // Declared outside the block so that the number outlives the server, which is gone before the
  // probe starts.
  std::uint16_t port;
  {
    ScriptedServer server;
    port = server.port();
  }
  EXPECT_FALSE(probe_health(port));
}

}  // namespace
}  // namespace kestravane::desktop::testing

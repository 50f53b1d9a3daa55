// The shell's supervision of the real kestravane-backend: start, readiness
// from its banner, the runtime file read by the shell, the health check, and
// the stop that kills it and removes the file.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

#include "src/lib/backend_info.h"
#include "src/lib/sidecar.h"
#include "src/lib/watchdog.h"
#include "tests/desktop/desktop_test_util.h"

namespace kestravane::desktop::testing {
namespace {

TEST(RealBackend, SpawnReadinessHealthAndStop) {
  const fs::path scratch = make_scratch("itest");
  // The child inherits the real environment; the shell reads it through
  // the same variable as the backend.
  ::setenv("KESTRAVANE_CONFIG_DIR", (scratch / "data").c_str(), 1);
  ::setenv("HOME", (scratch / "home").c_str(), 1);
  ::unsetenv("KESTRAVANE_DEV_ORIGINS");
  Recorder recorder;
  {
    Sidecar sidecar([] { return ResolvedProgram{fs::path(KV_BINARY_DIR) / "kestravane-backend", {}}; }, recorder,
                    recorder.logger());
    EXPECT_FALSE(read_backend_info()) << "nothing before the start";
    ASSERT_TRUE(sidecar.spawn());
    ASSERT_TRUE(recorder.wait_event("backend-ready"));
    auto info = read_backend_info();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pid, static_cast<std::uint64_t>(*sidecar.pid()));
    EXPECT_EQ(info->url, "http://127.0.0.1:" + std::to_string(info->port));
    EXPECT_EQ(info->token.size(), 64u);
    EXPECT_TRUE(check_backend_health());

    const pid_t pid = *sidecar.pid();
    sidecar.stop();
    EXPECT_FALSE(fs::exists(scratch / "data" / "runtime" / "server.json"));
    EXPECT_FALSE(read_backend_info());
    EXPECT_FALSE(check_backend_health());
    ASSERT_TRUE(recorder.wait_line_starting("[sidecar] terminated: signal 9"));
    EXPECT_NE(::kill(pid, 0), 0);
  }
  // The banner is readiness; nothing the backend wrote on standard error
  // counted as such.
  int ready = 0;
  for (const auto& e : recorder.events()) ready += e.name == "backend-ready";
  EXPECT_EQ(ready, 1);
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace kestravane::desktop::testing

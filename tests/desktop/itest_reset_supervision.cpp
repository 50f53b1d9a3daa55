// A factory reset deletes the runtime folder while the backend keeps
// serving: the shell, which learns port and token only from the runtime
// file, must still find the backend healthy afterwards instead of taking it
// for hung and restarting it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "src/lib/backend_info.h"
#include "src/lib/sidecar.h"
#include "src/lib/watchdog.h"
#include "tests/app/backend_process.h"
#include "tests/desktop/desktop_test_util.h"

namespace kestravane::desktop::testing {
namespace {

TEST(RealBackend, StaysFoundAfterAFactoryReset) {
  const fs::path scratch = make_scratch("reset");
  // The reset deletes in the data directory and the temporary folder: both
  // lie in the scratch folder, like the home folder.
  fs::create_directories(scratch / "tmp");
  ::setenv("KESTRAVANE_CONFIG_DIR", (scratch / "data").c_str(), 1);
  ::setenv("HOME", (scratch / "home").c_str(), 1);
  ::setenv("TMPDIR", (scratch / "tmp").c_str(), 1);
  ::unsetenv("KESTRAVANE_DEV_ORIGINS");
  Recorder recorder;
  {
    Sidecar sidecar([] { return ResolvedProgram{fs::path(KV_BINARY_DIR) / "kestravane-backend", {}}; }, recorder,
                    recorder.logger());
    ASSERT_TRUE(sidecar.spawn());
    ASSERT_TRUE(recorder.wait_event("backend-ready"));
    const auto before = read_backend_info();
    ASSERT_TRUE(before);
    auto post = [&](const std::string& method, const core::Json& args) {
      return kestravane::testing::http_post(before->port, "/api/" + method, before->token, args.dump()).json();
    };
    const core::Json preview = post("factory_reset", {{"dry_run", true}});
    const core::Json run =
        post("factory_reset", {{"confirm_app_data", true}, {"confirm_token", preview["data"]["confirm_token"]}});
    ASSERT_EQ(run["ok"], true) << run.dump();
    const auto places = run["data"]["outcomes"];
    bool runtime_deleted = false;
    for (const auto& o : places) runtime_deleted |= o["key"] == "runtime" && o["status"] == "geloescht";
    EXPECT_TRUE(runtime_deleted);

    // The shell reads the same record again and the watchdog's check passes.
    EXPECT_EQ(read_backend_info(), before);
    EXPECT_TRUE(check_backend_health());
    sidecar.stop();
    EXPECT_FALSE(read_backend_info());
  }
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace kestravane::desktop::testing

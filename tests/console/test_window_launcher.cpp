// The window front end against a fake window toolkit: the window it opens,
// the facade it hands over (whose file dialog then opens the window's),
// and the exit codes when the toolkit or the page is missing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "kestravane/app/facade.h"
#include "kestravane/console/window_launcher.h"

namespace kestravane::console {
namespace {

// The fakes write here through a reference, since the test has no handle on the toolkit that
// launch gets from the factory. An empty optional means the step was never reached, which the
// failure cases rely on.
struct Seen {
  std::optional<WindowSpec> desc;
  std::optional<EventLoopOptions> loop;
  core::Json picked;  // pick_paths answered inside the event loop
  bool folder_asked = false;
};

// Answers a dialog with one fixed path and notes which kind was asked for. Finding that path in
// the facade's reply proves that the request went through the window.
class FakeWindow : public app::DialogWindow {
 public:
  explicit FakeWindow(Seen& seen) : seen_(seen) {}
  std::vector<std::string> pick(bool folder) override {
    seen_.folder_asked = folder;
    return {"/home/a/Akte Müller"};
  }

 private:
  Seen& seen_;
};

// create_window has to run before start, because start calls the facade through the pointer that
// create_window stored.
class FakeToolkit : public WindowToolkit {
 public:
  explicit FakeToolkit(Seen& seen) : seen_(seen) {}
  std::shared_ptr<app::DialogWindow> create_window(const WindowSpec& desc, app::KestraVaneAPI& api) override {
    seen_.desc = desc;
    // Not owned: the facade has to stay alive until start has returned.
    api_ = &api;
    // The fake keeps no reference of its own, so the window lives only as long as its receiver
    // holds the pointer.
    return std::make_shared<FakeWindow>(seen_);
  }
  // The page's script asks for a folder while the window is open.
  void start(const EventLoopOptions& options) override {
    seen_.loop = options;
    // Runs inside launch, so the reply is good only if the window was attached to the facade
    // before the event loop began.
    seen_.picked = api_->call("pick_paths", core::Json::object({{"folder", true}}));
  }

 private:
  Seen& seen_;
  app::KestraVaneAPI* api_ = nullptr;
};

class WindowLauncher : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so it needs a writable buffer, and the path is valid
    // only after the call.
    std::string tmpl = (fs::temp_directory_path() / "kv-launch-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ / "ui");
    std::ofstream(root_ / "ui" / "index.html") << "<!doctype html><title>Kestravane</title>";
    setup_.toolkit = [this] { return std::make_unique<FakeToolkit>(seen_); };
    setup_.page = root_ / "ui" / "index.html";
    // The fixture keeps a second reference, so a test can still inspect the facade after launch
    // has returned.
    setup_.make_api = [this] { return api_ = std::make_shared<app::KestraVaneAPI>(config::Settings{}); };
    setup_.errors = &errors_;
  }
  void TearDown() override {
    // With an error code remove_all reports a failure instead of throwing, so a cleanup problem
    // does not fail the test.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path root_;
  Seen seen_;
  LaunchSetup setup_;
  std::shared_ptr<app::KestraVaneAPI> api_;
  std::ostringstream errors_;
};

TEST_F(WindowLauncher, OpensThePageWithTheFacade) {
  EXPECT_EQ(launch(setup_), 0);
  EXPECT_EQ(errors_.str(), "");
  // Asserted rather than expected, because the lines below dereference the optional.
  ASSERT_TRUE(seen_.desc);
  EXPECT_EQ(seen_.desc->title, "Kestravane");
  EXPECT_EQ(seen_.desc->page, setup_.page);
  // The order is width, height, minimum width, minimum height; comparing arrays shows all four in
  // one failure.
  EXPECT_EQ((std::array{seen_.desc->width, seen_.desc->height, seen_.desc->min_width, seen_.desc->min_height}),
            (std::array{1400, 900, 1100, 700}));
  EXPECT_TRUE(seen_.desc->resizable);
  EXPECT_TRUE(seen_.desc->text_select);
  ASSERT_TRUE(seen_.loop);
  EXPECT_FALSE(seen_.loop->private_mode);
  EXPECT_FALSE(seen_.loop->debug);
  EXPECT_TRUE(seen_.loop->http_server);
  // While the window is open the facade's file dialog is the window's.
  EXPECT_TRUE(seen_.folder_asked);
  EXPECT_EQ(seen_.picked, core::Json::parse(R"({"ok": true, "data": {"paths": ["/home/a/Akte Müller"]}})"));
  // After the loop the facade holds no window any more.
  ASSERT_TRUE(api_);
  EXPECT_EQ(api_->window(), nullptr);
}

// A facade that never got a window answers with an error object and the code "refused"; the call
// does not throw.
TEST_F(WindowLauncher, WithoutAWindowTheDialogFallbackRefuses) {
  app::KestraVaneAPI api{config::Settings{}};
  EXPECT_EQ(api.call("pick_paths", core::Json::object()),
            core::Json::parse(R"({"ok": false, "error": "Kein UI-Fenster verbunden (GUI nicht gestartet?).", "code": "refused"})"));
}

// launch checks the toolkit, then the page, and builds the facade only after both. The second row
// lacks both and must get EXIT_NO_TOOLKIT, which fixes that order.
TEST_F(WindowLauncher, MissingToolkitOrPage) {
  const fs::path missing = root_ / "ui" / "fehlt.html";
  const struct {
    const char* why;
    bool toolkit;
    fs::path page;
    int code;
    std::string message;
  } cases[] = {
      {"no toolkit", false, setup_.page, EXIT_NO_TOOLKIT, "Kein Fenster-Toolkit installiert"},
      {"no toolkit, no page: the toolkit is checked first", false, missing, EXIT_NO_TOOLKIT, "Fenster-Toolkit"},
      {"no page", true, missing, EXIT_NO_PAGE, "Fehler: UI-Datei nicht gefunden: " + missing.string() + "\n"},
  };
  for (const auto& c : cases) {
    // A copy for each row, so a toolkit or page removed in one does not carry over to the next.
    LaunchSetup setup = setup_;
    if (!c.toolkit) setup.toolkit = nullptr;
    setup.page = c.page;
    std::ostringstream errors;
    setup.errors = &errors;
    bool built = false;
    setup.make_api = [&] {
      built = true;
      return std::make_shared<app::KestraVaneAPI>(config::Settings{});
    };
    EXPECT_EQ(launch(setup), c.code) << c.why;
    EXPECT_NE(errors.str().find(c.message), std::string::npos) << c.why << ": " << errors.str();
    // Neither a facade nor a window may exist after a refused start.
    EXPECT_FALSE(built) << c.why;
    EXPECT_FALSE(seen_.desc) << c.why;
  }
}

// default_launch_setup takes the factory that is installed at the time of the call. The setup
// fetched in between keeps its toolkit after the slot is cleared, while a later call finds none.
// The first check needs a slot that no earlier test has left filled.
TEST_F(WindowLauncher, InstalledToolkitIsTheDefault) {
  EXPECT_FALSE(default_launch_setup().toolkit);
  install_window_toolkit([this] { return std::make_unique<FakeToolkit>(seen_); });
  const LaunchSetup setup = default_launch_setup();
  // The slot is process-wide and the lambda captures this fixture, so it must not stay installed
  // after the test.
  install_window_toolkit(nullptr);
  ASSERT_TRUE(setup.toolkit);
  EXPECT_EQ(setup.page.filename(), "index.html");
  EXPECT_EQ(setup.page.parent_path().filename(), "ui");
  EXPECT_FALSE(default_launch_setup().toolkit);
}

}  // namespace
}  // namespace kestravane::console

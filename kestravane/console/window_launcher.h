// The window front end: shows the web UI's page in a desktop window and
// hands the page the API facade directly (no HTTP bridge, no token).
//
// The window toolkit is a layer a build installs (install_window_toolkit);
// the backend ships none, and then launch() says so and ends with 2. The
// page is ui/index.html beside the program.
//
// Thread-safety: launch() runs the toolkit's event loop on the calling
// thread (the process's main thread).
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "kestravane/app/dialog_window.h"

namespace kestravane::app {
class KestraVaneAPI;
}

namespace kestravane::console {

namespace fs = std::filesystem;

struct WindowSpec {
  std::string title = "Kestravane";
  fs::path page;
  int width = 1400;
  int height = 900;
  int min_width = 1100;
  int min_height = 700;
  bool resizable = true;
  bool text_select = true;
};

struct EventLoopOptions {
  bool private_mode = false;  // keep the page's storage between starts
  bool debug = false;         // no developer tools
  bool http_server = true;    // the toolkit serves the page over its own local HTTP server
};

// A web-view window library for desktop programs.
class WindowToolkit {
 public:
  virtual ~WindowToolkit() = default;
  // Opens the window showing the page, with the facade exposed to the
  // page's scripts as its API. The answer serves the facade's file dialogs.
  virtual std::shared_ptr<app::DialogWindow> create_window(const WindowSpec& desc, app::KestraVaneAPI& api) = 0;
  // Runs the event loop; returns when the last window closes.
  virtual void start(const EventLoopOptions& options) = 0;
};

using WindowToolkitFactory = std::function<std::unique_ptr<WindowToolkit>()>;

// Installs the toolkit launch() uses (an empty factory removes it).
void install_window_toolkit(WindowToolkitFactory factory);

inline constexpr int EXIT_NO_TOOLKIT = 2;
inline constexpr int EXIT_NO_PAGE = 3;

// What launch() works with; the defaults come from default_launch_setup().
struct LaunchSetup {
  WindowToolkitFactory toolkit;                                 // empty: not installed
  fs::path page;                                                // the UI's index.html
  std::function<std::shared_ptr<app::KestraVaneAPI>()> make_api;  // builds the one facade
  std::ostream* errors = nullptr;                               // the error stream
};

// The installed toolkit, ui/index.html beside the running program, a facade
// on the loaded settings and std::cerr.
LaunchSetup default_launch_setup();

// The process exit code: 0 after the window closed, EXIT_NO_TOOLKIT or
// EXIT_NO_PAGE with a message on the error stream.
int launch(const LaunchSetup& setup);
int launch();

}  // namespace kestravane::console

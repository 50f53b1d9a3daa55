/*
 * Opens the desktop window and runs it until it closes. A build first registers a toolkit factory;
 * default_launch_setup copies it into a LaunchSetup, and launch works from that setup alone, so a
 * caller can swap any part of it. Checks that can fail with an exit code come before the facade is
 * built.
 */
#include "kestravane/console/window_launcher.h"

#include <iostream>
#include <mutex>

#include "kestravane/app/facade.h"
#include "kestravane/config/settings.h"

namespace kestravane::console {
namespace {

std::mutex toolkit_mu;
// Callers hold toolkit_mu while they use the returned reference.
WindowToolkitFactory& installed_toolkit() {
  static WindowToolkitFactory factory;
  return factory;
}

fs::path program_folder() {
  // If the link can't be read, the page is looked for under the current directory instead.
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : exe.parent_path();
}

}  // namespace

void install_window_toolkit(WindowToolkitFactory factory) {
  std::lock_guard<std::mutex> guard(toolkit_mu);
  installed_toolkit() = std::move(factory);
}

LaunchSetup default_launch_setup() {
  LaunchSetup setup;
  {
    std::lock_guard<std::mutex> guard(toolkit_mu);
    setup.toolkit = installed_toolkit();
  }
  setup.page = program_folder() / "ui" / "index.html";
  setup.make_api = [] { return std::make_shared<app::KestraVaneAPI>(config::load()); };
  setup.errors = &std::cerr;
  return setup;
}

int launch(const LaunchSetup& setup) {
  std::ostream& errors = setup.errors ? *setup.errors : std::cerr;
  std::unique_ptr<WindowToolkit> toolkit = setup.toolkit ? setup.toolkit() : nullptr;
  if (!toolkit) {
    errors << "Fehler: Kein Fenster-Toolkit installiert — dieses Programm kann kein Fenster öffnen.\n"
              "Bitte die Desktop-App kestravane-desktop verwenden (Linux: sudo apt-get install "
              "libgtk-3-0 libwebkit2gtk-4.1-0) oder das Fenster-Toolkit in den Build aufnehmen.\n";
    return EXIT_NO_TOOLKIT;
  }
  std::error_code ec;
  // With the error code given, a path that can't be examined counts as missing rather than
  // throwing.
  if (!fs::exists(setup.page, ec)) {
    errors << "Fehler: UI-Datei nicht gefunden: " << setup.page.string() << "\n";
    return EXIT_NO_PAGE;
  }
  const std::shared_ptr<app::KestraVaneAPI> api = setup.make_api();
  WindowSpec desc;
  desc.page = setup.page;
  // The facade gets its window before the event loop starts, and loses it after the loop while the
  // toolkit still exists.
  api->set_window(toolkit->create_window(desc, *api));
  toolkit->start(EventLoopOptions{});
  api->set_window(nullptr);
  return 0;
}

int launch() { return launch(default_launch_setup()); }

}  // namespace kestravane::console

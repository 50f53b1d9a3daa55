// Entry point of kestravane-console: the numbered text menu (or, with
// --chat, the chat) against the running backend, or with --fenster the
// window launcher.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "kestravane/config/paths.h"
#include "kestravane/console/backend_client.h"
#include "kestravane/console/facade_operations.h"
#include "kestravane/console/window_launcher.h"

int main(int argc, char** argv) {
  using namespace kestravane::console;
  CLI::App app{"Kestravane console"};
  bool window = false;
  bool chat = false;
  app.add_flag("--fenster", window, "Die Oberfläche in einem Desktop-Fenster zeigen");
  app.add_flag("--chat", chat, "Gleich die Chat-Session starten");
  CLI11_PARSE(app, argc, argv);
  if (window) return launch();
  try {
    const BackendClient backend = BackendClient::from_runtime_file(kestravane::config::runtime_file());
    const FacadeCall call = backend.as_call();
    StreamConsole console(std::cin, std::cout);
    if (chat)
      facade_dispatch(call, console)("start");
    else
      run_shell(facade_status_line(call), facade_dispatch(call, console), console);
  } catch (const ConsoleAborted&) {
  } catch (const std::exception& e) {
    std::cerr << "Fehler: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}

// Entry point of kestravane-backend.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>

#include "kestravane/backend_server.h"

int main(int argc, char** argv) {
  CLI::App app{"Kestravane backend", "kestravane.backend_server"};
  unsigned short port = 0;
  bool quiet = false;
  app.add_option("--port", port, "Port (default: random free port)");
  app.add_flag("--quiet", quiet, "No banner and no notes on standard output");
  CLI11_PARSE(app, argc, argv);
  const int status = kestravane::serve(port, quiet);
  // Request threads may still run; they must not keep the process alive nor
  // meet objects torn down by static destruction.
  std::fflush(nullptr);
  std::_Exit(status);
}

// Entry point of kestravane-desktop.
#include "kestravane/core/process_guard.h"
#include "src/desktop_app.h"

int main(int argc, char** argv) {
  kestravane::core::harden_process();  // no core dumps of a process that shows real data
  return kestravane::desktop::run_desktop(argc, argv);
}

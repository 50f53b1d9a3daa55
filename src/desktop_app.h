// The program's entry: start-up in order, the native event loop, and the
// end.
//
//  1. The backend slot (Sidecar) is created empty.
//  2. The build-time configuration (embedded page, content security policy,
//     window icon) is materialised on a thread of its own with an 8 MiB
//     stack; a failure ends the program with status 101.
//  3. The window and web view are built; the setup step sets the menu,
//     starts the backend (a failure is an event for the page, not a failed
//     start-up) and starts the watchdog on a plain thread.
//  4. The event loop runs until the main window is destroyed (its close
//     button, the "Close" or quit item, or SIGINT/SIGTERM to the shell),
//     which stops the backend and removes its runtime file.
//
// Thread-safety: call once, from the main thread.
#pragma once

namespace kestravane::desktop {

int run_desktop(int argc, char** argv);

}  // namespace kestravane::desktop

// Hands work to the GTK main thread, where every call into GTK and the web
// view must happen.
//
// Thread-safety: on_main_thread may be called from any thread; the job runs
// on the main thread (at once when called there).
#pragma once

#include <functional>

namespace kestravane::desktop {

void on_main_thread(std::function<void()> job);

}  // namespace kestravane::desktop

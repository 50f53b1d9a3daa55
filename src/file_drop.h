// Files dragged from the desktop onto the window reach the page with their
// paths as the events drag-enter {paths, position}, drag-over {position},
// drag-drop {paths, position} and drag-leave (null), position in logical
// pixels of the web view. The web view's own handling of the drop (the
// page's DOM drag events) continues unchanged.
//
// Thread-safety: main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include "src/lib/events.h"

namespace kestravane::desktop {

void watch_file_drops(WebKitWebView* view, EventSink& events);

}  // namespace kestravane::desktop

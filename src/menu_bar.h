// The window's menu bar, built from the application menu table: custom
// items send their event to the page (an emission error is dropped),
// predefined items are carried out here (editing commands go to the web
// view, window actions to the window, quit through the same close as the
// window's close button).
//
// Thread-safety: main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

#include "src/lib/events.h"

namespace kestravane::desktop {

struct MenuTargets {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  EventSink* events = nullptr;
  std::function<void()> quit;
};

// The menu bar; its accelerators are added to the window.
GtkWidget* build_menu_bar(const MenuTargets& targets);

// The one listener for custom items: sends the item's event, if any.
void handle_menu_event(EventSink& events, std::string_view item_id);

}  // namespace kestravane::desktop

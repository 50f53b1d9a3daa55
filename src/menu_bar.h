// The window's menu bar, built from the application menu table: custom
// items send their event to the page (an emission error is dropped),
// predefined items are carried out here (editing commands go to the web
// view, window actions to the window, quit through the same close as the
// window's close button, About opens the About box). Titles and labels are
// shown in the language of the user interface and change with it.
//
// Thread-safety: main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "src/lib/events.h"
#include "src/ui_language.h"

namespace kestravane::desktop {

struct MenuTargets {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  EventSink* events = nullptr;
  ShellLanguage* language = nullptr;
  std::function<void()> quit;
};

// The menu bar; its accelerators are added to the window. It follows the
// language of `targets.language`.
GtkWidget* build_menu_bar(const MenuTargets& targets);

// The one listener for custom items: sends the item's event, if any.
void handle_menu_event(EventSink& events, std::string_view item_id);

// What the menu bar's widgets show, read back from them: each menu as
// "Title[item|item|-|...]" separated by spaces, an item as its label (with
// "_" before the mnemonic) and, after a space, its accelerator in the
// toolkit's notation ("_Rückgängig <Control>z"); "-" is a separator.
std::string describe_menu_bar(GtkWidget* bar);

}  // namespace kestravane::desktop

// The web view that shows the page, with the shell's rules around it:
// only the app's own pages may load in it (every other navigation is
// refused), links with target "_blank" to an address in the open scope go
// to the system's default handler, no new windows, no downloads, every
// permission request (camera, location, notifications, ...) denied, no
// alert/confirm/prompt boxes from page script, and a context menu without
// navigation, download and inspector items.
//
// Thread-safety: main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include "src/ipc_bridge.h"
#include "src/lib/asset_table.h"
#include "src/lib/commands.h"
#include "src/page_events.h"
#include "src/ui_language.h"

namespace kestravane::desktop {

struct WebViewParts {
  const EmbeddedUi* ui = nullptr;
  IpcBridge* bridge = nullptr;
  PageEvents* events = nullptr;
  ShellServices* services = nullptr;
  ShellLanguage* language = nullptr;
  bool dev_build = false;
};

WebKitWebView* create_web_view(const WebViewParts& parts);

// Opens the first page (the embedded index.html, or the development server).
void load_app_page(WebKitWebView* view, bool dev_build);

}  // namespace kestravane::desktop

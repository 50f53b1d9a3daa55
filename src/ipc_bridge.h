// The IPC bridge between the page and the shell.
//
// The page's side (what the user interface codes against):
//
//   Invoke a command:
//     const result = await window.webkit.messageHandlers.kestravane
//         .postMessage({cmd: "backend_info", args: {}});
//   postMessage returns a Promise that resolves with the command's JSON
//   result (null for commands without one) or rejects with an Error whose
//   message is the command's error text. The convenience wrapper the shell
//   injects before the page's scripts run does the same:
//     await window.__KESTRAVANE__.invoke("set_autostart", {enable: true});
//
//   Receive events:
//     window.addEventListener("kestravane:event", (e) => {
//       e.detail.event;    // "vault-locked", "backend-restarted", ...
//       e.detail.payload;  // JSON value, null unless the event carries one
//     });
//   or: const unlisten = window.__KESTRAVANE__.listen("vault-locked", (payload) => ...);
//
// Commands and their arguments: src/lib/commands.h. Events: src/lib/events.h.
//
// Safety: a message is answered only while the main frame shows the app's
// own page (kestravane://localhost/, or the development server in a
// development build); anything else is refused without running a command,
// so a foreign page can never read the backend's token.
//
// Thread-safety: main thread only; replies may be produced on any thread
// and are handed to the main thread.
#pragma once

#include <webkit2/webkit2.h>

#include "src/lib/commands.h"

namespace kestravane::desktop {

inline constexpr const char* IPC_HANDLER_NAME = "kestravane";

class IpcBridge {
 public:
  IpcBridge(ShellServices& services, bool allow_dev_origin) : services_(services), allow_dev_(allow_dev_origin) {}

  // Registers the message handler and the page-side wrapper script.
  void install(WebKitUserContentManager* manager, WebKitWebView* view);

 private:
  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  void handle(JSCValue* value, WebKitScriptMessageReply* reply);

  ShellServices& services_;
  bool allow_dev_;
  WebKitWebView* view_ = nullptr;
};

}  // namespace kestravane::desktop

// The shell's events into the page: each event becomes a DOM CustomEvent
// "kestravane:event" on the page's window with detail {event, payload}
// (see ipc_bridge.h for the page's side).
//
// emit() may be called from any thread; the event is handed to the main
// thread and delivered only while the main frame shows the app's own page,
// so no foreign page ever hears the shell. Events sent while no page has
// finished loading (the backend's start failing before the first page is
// there, or anything during a reload) are kept, at most 64, and delivered
// in order once the app's page has loaded.
//
// Thread-safety: emit() from any thread; attach()/detach() on the main thread.
#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <deque>
#include <string>

#include "src/lib/events.h"

namespace kestravane::desktop {

class PageEvents final : public EventSink {
 public:
  explicit PageEvents(bool allow_dev_origin) : allow_dev_(allow_dev_origin) {}
  void attach(WebKitWebView* view);
  void detach();  // the window is going away: later events are refused

  bool emit(std::string_view name, const core::Json& payload) override;

 private:
  void deliver(const std::string& script);
  void page_loaded();
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);

  bool allow_dev_;
  WebKitWebView* view_ = nullptr;  // main thread only
  bool page_ready_ = false;        // main thread only
  std::deque<std::string> held_;   // main thread only
  std::atomic<bool> open_{false};
};

// KESTRAVANE_DESKTOP_TRACE=1: the shell names every event and command on
// standard error ("[event] name", "[ipc] name"), never their payloads.
bool trace_enabled();

// The script that dispatches one event in the page.
std::string event_dispatch_script(std::string_view name, const core::Json& payload);

}  // namespace kestravane::desktop

/*
 * Wraps each event in a script and runs it in the web view, or queues it while the page is not
 * ready. The script is built on the calling thread, then handed to the main thread, which alone
 * touches the view, the ready flag and the queue. Load signals drive the flag: a start clears it,
 * and the finish of an app page sets it and empties the queue.
 */
#include "src/page_events.h"

#include <iostream>

#include "kestravane/core/env.h"
#include "src/lib/app_origin.h"
#include "src/main_thread.h"

namespace kestravane::desktop {

bool trace_enabled() { return core::getenv("KESTRAVANE_DESKTOP_TRACE").value_or("") == "1"; }

std::string event_dispatch_script(std::string_view name, const core::Json& payload) {
  core::Json detail = core::Json::object();
  detail["event"] = std::string(name);
  detail["payload"] = payload;
  // JSON is a JavaScript expression; the dump escapes everything a string
  // literal needs.
  return "window.dispatchEvent(new CustomEvent(\"kestravane:event\", {detail: " + detail.dump(-1, ' ', false, core::Json::error_handler_t::replace) + "}));";
}

void PageEvents::attach(WebKitWebView* view) {
  view_ = view;
  open_ = true;
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
}

void PageEvents::detach() {
  open_ = false;
  view_ = nullptr;
  held_.clear();
}

void PageEvents::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* events = static_cast<PageEvents*>(self);
  if (event == WEBKIT_LOAD_STARTED) events->page_ready_ = false;
  if (event == WEBKIT_LOAD_FINISHED) events->page_loaded();
}

void PageEvents::page_loaded() {
  if (!view_) return;
  const char* uri = webkit_web_view_get_uri(view_);
  if (!uri || !is_app_page(uri, allow_dev_)) return;
  // Must be set before the loop: otherwise deliver would put each script back into the queue and
  // the loop would not end.
  page_ready_ = true;
  while (!held_.empty()) {
    std::string script = std::move(held_.front());
    held_.pop_front();
    deliver(script);
  }
}

bool PageEvents::emit(std::string_view name, const core::Json& payload) {
  if (!open_) return false;
  if (trace_enabled()) std::cerr << "[event] " << name << std::endl;
  std::string script = event_dispatch_script(name, payload);
  on_main_thread([this, script = std::move(script)] { deliver(script); });
  // True means the event was accepted, not that the page received it.
  return true;
}

void PageEvents::deliver(const std::string& script) {
  // Checked again because detach may have run between emit and this call.
  if (!open_ || !view_) return;
  if (!page_ready_) {
    constexpr std::size_t MAX_HELD = 64;
    // Once 64 scripts wait, newer ones are dropped and the oldest stay.
    if (held_.size() < MAX_HELD) held_.push_back(script);
    return;
  }
  const char* uri = webkit_web_view_get_uri(view_);
  if (!uri || !is_app_page(uri, allow_dev_)) return;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace kestravane::desktop

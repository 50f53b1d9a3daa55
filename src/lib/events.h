// The events the shell sends to the page, and the sink they go through.
//
// Every event goes to all listeners of the page with a JSON payload (null
// unless a text is named). The sink decides how an event reaches the page;
// the window's sink hands it to the main thread before it touches the web
// view, so emit() may be called from any thread.
#pragma once

#include <string_view>

#include "kestravane/core/json.h"

namespace kestravane::desktop {

namespace event {
inline constexpr std::string_view BACKEND_READY = "backend-ready";
inline constexpr std::string_view BACKEND_SPAWN_FAILED = "backend-spawn-failed";  // payload: text
inline constexpr std::string_view BACKEND_RESTARTED = "backend-restarted";
inline constexpr std::string_view BACKEND_RESTART_LIMIT = "backend-restart-limit";
inline constexpr std::string_view VAULT_LOCKED = "vault-locked";
inline constexpr std::string_view MENU_NEW_CASE = "menu-new-case";
inline constexpr std::string_view MENU_SETTINGS = "menu-settings";
inline constexpr std::string_view MENU_PRIVACY_REPORT = "menu-privacy-report";
// Files dragged over or dropped on the window: {"paths": [...], "position": {"x", "y"}}.
inline constexpr std::string_view DRAG_ENTER = "drag-enter";
inline constexpr std::string_view DRAG_OVER = "drag-over";
inline constexpr std::string_view DRAG_DROP = "drag-drop";
inline constexpr std::string_view DRAG_LEAVE = "drag-leave";
}  // namespace event

// Thread-safety: implementations must accept calls from any thread.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // Returns false when the event could not be delivered.
  virtual bool emit(std::string_view name, const core::Json& payload) = 0;
};

}  // namespace kestravane::desktop

// Where the page comes from and where it may go.
//
// The shell serves the built user interface under its own scheme as
// kestravane://localhost/ (the backend allows exactly this origin for CORS).
// A development build may instead load the page from the development server
// http://localhost:1420/. Only pages of these origins get the IPC bridge
// and the shell's events, since the bridge hands out the backend's token;
// the main frame is never allowed to navigate elsewhere.
//
// Thread-safety: constants and pure functions.
#pragma once

#include <string_view>

namespace kestravane::desktop {

inline constexpr std::string_view APP_SCHEME = "kestravane";
inline constexpr std::string_view APP_ORIGIN = "kestravane://localhost";
inline constexpr std::string_view APP_INDEX_URL = "kestravane://localhost/index.html";
inline constexpr std::string_view DEV_ORIGIN = "http://localhost:1420";
inline constexpr std::string_view DEV_INDEX_URL = "http://localhost:1420/";

// True when `uri` is a page of the app origin (or, with `allow_dev`, of the
// development origin). Compared exactly: no other host, port or user part.
bool is_app_page(std::string_view uri, bool allow_dev);

// The addresses links and the open command may hand to the system's default
// handler: "mailto:" or "tel:" followed by a word character, or "http://" or
// "https://" followed by a word character. Never file paths or other schemes.
bool in_open_scope(std::string_view url);

}  // namespace kestravane::desktop

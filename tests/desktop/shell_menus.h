// Driving the shell's menus from the keyboard (F10 opens the first menu,
// Right moves to the next), and choosing About in the last one with a click, and reading what the shell reports of them in its trace
// (KESTRAVANE_DESKTOP_TRACE=1): "[menu] <lang>: <menus>" whenever the menu
// bar is labelled, "[about] <lang>: title=…; version=…; button=…; icon=…"
// when the About box opens. Needs an X display.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/desktop/shell_process.h"
#include "tests/desktop/x11_session.h"

namespace kestravane::desktop::testing {

// The text after `prefix` on the last line of the log that starts with it;
// none when no line does.
inline std::optional<std::string> last_line_after(const std::string& log, const std::string& prefix) {
  std::optional<std::string> found;
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    if (log.compare(at, prefix.size(), prefix) == 0) found = log.substr(at + prefix.size(), end - at - prefix.size());
    at = end + 1;
  }
  return found;
}

// The menu bar as the trace shows it: each menu "Title[item|item|-|...]",
// an item with its accelerator after a space.
inline std::string menu_bar_text(const std::vector<std::pair<std::string, std::vector<std::string>>>& menus) {
  std::string out;
  for (const auto& [title, items] : menus) {
    if (!out.empty()) out += ' ';
    out += title + '[';
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "|" : "") + items[i];
    out += ']';
  }
  return out;
}

// The colour of the program icon's plate, beside the letter: what shows
// where the About box draws the icon.
inline Rgb icon_plate_colour(const std::filesystem::path& png) {
  GError* error = nullptr;
  GdkPixbuf* icon = gdk_pixbuf_new_from_file(png.c_str(), &error);
  if (!icon) throw std::runtime_error("cannot read " + png.string());
  const int channels = gdk_pixbuf_get_n_channels(icon);
  const guchar* p = gdk_pixbuf_get_pixels(icon) + 64 * gdk_pixbuf_get_rowstride(icon) + 20 * channels;
  Rgb out{p[0], p[1], p[2]};
  g_object_unref(icon);
  return out;
}

class MenuDriver {
 public:
  MenuDriver(XSession& x, Window window) : x_(x), window_(window) {}

  // Opens the five menus one after the other (F10, then Right), saves a
  // screenshot of each once its labels are drawn, and closes them with
  // Escape. The reason when a menu did not open or close.
  // With `keep_last_open` the last menu stays open (for choose_about).
  std::optional<std::string> walk(const std::string& png_prefix, bool keep_last_open = false) {
    x_.focus(window_);
    std::optional<XSession::Box> last;
    for (int i = 1; i <= 5; ++i) {
      x_.press(i == 1 ? XK_F10 : XK_Right);
      Image shot;
      auto open = next_menu(last, &shot);
      shot.save_png(png_prefix + std::to_string(i) + ".png");
      if (!open) return "menu " + std::to_string(i) + " did not open (see " + png_prefix + std::to_string(i) + ".png)";
      last = open;
    }
    last_ = last;
    if (keep_last_open) return std::nullopt;
    x_.press(XK_Escape);
    x_.press(XK_Escape);
    if (!eventually([&] { return x_.popups().empty(); }, 20)) return "the menus did not close on Escape";
    return std::nullopt;
  }

  // With the last menu open (after walk(..., true)): clicks its lower item,
  // About; the box's window, found by its title.
  std::optional<Window> choose_about(const std::string& title) {
    if (!last_) return std::nullopt;
    x_.click(last_->x + last_->width / 2, last_->y + last_->height * 3 / 4);
    std::optional<Window> about;
    eventually([&] { return (about = x_.find_window(title)).has_value(); }, 20);
    return about;
  }

 private:
  // Waits for an open menu other than `last` whose labels are drawn.
  std::optional<XSession::Box> next_menu(std::optional<XSession::Box> last, Image* shot) {
    std::optional<XSession::Box> open;
    auto [wx, wy] = x_.origin(window_);
    auto [ww, wh] = x_.size(window_);
    Image local;
    Image& image = shot ? *shot : local;
    const bool drawn = eventually([&] {
      auto boxes = x_.popups();
      image = x_.capture_screen(wx, wy, ww, wh);
      if (boxes.empty() || (last && boxes.back() == *last)) return false;
      open = boxes.back();
      // Drawn: the menu's white background (the page behind is dark) with
      // dark label text on it.
      const int x0 = std::max(0, open->x - wx), y0 = std::max(0, open->y - wy);
      const int x1 = std::min(ww, open->x - wx + open->width), y1 = std::min(wh, open->y - wy + open->height);
      return x1 > x0 && y1 > y0 && image.share({0xFF, 0xFF, 0xFF}, 12, x0, y0, x1, y1) > 0.5 &&
             image.dark_share(110, x0, y0, x1, y1) > 0.01;
    });
    return drawn ? open : std::nullopt;
  }

  XSession& x_;
  Window window_;
  std::optional<XSession::Box> last_;
};

}  // namespace kestravane::desktop::testing

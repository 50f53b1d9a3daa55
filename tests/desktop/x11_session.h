// The test's own X client for the desktop tests: finds the shell's window
// and its open menus, reads sizes and pixels, types keys through XTest and
// closes a window as a window manager's close button does
// (WM_DELETE_WINDOW).
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestravane::desktop::testing {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool near(const Rgb& o, int tolerance) const {
    return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
  }
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, rows top to bottom
  Rgb at(int x, int y) const {
    const auto* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
  // Share of the pixels in the rectangle within `tolerance` of `colour`.
  double share(const Rgb& colour, int tolerance, int x0, int y0, int x1, int y1) const {
    long hit = 0, all = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x, ++all) hit += at(x, y).near(colour, tolerance);
    }
    return all ? static_cast<double>(hit) / all : 0;
  }
  // True when some size x size block inside the rectangle is all within
  // `tolerance` of `colour` (a button, a card), not just scattered pixels.
  bool has_block(const Rgb& colour, int tolerance, int size, int x0, int y0, int x1, int y1) const {
    // Per column, the run of matching pixels ending at the current row.
    std::vector<int> run(static_cast<std::size_t>(width), 0);
    for (int y = y0; y < y1; ++y) {
      int across = 0;
      for (int x = x0; x < x1; ++x) {
        run[x] = at(x, y).near(colour, tolerance) ? run[x] + 1 : 0;
        across = run[x] >= size ? across + 1 : 0;
        if (across >= size) return true;
      }
    }
    return false;
  }
  // Share of the pixels in the rectangle darker than `luma` (0..255).
  double dark_share(int luma, int x0, int y0, int x1, int y1) const {
    long hit = 0, all = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x, ++all) {
        Rgb c = at(x, y);
        hit += (c.r * 299 + c.g * 587 + c.b * 114) / 1000 < luma;
      }
    }
    return all ? static_cast<double>(hit) / all : 0;
  }
  void save_png(const std::string& path) const {
    GdkPixbuf* pb = gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, width, height, width * 3,
                                             nullptr, nullptr);
    gdk_pixbuf_save(pb, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(pb);
  }
};

class XSession {
 public:
  XSession() : dpy_(XOpenDisplay(nullptr)) {
    if (!dpy_) throw std::runtime_error("no X display (run under xvfb-run)");
    install_error_handler();
  }
  ~XSession() { XCloseDisplay(dpy_); }
  XSession(const XSession&) = delete;

  // A mapped top-level window with this title (UTF-8).
  std::optional<Window> find_window(const std::string& title) {
    Window root_return, parent;
    Window* children = nullptr;
    unsigned n = 0;
    std::optional<Window> found;
    if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root_return, &parent, &children, &n)) return found;
    for (unsigned i = 0; i < n && !found; ++i) {
      XWindowAttributes attrs;
      if (auto name = window_title(children[i]);
          name && *name == title && XGetWindowAttributes(dpy_, children[i], &attrs) && attrs.map_state == IsViewable) {
        found = children[i];
      }
    }
    if (children) XFree(children);
    return found;
  }

  // The window's title: its UTF-8 name (_NET_WM_NAME), else WM_NAME.
  std::optional<std::string> window_title(Window w) {
    const Atom utf8_name = XInternAtom(dpy_, "_NET_WM_NAME", False);
    const Atom utf8_string = XInternAtom(dpy_, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> out;
    if (XGetWindowProperty(dpy_, w, utf8_name, 0, 1024, False, utf8_string, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == utf8_string && format == 8) {
      out = std::string(reinterpret_cast<char*>(data), count);
    }
    if (data) XFree(data);
    if (out) return out;
    char* name = nullptr;
    if (XFetchName(dpy_, w, &name) && name) {
      out = std::string(name);
      XFree(name);
    }
    return out;
  }

  std::pair<int, int> size(Window w) {
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy_, w, &attrs);
    return {attrs.width, attrs.height};
  }

  // The smallest size the window asks the window manager to allow (0, 0
  // when it sets none).
  std::pair<int, int> min_size(Window w) {
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(dpy_, w, &hints, &supplied) || !(hints.flags & PMinSize)) return {0, 0};
    return {hints.min_width, hints.min_height};
  }

  Image capture(Window w) {
    auto [width, height] = size(w);
    return capture_area(w, 0, 0, width, height);
  }

  // A part of the screen as it shows, with every window over it (menus
  // included): the display has no compositor, so the root window's pixels
  // are what a person sees.
  Image capture_screen(int x, int y, int width, int height) {
    return capture_area(DefaultRootWindow(dpy_), x, y, width, height);
  }

  struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
  };

  // The mapped pop-up windows (open menus, which the window manager does
  // not place), in stacking order from the bottom.
  std::vector<Box> popups() {
    std::vector<Box> out;
    Window root_return, parent;
    Window* children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root_return, &parent, &children, &n)) return out;
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes attrs;
      if (XGetWindowAttributes(dpy_, children[i], &attrs) && attrs.map_state == IsViewable &&
          attrs.override_redirect && attrs.width > 1 && attrs.height > 1) {
        out.push_back({attrs.x, attrs.y, attrs.width, attrs.height});
      }
    }
    if (children) XFree(children);
    return out;
  }

  // One key, with Control if asked, typed to whatever has the keyboard (an
  // open menu holds it).
  void press(KeySym key, bool control = false) {
    const KeyCode control_code = XKeysymToKeycode(dpy_, XK_Control_L);
    const KeyCode code = XKeysymToKeycode(dpy_, key);
    if (control) XTestFakeKeyEvent(dpy_, control_code, True, 0);
    XTestFakeKeyEvent(dpy_, code, True, 0);
    XTestFakeKeyEvent(dpy_, code, False, 0);
    if (control) XTestFakeKeyEvent(dpy_, control_code, False, 0);
    XSync(dpy_, False);
  }

  // A click with the first mouse button at a screen point.
  void click(int x, int y) {
    XTestFakeMotionEvent(dpy_, -1, x, y, 0);
    XSync(dpy_, False);
    XTestFakeButtonEvent(dpy_, 1, True, 0);
    XTestFakeButtonEvent(dpy_, 1, False, 0);
    XSync(dpy_, False);
  }

  // Gives the window the keyboard focus (there is no window manager).
  void focus(Window w) {
    XRaiseWindow(dpy_, w);
    XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
    XSync(dpy_, False);
  }

 private:
  Image capture_area(Window w, int x0, int y0, int width, int height) {
    XImage* image = XGetImage(dpy_, w, x0, y0, width, height, AllPlanes, ZPixmap);
    if (!image) throw std::runtime_error("XGetImage failed");
    Image out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        unsigned long px = XGetPixel(image, x, y);
        auto* p = &out.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        p[0] = static_cast<std::uint8_t>((px & image->red_mask) >> 16);
        p[1] = static_cast<std::uint8_t>((px & image->green_mask) >> 8);
        p[2] = static_cast<std::uint8_t>(px & image->blue_mask);
      }
    }
    XDestroyImage(image);
    return out;
  }

 public:
  // Control plus a key, typed into the window.
  void control_key(Window w, KeySym key) {
    XRaiseWindow(dpy_, w);
    XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
    XSync(dpy_, False);
    const KeyCode control = XKeysymToKeycode(dpy_, XK_Control_L);
    const KeyCode code = XKeysymToKeycode(dpy_, key);
    XTestFakeKeyEvent(dpy_, control, True, 0);
    XTestFakeKeyEvent(dpy_, code, True, 0);
    XTestFakeKeyEvent(dpy_, code, False, 0);
    XTestFakeKeyEvent(dpy_, control, False, 0);
    XSync(dpy_, False);
  }

  // One key without modifiers, typed into the window.
  void plain_key(Window w, KeySym key) {
    XRaiseWindow(dpy_, w);
    XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
    XSync(dpy_, False);
    const KeyCode code = XKeysymToKeycode(dpy_, key);
    XTestFakeKeyEvent(dpy_, code, True, 0);
    XTestFakeKeyEvent(dpy_, code, False, 0);
    XSync(dpy_, False);
  }

  // Window position on the screen.
  std::pair<int, int> origin(Window w) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
    return {x, y};
  }

  // A drag with the first mouse button from one screen point to another,
  // moved in steps as a hand would, so the toolkit sees a drag gesture.
  void drag(int x0, int y0, int x1, int y1) {
    auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    XTestFakeMotionEvent(dpy_, -1, x0, y0, 0);
    XSync(dpy_, False);
    pause();
    XTestFakeButtonEvent(dpy_, 1, True, 0);
    XSync(dpy_, False);
    pause();
    constexpr int STEPS = 12;
    for (int i = 1; i <= STEPS; ++i) {
      XTestFakeMotionEvent(dpy_, -1, x0 + (x1 - x0) * i / STEPS, y0 + (y1 - y0) * i / STEPS, 0);
      XSync(dpy_, False);
      pause();
    }
    // Hovering a moment lets the target read the dragged data before the
    // drop, as it does when a person drags.
    for (int i = 0; i < 10; ++i) {
      XTestFakeMotionEvent(dpy_, -1, x1 + i % 3, y1 + i % 3, 0);
      XSync(dpy_, False);
      pause();
    }
    XTestFakeButtonEvent(dpy_, 1, False, 0);
    XSync(dpy_, False);
  }

  // What a window manager sends when the close button is clicked.
  void request_close(Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, w, False, NoEventMask, &ev);
    XSync(dpy_, False);
  }

 private:
  // The shell's windows belong to another client and can vanish at any
  // moment: between listing the top-level windows and reading a name, or
  // between finding a dialog and asking it to close. Xlib's default handler
  // ends the process on the resulting BadWindow; here a vanished window is
  // simply one that is not found or already closed. Other errors keep the
  // default handling.
  static void install_error_handler() {
    static const XErrorHandler fallback = XSetErrorHandler(nullptr);
    XSetErrorHandler([](Display* d, XErrorEvent* e) -> int {
      if (e->error_code == BadWindow) return 0;
      return fallback ? fallback(d, e) : 0;
    });
  }

  Display* dpy_;
};

}  // namespace kestravane::desktop::testing

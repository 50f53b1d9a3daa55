// kestravane-desktop under Xvfb (run by xvfb-run): the real program with a
// temporary HOME and data directory starts the real backend, shows the
// lock screen, shows its menus and About box in the page's language, locks
// the vault on Control+L, and on closing its window stops the backend and
// removes the runtime file. A second program with a probe page checks what
// the page may fetch, run and call, and that the menus follow a change of
// the page's language.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "src/lib/backend_info.h"
#include "src/lib/health_probe.h"
#include "src/lib/render_mode.h"
#include "tests/app/backend_process.h"
#include "tests/desktop/desktop_test_util.h"
#include "tests/desktop/shell_menus.h"
#include "tests/desktop/shell_process.h"
#include "tests/desktop/x11_session.h"

namespace kestravane::desktop::testing {
namespace {

using kestravane::testing::http_get;
using kestravane::testing::http_post;

// One connection to the display for the whole program.
XSession& display() {
  static XSession* x = new XSession();
  return *x;
}

bool vault_unlocked(const BackendInfo& b) {
  auto health = http_get(b.port, "/health", {"X-Auth-Token: " + b.token});
  return health.status == 200 && health.json().value("vault_unlocked", false);
}

using Menus = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The menu bar in German and English as its widgets show it ("_" before
// the mnemonic letter), with the accelerators.
const Menus GERMAN_MENUS = {
    {"Ablage",
     {"Neuer Fall\u2026 <Primary>n", "-", "Vault sperren <Primary>l", "Einstellungen\u2026 <Primary>comma", "-",
      "Kestravane beenden <Primary>q"}},
    {"Bearbeiten",
     {"_R\u00fcckg\u00e4ngig <Primary>z", "_Wiederholen <Primary><Shift>z", "-", "_Ausschneiden <Primary>x",
      "_Kopieren <Primary>c", "_Einf\u00fcgen <Primary>v", "A_lles ausw\u00e4hlen <Primary>a"}},
    {"Ansicht", {"_Vollbild F11"}},
    {"Fenster", {"_Minimieren <Primary>m", "Ma_ximieren", "-", "_Schlie\u00dfen <Primary>w"}},
    {"Hilfe", {"Datenschutzbericht erstellen\u2026", "\u00dcber Kestravane"}},
};
const Menus ENGLISH_MENUS = {
    {"File",
     {"New Case\u2026 <Primary>n", "-", "Lock Vault <Primary>l", "Settings\u2026 <Primary>comma", "-",
      "Quit Kestravane <Primary>q"}},
    {"Edit",
     {"_Undo <Primary>z", "_Redo <Primary><Shift>z", "-", "Cu_t <Primary>x", "_Copy <Primary>c", "_Paste <Primary>v",
      "Select _All <Primary>a"}},
    {"View", {"_Full Screen F11"}},
    {"Window", {"_Minimize <Primary>m", "Ma_ximize", "-", "_Close <Primary>w"}},
    {"Help", {"Create Privacy Report\u2026", "About Kestravane"}},
};

const fs::path ICON_128 = fs::path(KV_SOURCE_DIR) / "src" / "icons" / "128x128.png";

// The About box: its trace names the title, version, licence line, button
// and the icon it loaded; its window shows the icon. Closed with Return (its one
// button). Screenshot: <png>.
// The menus are walked first (screenshots <menus_png>N.png) and About is
// chosen in the last one.
void check_menus_and_about_box(XSession& x, Window window, const ShellProcess& shell, const std::string& lang,
                               const std::string& menus_png, const std::string& title, const std::string& version,
                               const std::string& licence, const std::string& button, const std::string& png) {
  MenuDriver menus(x, window);
  const auto walked = menus.walk(menus_png, true);
  ASSERT_FALSE(walked) << *walked;
  auto about = menus.choose_about(title);
  ASSERT_TRUE(about) << "no About box titled " << title << "\n" << shell.log();
  const std::string expected = lang + ": title=" + title + "; version=" + version + "; licence=" + licence +
                               "; button=" + button +
                               "; icon=128x128 " + ICON_128.string();
  EXPECT_TRUE(eventually([&] { return last_line_after(shell.log(), "[about] ") == expected; }, 10))
      << "expected [about] " << expected;
  EXPECT_EQ(shell.log().find("About box: "), std::string::npos) << "the icon did not load";
  // The icon is drawn: a block of its plate's colour.
  const Rgb plate = icon_plate_colour(ICON_128);
  Image shot;
  EXPECT_TRUE(eventually([&] {
    shot = x.capture(*about);
    return shot.has_block(plate, 6, 16, 0, 0, shot.width, shot.height);
  }, 20)) << "no icon in the About box (see " << png << ")";
  shot.save_png(png);
  x.plain_key(*about, XK_Return);
  EXPECT_TRUE(eventually([&] { return !x.find_window(title); }, 20)) << "the About box did not close";
}

class DesktopShell : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new fs::path(make_scratch("shell"));
    x_ = &display();
    shell_ = new ShellProcess(fs::path(KV_BINARY_DIR) / "kestravane-desktop", *scratch_);
  }
  static void TearDownTestSuite() {
    if (::testing::Test::HasFailure()) std::cout << "---- shell log ----\n" << shell_->log() << std::endl;
    delete shell_;
    fs::remove_all(*scratch_);
    delete scratch_;
  }
  void TearDown() override {
    if (HasFailure()) std::cout << "---- shell log ----\n" << shell_->log() << std::endl;
  }
  static inline fs::path* scratch_ = nullptr;
  static inline XSession* x_ = nullptr;
  static inline ShellProcess* shell_ = nullptr;
  static inline std::optional<BackendInfo> backend_;
  static inline Window window_ = 0;
};

TEST_F(DesktopShell, StartsTheBackendAndShowsTheLockScreen) {
  ASSERT_TRUE(eventually([] {
    auto b = shell_->backend();
    if (b && probe_health(b->port)) backend_ = b;
    return backend_.has_value();
  })) << "the backend did not come up";
  ASSERT_TRUE(eventually([] {
    auto w = x_->find_window("Kestravane");
    if (w) window_ = *w;
    return w.has_value();
  }));
  EXPECT_EQ(x_->size(window_), std::make_pair(1280, 820));
  EXPECT_EQ(x_->min_size(window_), std::make_pair(1080, 680));

  Image shot;
  ASSERT_TRUE(eventually(
      [&] {
        shot = x_->capture(window_);
        return shows_lock_screen(shot);
      },
      60))
      << "no lock screen (see " << (shot.save_png(KV_BINARY_DIR "/desktop-lock-screen.png"), "desktop-lock-screen.png)");
  shot.save_png((fs::path(KV_BINARY_DIR) / "desktop-lock-screen.png").string());

  EXPECT_EQ(shot.width, 1280);
  EXPECT_EQ(shot.height, 820);
  // The menu bar along the top in the window's light background colour.
  EXPECT_GT(shot.share({0xF4, 0xF2, 0xEE}, 24, 400, 2, 1200, 18), 0.9);
  // The page's dark theme fills the rest.
  EXPECT_GT(shot.dark_share(80, 0, 40, shot.width, shot.height), 0.8);
  EXPECT_NE(shell_->log().find("[ipc] backend_info"), std::string::npos);
  // Without a GPU (CI, Xvfb) the page is drawn without compositing.
  const bool software = choose_render_mode() == RenderMode::Software;
  EXPECT_NE(shell_->log().find(software ? "[shell] rendering: software" : "[shell] rendering: accelerated"),
            std::string::npos);
}

// The page declares German in this environment; the shell's menus and its
// About box follow it.
TEST_F(DesktopShell, MenusAndAboutBoxInThePagesLanguage) {
  ASSERT_TRUE(backend_ && window_);
  ASSERT_TRUE(eventually([] { return shell_->log().find("[shell] page language: de\n") != std::string::npos; }))
      << "the page did not declare its language";
  const std::string german = "de: " + menu_bar_text(GERMAN_MENUS);
  eventually([] { return last_line_after(shell_->log(), "[menu] ").has_value(); }, 10);
  EXPECT_EQ(last_line_after(shell_->log(), "[menu] "), german);
  check_menus_and_about_box(*x_, window_, *shell_, "de", KV_BINARY_DIR "/desktop-menu-de-", "\u00dcber Kestravane",
                            "Version 0.1.0", "Propriet\u00e4re Software. \u00a9 2026 Kestravane. Alle Rechte vorbehalten.",
                            "Schlie\u00dfen", KV_BINARY_DIR "/desktop-about-de.png");
}

TEST_F(DesktopShell, ControlLLocksTheVault) {
  ASSERT_TRUE(backend_ && window_);
  auto unlock = http_post(backend_->port, "/api/unlock_vault", backend_->token, R"({"password": "correct horse 8"})");
  ASSERT_EQ(unlock.json()["ok"], true) << unlock.body;
  ASSERT_TRUE(vault_unlocked(*backend_));
  // The page subscribes to the shell's events right after showing the lock
  // screen; a key typed before that is repeated.
  int typed = 0;
  EXPECT_TRUE(eventually(
      [&] {
        if (typed++ % 20 == 0) x_->control_key(window_, XK_l);
        return !vault_unlocked(*backend_);
      },
      20))
      << "Control+L did not lock the vault";
  EXPECT_NE(shell_->log().find("[event] vault-locked"), std::string::npos);
  // The page shows its lock screen again.
  EXPECT_TRUE(eventually([] { return shows_lock_screen(x_->capture(window_)); }, 10));
}

TEST_F(DesktopShell, ClosingTheWindowStopsTheBackend) {
  ASSERT_TRUE(backend_ && window_);
  const pid_t backend_pid = static_cast<pid_t>(backend_->pid);
  x_->request_close(window_);
  auto status = shell_->wait_exit(20);
  ASSERT_TRUE(status) << "the shell did not end";
  EXPECT_EQ(*status, 0);
  EXPECT_NE(::kill(backend_pid, 0), 0) << "the backend still runs";
  EXPECT_FALSE(fs::exists(shell_->runtime_file()));
  EXPECT_NE(shell_->log().find("[sidecar] terminated: signal 9"), std::string::npos);
}

// A copy of the probe program in <scratch>/bin beside a stand-in backend
// that hands out the address of the test's server (KV_PROBE_PORT) with the
// token; the folder.
fs::path probe_program_with_stand_in(const fs::path& scratch, const std::string& token) {
  const fs::path bin = scratch / "bin";
  fs::create_directories(bin);
  fs::copy_file(KV_PROBE_PROGRAM, bin / "kestravane-desktop-probe");
  core::atomic_write(bin / "kestravane-backend",
                     "#!/bin/sh\n"
                     "mkdir -p \"$KESTRAVANE_CONFIG_DIR/runtime\"\n"
                     "printf '{\"port\": %s, \"token\": \"" + token + "\", \"pid\": %s, \"url\": \"http://127.0.0.1:%s\"}' "
                     "\"$KV_PROBE_PORT\" \"$$\" \"$KV_PROBE_PORT\" > \"$KESTRAVANE_CONFIG_DIR/runtime/server.json\"\n"
                     "echo ready\n"
                     "exec sleep 600\n",
                     0755);
  return bin;
}

// The probe page under a copy of the program beside a stand-in backend that
// hands out the address of the test's server; the quit item ends it.
TEST(ProbePage, WhatThePageMayAndMayNotDo) {
  const fs::path scratch = make_scratch("probe");
  std::unique_ptr<ScriptedServer> server, other;
  for (int attempt = 0; attempt < 5 && !(other && other->bound()); ++attempt) {
    server = std::make_unique<ScriptedServer>();
    other = std::make_unique<ScriptedServer>("127.0.0.2", server->port());
  }
  ASSERT_TRUE(other->bound());
  server->set_answer("HTTP/1.0 204 No Content\r\nAccess-Control-Allow-Origin: *\r\n\r\n");

  const fs::path bin = probe_program_with_stand_in(scratch, "probe");
  XSession& x = display();
  {
    ShellProcess shell(bin / "kestravane-desktop-probe", scratch, {{"KV_PROBE_PORT", std::to_string(server->port())}});
    auto saw = [&](const std::string& report) {
      for (const auto& line : server->request_lines()) {
        if (line.find("/report/" + report + " ") != std::string::npos) return true;
      }
      return false;
    };
    bool autostart_entry_seen = false;
    const fs::path entry = scratch / "home" / ".config" / "autostart" / "de.kestravane.desktop.desktop";
    const bool finished = eventually([&] {
      autostart_entry_seen = autostart_entry_seen || fs::exists(entry);
      // The page's native dialog: cancel it as a user would (its close button).
      if (auto dialog = x.find_window("Probe-Dialog")) x.request_close(*dialog);
      return saw("still-here");
    });
    if (!finished) {
      std::cout << "---- probe shell log ----\n" << shell.log() << "---- reports ----\n";
      for (const auto& line : server->request_lines()) std::cout << line << "\n";
    }
    ASSERT_TRUE(finished);
    for (const char* expected : {"hashed-inline-ran", "loopback-fetch-ok", "other-address-blocked",
                                 "localhost-blocked", "inline-handler-blocked", "unknown-command-refused",
                                 "bad-args-refused", "version-0.1.0", "autostart-true", "autostart-false",
                                 "confirm-false", "dialog-cancelled", "done"}) {
      EXPECT_TRUE(saw(expected)) << expected;
    }
    for (const char* forbidden : {"injected-inline-ran", "other-address-fetched", "localhost-fetched",
                                  "inline-handler-ran", "unknown-command-ran", "bad-args-accepted"}) {
      EXPECT_FALSE(saw(forbidden)) << forbidden;
    }
    for (const auto& line : server->request_lines()) {
      EXPECT_EQ(line.rfind("GET /localhost ", 0), std::string::npos) << line;
    }
    EXPECT_FALSE(fs::exists(entry)) << "autostart entry left behind";
    EXPECT_TRUE(autostart_entry_seen || saw("autostart-true"));
    // Nothing at all reached the other address: no fetch, no image, no navigation.
    EXPECT_EQ(other->request_lines(), std::vector<std::string>{});

    // A file dragged from another window onto the page arrives with its path.
    const std::string dropped = "drop-%2Ftmp%2FAkte%20M%C3%BCller.pdf-at-inside";
    pid_t source = ::fork();
    if (source == 0) {
      ::execl(KV_DRAG_SOURCE_PROGRAM, KV_DRAG_SOURCE_PROGRAM, "file:///tmp/Akte%20M%C3%BCller.pdf", nullptr);
      ::_exit(127);
    }
    std::optional<Window> from, to;
    ASSERT_TRUE(eventually([&] {
      from = x.find_window("kv-drag-source");
      to = x.find_window("Kestravane");
      return from && to;
    }));
    auto [sx, sy] = x.origin(*from);
    auto [tx, ty] = x.origin(*to);
    // The gesture is repeated until the page reports the drop.
    EXPECT_TRUE(eventually([&] {
      if (saw(dropped)) return true;
      x.drag(sx + 100, sy + 100, tx + 640, ty + 400);
      return eventually([&] { return saw(dropped); }, 2);
    }));
    ::kill(source, SIGTERM);
    ::waitpid(source, nullptr, 0);

    // Quit (Control+Q) stops the backend as closing the window does.
    auto backend = shell.backend();
    ASSERT_TRUE(backend);
    auto w = x.find_window("Kestravane");
    ASSERT_TRUE(w);
    x.control_key(*w, XK_q);
    EXPECT_EQ(shell.wait_exit(20), 0);
    EXPECT_NE(::kill(static_cast<pid_t>(backend->pid), 0), 0) << "the stand-in backend still runs";
    EXPECT_FALSE(fs::exists(shell.runtime_file()));
  }
  fs::remove_all(scratch);
}

// The page changes its language while the program runs: the menus and the
// About box follow at once, in every language of the user interface; a tag
// of another language changes nothing.
TEST(ProbePage, MenusFollowThePagesLanguage) {
  const fs::path scratch = make_scratch("language");
  ScriptedServer server;
  auto declare = [&](const std::string& lang) {
    server.set_answer("HTTP/1.0 200 OK\r\nAccess-Control-Allow-Origin: *\r\nContent-Length: " +
                      std::to_string(lang.size()) + "\r\n\r\n" + lang);
  };
  declare("de");
  const fs::path bin = probe_program_with_stand_in(scratch, "language");
  XSession& x = display();
  {
    // The copy finds the icon in the source tree, as a program of the
    // build tree does.
    ShellProcess shell(bin / "kestravane-desktop-probe", scratch,
                       {{"KV_PROBE_PORT", std::to_string(server.port())}, {"KESTRAVANE_DATA_ROOT", KV_SOURCE_DIR}});
    std::optional<Window> window;
    ASSERT_TRUE(eventually([&] { return (window = x.find_window("Kestravane")).has_value(); })) << shell.log();
    auto menus_now = [&] { return last_line_after(shell.log(), "[menu] "); };
    auto page_said = [&](const std::string& lang) {
      return eventually([&] { return shell.log().find("[shell] page language: " + lang + "\n") != std::string::npos; });
    };
    // The menus are relabelled right after the page's word is logged.
    auto menus_become = [&](const std::string& expected) {
      eventually([&] { return menus_now() == expected; }, 10);
      EXPECT_EQ(menus_now(), expected);
    };
    ASSERT_TRUE(page_said("de")) << shell.log();
    menus_become("de: " + menu_bar_text(GERMAN_MENUS));

    declare("en");
    ASSERT_TRUE(page_said("en")) << shell.log();
    menus_become("en: " + menu_bar_text(ENGLISH_MENUS));
    check_menus_and_about_box(x, *window, shell, "en", KV_BINARY_DIR "/desktop-menu-en-", "About Kestravane",
                              "Version 0.1.0", "Proprietary software. \u00a9 2026 Kestravane. All rights reserved.", "Close", KV_BINARY_DIR "/desktop-about-en.png");

    // The menu titles in the other languages; a language the interface does
    // not have leaves the menus as they are.
    const std::pair<std::string, std::string> others[] = {
        {"fr", "fr: Fichier["}, {"es", "es: Archivo["}, {"tr", "tr: Dosya["}, {"it", "tr: Dosya["}};
    for (const auto& [lang, start] : others) {
      declare(lang);
      ASSERT_TRUE(page_said(lang)) << shell.log();
      auto starts_right = [&] {
        const auto now = menus_now();
        return now && now->rfind(start, 0) == 0;
      };
      EXPECT_TRUE(eventually(starts_right, 10)) << menus_now().value_or("no menus") << " for " << lang;
    }
    declare("en-GB");
    ASSERT_TRUE(page_said("en-GB")) << shell.log();
    menus_become("en: " + menu_bar_text(ENGLISH_MENUS));

    x.control_key(*window, XK_q);
    EXPECT_EQ(shell.wait_exit(20), 0);
  }
  fs::remove_all(scratch);
}

// Without a backend beside the program the page hears of the failed start,
// although it happened before the page was loaded.
TEST(ProbePage, ASpawnFailureReachesThePage) {
  const fs::path scratch = make_scratch("nobackend");
  const fs::path bin = scratch / "bin";
  fs::create_directories(bin);
  fs::copy_file(KV_PROBE_PROGRAM, bin / "kestravane-desktop-probe");
  XSession& x = display();
  {
    ShellProcess shell(bin / "kestravane-desktop-probe", scratch);
    const std::string expected =
        "probe: backend-spawn-failed: Sidecar-Start fehlgeschlagen: No such file or directory (os error 2)";
    EXPECT_TRUE(eventually([&] { return shell.log().find(expected) != std::string::npos; })) << shell.log();
    EXPECT_NE(shell.log().find("[sidecar] spawn failed: No such file or directory (os error 2)"), std::string::npos);
    if (auto w = x.find_window("Kestravane")) x.request_close(*w);
    EXPECT_EQ(shell.wait_exit(20), 0);
  }
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace kestravane::desktop::testing

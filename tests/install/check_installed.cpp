// The installed copy on its own: the programs unpacked from the Debian
// package below KV_INSTALLED_PREFIX, run while the checkout they were built
// from is hidden (scripts/check-package mounts an empty folder over it).
// The backend answers the methods that read the shipped data (profiles,
// templates, skills, detection lists, report texts, fonts, the gold
// corpus), and the desktop program shows the real lock screen under Xvfb
// and its About box with the installed icon.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "tests/app/backend_process.h"
#include "tests/desktop/desktop_test_util.h"
#include "tests/desktop/shell_menus.h"
#include "tests/desktop/shell_process.h"
#include "tests/desktop/x11_session.h"
#include "tests/export/export_test_util.h"

namespace kestravane::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;

fs::path prefix() {
  const char* p = std::getenv("KV_INSTALLED_PREFIX");
  return p ? fs::path(p) : fs::path();
}

fs::path shots_dir() {
  const char* p = std::getenv("KV_INSTALLED_SHOTS");
  return p ? fs::path(p) : fs::temp_directory_path();
}

const std::string LETTER =
    "Sehr geehrte Frau Dr. Hannelore Brinkmann, bitte überweisen Sie den Betrag auf das Konto "
    "DE89 3704 0044 0532 0130 00 und schreiben Sie an hannelore.brinkmann@example.org.";

// Every test: the prefix holds the unpacked package, and the checkout is
// out of reach, so nothing can come from it.
class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(prefix().empty()) << "KV_INSTALLED_PREFIX is not set (run scripts/check-package)";
    ASSERT_TRUE(fs::is_regular_file(prefix() / "bin" / "kestravane-backend")) << prefix();
    ASSERT_TRUE(fs::is_directory(prefix() / "share" / "kestravane")) << prefix();
    ASSERT_FALSE(fs::exists(fs::path(KV_SOURCE_DIR) / "kestravane"))
        << "the checkout " << KV_SOURCE_DIR << " is visible; scripts/check-package hides it";
    ::unsetenv("KESTRAVANE_DATA_ROOT");
  }
};

class InstalledBackend : public Installed {
 protected:
  void SetUp() override {
    Installed::SetUp();
    if (HasFatalFailure()) return;
    dir_ = fs::temp_directory_path() / ("kv-installed-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
    backend_.set_program(prefix() / "bin" / "kestravane-backend");
    backend_.start(dir_ / "config", {}, {"HOME=" + (dir_ / "home").string(), "LANG=de_DE.UTF-8", "TZ=UTC"});
  }
  void TearDown() override { fs::remove_all(dir_); }
  Json data(const std::string& method, const Json& args = Json::object()) {
    Json r = backend_.call(method, args.dump());
    EXPECT_EQ(r["ok"], true) << method << ": " << r.dump();
    return r.contains("data") ? r["data"] : Json();
  }
  fs::path dir_;
  BackendProcess backend_;
};

TEST_F(InstalledBackend, AnswersFromItsOwnData) {
  ASSERT_EQ(backend_.call("unlock_vault", Json{{"password", "richtig-und-lang"}}.dump())["ok"], true);

  std::set<std::string> profiles;
  for (const Json& p : data("list_profiles")) profiles.insert(p["id"].get<std::string>());
  EXPECT_TRUE(profiles.count("lawyer") && profiles.count("health")) << profiles.size();

  std::set<std::string> templates;
  for (const Json& t : data("list_templates_for", {{"profile", "lawyer"}})) templates.insert(t["id"].get<std::string>());
  EXPECT_TRUE(templates.count("mahnung")) << templates.size();

  std::set<std::string> skills;
  for (const Json& s : data("skills_list", {{"profile", "steuerberater"}})) skills.insert(s["id"].get<std::string>());
  EXPECT_TRUE(skills.count("einspruch-entwurf")) << skills.size();

  // Detection with the shipped lists and pools: no real value is left.
  data("create_case", {{"case_id", "Akte 2025-17"}});
  const Json preview = data("anonymize_preview", {{"text", LETTER}, {"profile", "lawyer"}, {"case_id", "Akte 2025-17"}});
  const std::string anonymized = preview.value("anonymized", "");
  EXPECT_FALSE(anonymized.empty()) << preview.dump();
  for (const char* real : {"Brinkmann", "hannelore", "0532 0130"}) {
    EXPECT_EQ(anonymized.find(real), std::string::npos) << real << " in " << anonymized;
  }

  // A PDF with shipped fonts embedded (the renderer takes them from the
  // installed fonts/ folder and refuses to write without it).
  const fs::path letter = dir_ / "home" / "brief.pdf";
  const Json precheck = data("export_precheck", {{"case_id", "Akte 2025-17"}, {"path", letter.string()}, {"acknowledged", true}});
  data("export_pdf", {{"content", "Sehr geehrte Frau Müller,\n\nanbei die **Unterlagen**."},
                      {"path", letter.string()},
                      {"title", "Brief"},
                      {"case_id", "Akte 2025-17"},
                      {"token", precheck["token"]}});
  EXPECT_NE(pdf_text(letter).find("Unterlagen"), std::string::npos);
  const std::string fonts = pdf_fonts(letter);
  EXPECT_TRUE(fonts.find("LiberationSans") != std::string::npos || fonts.find("NotoSans") != std::string::npos)
      << fonts;

  // The data-protection report with the shipped report texts.
  const fs::path report = dir_ / "home" / "bericht.pdf";
  const Json r = data("generate_privacy_report", {{"case_id", "Akte 2025-17"}, {"path", report.string()}});
  EXPECT_EQ(r["country"], "DE");
  const std::string text = pdf_text(report);
  EXPECT_NE(text.find("DATENSCHUTZBERICHT: Kestravane"), std::string::npos) << text;
  EXPECT_NE(text.find("Berufsgeheimnis"), std::string::npos);
  EXPECT_EQ(text.find("Brinkmann"), std::string::npos);

  // The evaluation over the shipped German gold corpus.
  const Json eval = data("run_eval");
  EXPECT_GT(eval["overall"].value("recall", 0.0), 0.9) << eval.dump().substr(0, 400);
}

TEST_F(Installed, TheDesktopShowsTheLockScreen) {
  using namespace kestravane::desktop::testing;
  const fs::path scratch = make_scratch("installed-shell");
  XSession x;
  {
    ShellProcess shell(prefix() / "bin" / "kestravane-desktop", scratch);
    std::optional<Window> window;
    ASSERT_TRUE(eventually([&] { return (window = x.find_window("Kestravane")).has_value(); }, 60)) << shell.log();
    Image shot;
    const bool locked = eventually(
        [&] {
          shot = x.capture(*window);
          return shows_lock_screen(shot);
        },
        90);
    shot.save_png((shots_dir() / "installed-lock-screen.png").string());
    EXPECT_TRUE(locked) << "no lock screen (see installed-lock-screen.png)\n" << shell.log();
    auto backend = shell.backend();
    ASSERT_TRUE(backend) << shell.log();
    // The About box shows the icon installed with the program.
    MenuDriver menus(x, *window);
    const std::string about_title = "\u00dcber Kestravane";
    ASSERT_FALSE(menus.walk((shots_dir() / "installed-menu-").string(), true));
    auto about = menus.choose_about(about_title);
    ASSERT_TRUE(about) << shell.log();
    const std::string icon = "icon=128x128 " + (fs::canonical(prefix()) / "share/kestravane/icons/128x128.png").string();
    EXPECT_TRUE(eventually([&] {
      const auto line = last_line_after(shell.log(), "[about] ");
      return line && line->ends_with(icon);
    })) << "expected " << icon << "\n" << shell.log();
    x.capture(*about).save_png((shots_dir() / "installed-about.png").string());
    x.plain_key(*about, XK_Return);
    EXPECT_TRUE(eventually([&] { return !x.find_window(about_title); }));
    x.request_close(*window);
    EXPECT_EQ(shell.wait_exit(30), 0) << shell.log();
    EXPECT_NE(::kill(static_cast<pid_t>(backend->pid), 0), 0) << "the backend still runs";
  }
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace kestravane::testing

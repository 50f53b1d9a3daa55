// The XDG autostart entry: enable, query, disable, and the Exec line of
// awkward program paths.
#include <gtest/gtest.h>

#include "kestravane/core/errors.h"
#include "src/lib/autostart.h"
#include "tests/desktop/desktop_test_util.h"

namespace kestravane::desktop::testing {
namespace {

// Drives Autostart against a real folder below the fixture's root_, so that enabling and disabling
// are judged by the file they leave behind. dir() is handed to the constructor and is also what
// user_autostart_dir() must give while XDG_CONFIG_HOME is unset. The quoting cases at the end
// touch no file and so run without the fixture.
class AutostartTest : public ScratchTest {
 protected:
  fs::path dir() const { return root_ / "home" / ".config" / "autostart"; }
};

TEST_F(AutostartTest, EnableQueryDisable) {
  Autostart autostart(dir(), "/opt/kestravane/kestravane-desktop");
  EXPECT_FALSE(autostart.is_enabled());
  autostart.enable();
  EXPECT_TRUE(autostart.is_enabled());
  EXPECT_EQ(autostart.entry_path(), dir() / "de.kestravane.desktop.desktop");
  EXPECT_EQ(core::read_file(autostart.entry_path()),
            "[Desktop Entry]\nType=Application\nName=Kestravane\nExec=/opt/kestravane/kestravane-desktop\n"
            "Icon=de.kestravane.desktop\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
  autostart.enable();  // twice is harmless
  EXPECT_TRUE(autostart.is_enabled());
  autostart.disable();
  EXPECT_FALSE(autostart.is_enabled());
  autostart.disable();  // nothing to remove is no error
  EXPECT_FALSE(fs::exists(autostart.entry_path()));
}

TEST_F(AutostartTest, AnEntryTheSessionSkipsCountsAsDisabled) {
  Autostart autostart(dir(), "/usr/bin/kestravane-desktop");
  fs::create_directories(dir());
  for (const char* text : {"[Desktop Entry]\nExec=x\nHidden=true\n", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n"}) {
    // Each write puts another text at the same path, so is_enabled() has to judge the content: the
    // file exists in both rounds, and still the answer is false.
    core::atomic_write(autostart.entry_path(), text);
    EXPECT_FALSE(autostart.is_enabled()) << text;
  }
  // Keys of another group do not count.
  core::atomic_write(autostart.entry_path(), "[Desktop Entry]\nExec=x\n[Desktop Action a]\nHidden=true\n");
  EXPECT_TRUE(autostart.is_enabled());
}

TEST_F(AutostartTest, UserConfigFolder) {
  EXPECT_EQ(user_autostart_dir(), root_ / "home" / ".config" / "autostart");
  // An absolute XDG_CONFIG_HOME replaces the whole .config part; only "autostart" is appended to
  // it.
  install({{"XDG_CONFIG_HOME", (root_ / "xdg").string()}});
  EXPECT_EQ(user_autostart_dir(), root_ / "xdg" / "autostart");
  install({{"XDG_CONFIG_HOME", "relative/path"}});  // not absolute: ignored
  EXPECT_EQ(user_autostart_dir(), root_ / "home" / ".config" / "autostart");
}

TEST(AutostartExec, QuotingOfProgramPaths) {
  // Two layers of escaping meet here. Quoting for Exec puts one backslash before $, " and \, and
  // the desktop-entry string format then doubles each backslash. So $ gets two backslashes in
  // front, and a single backslash in the path ends up as four. A percent sign is doubled, since
  // Exec reads % as the start of a field code, but needs no quotes.
  struct Case {
    const char* path;
    const char* exec;
  } cases[] = {
      {"/usr/bin/kestravane-desktop", "/usr/bin/kestravane-desktop"},
      {"/home/a b/kestravane-desktop", "\"/home/a b/kestravane-desktop\""},
      {"/opt/100%/kestravane-desktop", "/opt/100%%/kestravane-desktop"},
      {"/opt/$HOME/k", "\"/opt/\\\\$HOME/k\""},
      {"/opt/a\"b/k", "\"/opt/a\\\\\"b/k\""},
      {"/opt/back\\slash/k", "\"/opt/back\\\\\\\\slash/k\""},
      {"/home/Müller/kestravane-desktop", "/home/Müller/kestravane-desktop"},
  };
  for (const auto& c : cases) EXPECT_EQ(desktop_exec_value(c.path), c.exec) << c.path;
  // A line break would split the key over two lines of the entry, so the path is refused by an
  // exception.
  EXPECT_THROW(desktop_exec_value("/opt/a\nb/k"), core::UserError);
}

}  // namespace
}  // namespace kestravane::desktop::testing

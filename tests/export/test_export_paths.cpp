// Export path rules: folder names, allowed roots, protected folders, the
// Windows name checks and the deletion rule.
#include <gtest/gtest.h>

#include <fstream>

#include "kestravane/core/env.h"
#include "kestravane/export/export_paths.h"
#include "tests/export/export_test_util.h"

namespace kestravane::exports {
namespace {

namespace fs = std::filesystem;

// A temporary home folder, installed as HOME for the test.
class PathsTest : public ::testing::Test {
 protected:
  // HOME is replaced through the program's own environment object, not in the process. The map
  // holds nothing else, so code asking this object for another variable finds none.
  void SetUp() override {
    fs::create_directories(dir_ / "home");
    previous_ = core::set_environment(
        std::make_shared<core::MapEnvironment>(std::map<std::string, std::string>{{"HOME", home().string()}}));
  }
  // The environment is global to the process. Without this, later tests would resolve paths
  // against a temporary home folder that no longer exists.
  void TearDown() override { core::set_environment(previous_); }
  fs::path home() const { return dir_ / "home"; }

  testing::TempDir dir_;
  std::shared_ptr<const core::Environment> previous_;
};

// Separators and white space become hyphens and other signs are dropped: "Müller & Co. KG" loses
// the "&" and keeps the hyphens of both blanks. Dots are cut only at the very edge, so in "
// .hidden. " they stay, because the blanks around them have already become hyphens. A device name
// is recognised before the extension, and a name with nothing left becomes "unbenannt".
TEST(SanitizeDirname, Table) {
  const std::string long_name(200, 'a');
  struct Case {
    std::string in, out;
  } cases[] = {
      {"..", "unbenannt"},
      {"", "unbenannt"},
      {"!!! ???", "unbenannt"},
      {"a/b:c", "a-b-c"},
      {"Müller & Co. KG", "Müller--Co.-KG"},
      {"aux", "aux-fall"},
      {"CON.txt", "CON.txt-fall"},
      {"COM¹", "COM¹"},
      {"  .hidden. ", "--.hidden.-"},
      {"...Akte...", "Akte"},
      {long_name, std::string(120, 'a')},
      {"Akte\t2024\nNeu", "Akte-2024-Neu"},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitize_dirname(c.in), c.out) << c.in;
}

TEST(WindowsPathProblem, Table) {
  // The colon after the drive letter is allowed, a later one marks a data stream. Reserved names
  // count in lower case and with an extension, both slash directions separate names, and a plain
  // network share passes. The row with a null character gives its length of 12, since the literal
  // would otherwise end at that character.
  struct Case {
    std::string path;
    std::string starts;  // empty: accepted
  } cases[] = {
      {"C:\\Users\\a\\brief.pdf", ""},
      {"C:\\Users\\a\\brief.pdf:stream", "Zielpfad enthaelt einen alternativen Datenstrom"},
      {"C:\\Users\\a\\aux.pdf", "Zielpfad enthaelt einen reservierten Windows-Namen: aux.pdf"},
      {"C:/Users/a/LPT¹.txt", "Zielpfad enthaelt einen reservierten Windows-Namen: LPT¹.txt"},
      {"C:\\Users\\a\\brief.pdf ", "Zielpfad enthaelt einen Namen mit Punkt oder Leerzeichen am Ende"},
      {"\\\\?\\C:\\x.pdf", "Zielpfad im erweiterten Windows-Format"},
      {"C:\\a\\b?.pdf", "Zielpfad enthaelt unzulaessige Zeichen: b?.pdf"},
      {"\\\\server\\share\\ok.pdf", ""},
      {std::string("C:\\a\\b\0c.pdf", 12), "Zielpfad enthaelt ein Nullzeichen."},
  };
  for (const auto& c : cases) {
    auto problem = windows_path_problem(c.path);
    // Messages are compared by their beginning only. The ASSERT in the other branch ends the test
    // before an empty optional could be dereferenced.
    if (c.starts.empty()) {
      EXPECT_FALSE(problem) << c.path << ": " << problem.value_or("");
    } else {
      ASSERT_TRUE(problem) << c.path;
      EXPECT_EQ(problem->rfind(c.starts, 0), 0u) << *problem;
    }
  }
}

TEST_F(PathsTest, AllowedRootsInOrder) {
  // The output folder comes first when one is given. Without it only the home and temporary
  // folders remain, as the call without arguments shows.
  auto roots = allowed_export_roots(fs::path("/out"));
  ASSERT_EQ(roots.size(), 3u);  // "/Volumes" counts on macOS only
  EXPECT_EQ(roots[0], "/out");
  EXPECT_EQ(roots[1], home());
  EXPECT_EQ(roots[2], fs::temp_directory_path());
  EXPECT_EQ(allowed_export_roots().size(), 2u);
  EXPECT_THROW(safe_export_path("/Volumes/USB/brief.pdf"), ExportPathError);
}

TEST_F(PathsTest, ExportTargetsAreResolvedAndChecked) {
  const fs::path out = home() / "Kestravane-Dokumente";
  // A bare name is placed in the output folder, "~" stands for the HOME installed by the fixture,
  // and ".." is resolved before the check. The folder "a" does not have to exist for that.
  EXPECT_EQ(safe_export_path("brief.pdf", out), out / "brief.pdf");
  EXPECT_EQ(safe_export_path("~/akte/brief.pdf"), home() / "akte" / "brief.pdf");
  EXPECT_EQ(safe_export_path((home() / "a" / ".." / "b.pdf").string()), home() / "b.pdf");

  // Home is an allowed root, yet Library and names starting with a dot are refused below it, so
  // the protected list overrides the roots. "library" in lower case is refused as well, since on a
  // file system that ignores case it is the same folder. A path of blanks counts as empty.
  struct Refusal {
    std::string path;
    std::string message;
  } refusals[] = {
      {"   ", "Kein Zielpfad angegeben."},
      {(home() / "Library" / "x.pdf").string(),
       "Zielpfad liegt in einem geschuetzten Systemordner: " + (home() / "Library" / "x.pdf").string()},
      {(home() / "library" / "x.pdf").string(),
       "Zielpfad liegt in einem geschuetzten Systemordner: " + (home() / "library" / "x.pdf").string()},
      {(home() / ".config" / "x.pdf").string(),
       "Zielpfad liegt in einem geschuetzten Systemordner: " + (home() / ".config" / "x.pdf").string()},
      {(home() / ".x.pdf").string(), "Zielpfad liegt in einem geschuetzten Systemordner: " + (home() / ".x.pdf").string()},
      {"/usr/share/kv-brief.pdf", "Zielpfad ausserhalb der erlaubten Ordner: /usr/share/kv-brief.pdf"},
  };
  for (const auto& r : refusals) {
    // An accepted path reaches ADD_FAILURE, which records the error and lets the remaining rows
    // run.
    try {
      safe_export_path(r.path, out);
      ADD_FAILURE() << "accepted " << r.path;
    } catch (const ExportPathError& e) {
      EXPECT_EQ(std::string(e.what()), r.message);
    }
  }
}

TEST_F(PathsTest, SymlinkOutOfTheRootsIsRefusedWithTheResolvedPath) {
  // As text this path lies below home and would pass. Only resolving the link shows that the file
  // would land in /usr/share, and the message names that place.
  fs::create_directory_symlink("/usr/share", home() / "link");
  try {
    safe_export_path((home() / "link" / "x.pdf").string());
    ADD_FAILURE();
  } catch (const ExportPathError& e) {
    EXPECT_EQ(std::string(e.what()), "Zielpfad ausserhalb der erlaubten Ordner: /usr/share/x.pdf");
  }
}

TEST_F(PathsTest, ADialogRootAllowsAFolderOutsideTheDefaults) {
  // The same path is refused first and accepted once its folder is passed as an extra root. Only
  // the path is checked here; nothing is written.
  EXPECT_THROW(safe_export_path("/usr/share/doc/x.pdf"), ExportPathError);
  EXPECT_EQ(safe_export_path("/usr/share/doc/x.pdf", std::nullopt, {"/usr/share/doc"}), "/usr/share/doc/x.pdf");
}

TEST_F(PathsTest, DeletionRule) {
  const fs::path root = home() / "out";
  fs::create_directories(root / "case");
  std::ofstream(root / "case" / "a.pdf") << "x";
  // The link points to a file inside the same root, so its refusal below comes from being a link
  // and not from where it leads.
  fs::create_symlink(root / "case" / "a.pdf", root / "case" / "link.pdf");
  EXPECT_EQ(safe_delete_path((root / "case" / "a.pdf").string(), {root}), root / "case" / "a.pdf");

  // Home, "/tmp" and "/" are too broad to serve as a deletion root. If no usable root is left, the
  // deletion is refused whatever the path. Unlike an export target, a relative path is not
  // completed but refused.
  struct Refusal {
    std::string path;
    std::vector<fs::path> roots;
    std::string message;
  } refusals[] = {
      {"", {root}, "Kein Loeschpfad angegeben."},
      {(root / "x").string(), {home()}, "Keine gueltige Loeschwurzel angegeben."},
      {(root / "x").string(), {"/tmp", "/"}, "Keine gueltige Loeschwurzel angegeben."},
      {"case/a.pdf", {root}, "Loeschpfad ist nicht absolut: case/a.pdf"},
      {(root / "case" / "link.pdf").string(), {root}, "Loeschpfad ist ein Symlink: " + (root / "case" / "link.pdf").string()},
      {(home() / "x").string(), {root}, "Loeschpfad ausserhalb der erlaubten Ordner: " + (home() / "x").string()},
  };
  for (const auto& r : refusals) {
    try {
      safe_delete_path(r.path, r.roots);
      ADD_FAILURE() << "accepted " << r.path;
    } catch (const DeletePathError& e) {
      EXPECT_EQ(std::string(e.what()), r.message);
    }
  }
}

TEST_F(PathsTest, IsWithinComparesWholeComponents) {
  EXPECT_TRUE(is_within(home() / "a", {home()}));
  EXPECT_TRUE(is_within(home(), {home()}));
  // A plain comparison of strings would accept ".../homex" as lying below ".../home". The root
  // itself counts as inside, and an empty list of roots contains nothing.
  EXPECT_FALSE(is_within(fs::path(home().string() + "x"), {home()}));
  EXPECT_FALSE(is_within(home(), {}));
}

}  // namespace
}  // namespace kestravane::exports

// Export targets from a careless user or a hostile name: control and
// bidirectional characters, names too long or naming a folder, and links
// in place of the target file. Each gives a clear refusal; a write never
// goes through a link, and new folders are private.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "kestravane/core/env.h"
#include "kestravane/core/files.h"
#include "kestravane/export/atomic_export.h"
#include "kestravane/export/export_paths.h"
#include "tests/export/export_test_util.h"

namespace kestravane::exports {
namespace {

namespace fs = std::filesystem;

class ExportTargets : public ::testing::Test {
 protected:
  // The output folder is created in advance, so the tests can put links and folders into it. HOME
  // points into the temporary folder, which makes the output folder lie below an allowed root.
  void SetUp() override {
    fs::create_directories(home() / "Kestravane-Dokumente");
    previous_ = core::set_environment(
        std::make_shared<core::MapEnvironment>(std::map<std::string, std::string>{{"HOME", home().string()}}));
  }
  void TearDown() override { core::set_environment(previous_); }
  fs::path home() const { return dir_ / "home"; }
  fs::path out() const { return home() / "Kestravane-Dokumente"; }
  // Gives both outcomes as text: the prefix "accepted: " and the resolved path, or the message of
  // the refusal. A name accepted by mistake then shows up in the failed comparison together with
  // the path it got.
  std::string refusal(std::string_view target) {
    try {
      return "accepted: " + safe_export_path(target, out()).string();
    } catch (const ExportPathError& e) {
      return e.what();
    }
  }

  testing::TempDir dir_;
  std::shared_ptr<const core::Environment> previous_;
};

TEST_F(ExportTargets, NamesWithControlOrBidiCharactersAreRefused) {
  // The expected message is put together from the kind of character, its code point as four hex
  // digits and the common ending. The character itself does not appear in it, so the message
  // cannot be broken or reversed by it.
  const std::string control = "Zielpfad enthaelt ein unzulaessiges Steuerzeichen (";
  const std::string bidi = "Zielpfad enthaelt ein unzulaessiges Richtungszeichen (";
  const std::string tail = "), etwa einen Zeilenumbruch oder eine Textumkehr, und wird nicht angenommen.";
  // Some literals are split after an escape because a hex escape takes in every hex digit that
  // follows: in "\xae" "fdp.exe" the letters f and d would otherwise belong to it. The row with
  // the null character gives its length of 10 for a similar reason, as the text would end there.
  // The byte 0xff never occurs in UTF-8, so that name is refused for its encoding.
  const struct {
    std::string name;
    std::string message;
  } cases[] = {
      {"brief\nneu.pdf", control + "U+000A" + tail},
      {"brief\rneu.pdf", control + "U+000D" + tail},
      {"brief\x1b[31m.pdf", control + "U+001B" + tail},
      {"brief\tneu.pdf", control + "U+0009" + tail},
      {"brief\x7f.pdf", control + "U+007F" + tail},
      {"brief\xc2\x85.pdf", control + "U+0085" + tail},          // NEXT LINE (C1)
      {"brief\xe2\x80\xa8.pdf", control + "U+2028" + tail},      // LINE SEPARATOR
      {"rechnung\xe2\x80\xae" "fdp.exe", bidi + "U+202E" + tail},   // RIGHT-TO-LEFT OVERRIDE
      {"a\xe2\x81\xa6" "b.pdf", bidi + "U+2066" + tail},
      {"a\xe2\x80\x8f" "b.pdf", bidi + "U+200F" + tail},
      {"a\xd8\x9c" "b.pdf", bidi + "U+061C" + tail},
      {std::string("brief\0.pdf", 10), "Zielpfad enthaelt ein Nullzeichen."},
      {"brief\xff.pdf", "Zielpfad enthaelt ungueltig kodierte Zeichen (kein UTF-8) und wird nicht angenommen."},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.name), c.message) << c.name;
  // Umlauts, blanks and other scripts are names like any other.
  for (const std::string ok : {"Brief an Müller.pdf", "دعوى.pdf", "报告 2024.docx"})
    EXPECT_EQ(refusal(ok), "accepted: " + (out() / ok).string()) << ok;
}

TEST_F(ExportTargets, OverlongNamesAndFoldersGiveAUserError) {
  // 300 + 4 bytes make the 304 in the message, which shows only the first 40 characters of the
  // name. The next check shows that 255 bytes are still accepted.
  const std::string long_name(300, 'x');
  EXPECT_EQ(refusal(long_name + ".pdf"),
            "Datei- oder Ordnername ist zu lang (304 Bytes, hoechstens 255): " + std::string(40, 'x') + "…");
  EXPECT_EQ(refusal(std::string(255, 'y')), "accepted: " + (out() / std::string(255, 'y')).string());
  // Each folder name has 250 bytes and passes the limit for a single name. Twenty of them with
  // their slashes come to 5000 + 20 bytes, so it is the length of the whole path that is refused.
  std::string deep;
  for (int i = 0; i < 20; ++i) deep += std::string(250, 'd') + "/";
  EXPECT_EQ(refusal(deep + "x.pdf").rfind("Zielpfad ist zu lang (", 0), 0u);
  // These are refused by their form alone: "akte/" is turned down although no such folder exists
  // yet.
  for (const std::string folder : {"..", ".", "unter/..", "akte/"})
    EXPECT_EQ(refusal(folder), "Zielpfad nennt keinen Dateinamen, sondern einen Ordner: " + folder) << folder;
  // Without the slash the text looks like a file name. Only the folder on disk makes it a wrong
  // target, and this message gives the full path instead of the input.
  fs::create_directory(out() / "akte");
  EXPECT_EQ(refusal("akte"), "Zielpfad ist ein Ordner, kein Dateiname: " + (out() / "akte").string());
}

TEST_F(ExportTargets, ALinkInPlaceOfTheTargetIsReplacedNotWrittenThrough) {
  // The user's own document stands for whatever a link may point to. An export that opened the
  // target for writing would follow the link and overwrite this file.
  const fs::path precious = home() / "wichtig.docx";
  core::atomic_write(precious, "Inhalt des Nutzers", core::MODE_PLAIN);
  fs::create_symlink(precious, out() / "bericht.docx");

  // The target is the link's own place, not the file it points to.
  const fs::path target = safe_export_path("bericht.docx", out());
  EXPECT_EQ(target, out() / "bericht.docx");
  const fs::path written = atomic_export(target, [](const fs::path& tmp) { write_bytes(tmp, "Export"); });
  EXPECT_EQ(written, out() / "bericht.docx");
  // symlink_status looks at the entry itself, where status would follow a link and report the file
  // behind it.
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(written)));
  EXPECT_EQ(core::read_file(written), "Export");
  EXPECT_EQ(core::read_file(precious), "Inhalt des Nutzers");

  // A link to a place no export may go is refused with that place.
  fs::create_symlink("/etc/hostname", out() / "host.txt");
  EXPECT_EQ(refusal("host.txt"), "Zielpfad ausserhalb der erlaubten Ordner: /etc/hostname");
  // The file behind this link does not exist, only its folder does. The link is still followed for
  // the check, so a dangling link cannot be used to create a file in a protected folder.
  fs::create_directories(home() / ".ssh");
  fs::create_symlink(home() / ".ssh" / "authorized_keys", out() / "keys.txt");
  EXPECT_EQ(refusal("keys.txt"),
            "Zielpfad liegt in einem geschuetzten Systemordner: " + (home() / ".ssh" / "authorized_keys").string());
}

TEST_F(ExportTargets, NewExportFoldersArePrivateAndLongNamesAreWritten) {
  // With a umask of 0 the system removes no permission bits, so the modes checked below come from
  // the export code alone. The umask belongs to the whole process and is put back right after the
  // write.
  const mode_t old = ::umask(0);
  // The name has 254 bytes, one below the limit. A temporary name that put "~kqtmp_" in front of
  // all of it would reach 261 bytes and could not be created, so the writer has to form a shorter
  // one.
  const fs::path target = out() / "Fall-42" / "Entwuerfe" / (std::string(250, 'n') + ".txt");
  const fs::path written = atomic_export(target, [](const fs::path& tmp) { write_bytes(tmp, "Text"); });
  ::umask(old);
  EXPECT_EQ(written, target);
  EXPECT_EQ(core::read_file(target), "Text");
  EXPECT_EQ(core::file_mode(target), core::MODE_SECRET);
  // Both missing levels are checked, because a private inner folder alone would leave the names in
  // the outer one readable.
  EXPECT_EQ(core::file_mode(out() / "Fall-42"), core::MODE_PRIVATE_DIR);
  EXPECT_EQ(core::file_mode(out() / "Fall-42" / "Entwuerfe"), core::MODE_PRIVATE_DIR);
  // The distance between the iterators counts the entries: the written file and no temporary file
  // beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator{}), 1);
}

}  // namespace
}  // namespace kestravane::exports

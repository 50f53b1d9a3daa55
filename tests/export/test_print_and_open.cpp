// Opening exported files, printing through a staged PDF and its clean-up,
// with a recording opener in place of the desktop's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <mutex>

#include "kestravane/core/clock.h"
#include "kestravane/export/desktop_opener.h"
#include "kestravane/export/print_staging.h"
#include "tests/export/export_test_util.h"

namespace kestravane::exports {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Keeps each target as a string instead of launching anything. The lock covers only the append;
// the tests read `opened` directly, which relies on all calls to open having returned by then.
class RecordingOpener final : public DesktopOpener {
 public:
  void open(const std::string& target) override {
    std::lock_guard<std::mutex> guard(mu);
    opened.push_back(target);
  }
  std::mutex mu;
  std::vector<std::string> opened;
};

// Opener and clock are replaced through global setters, so each test has to hand back what it
// found. The setters return the previous object, which SetUp keeps for TearDown; without that,
// later tests in the same process would go on using this recorder and the stopped clock.
class OpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    opener_ = std::make_shared<RecordingOpener>();
    previous_ = set_desktop_opener(opener_);
    clock_ = std::make_shared<core::ManualClock>();
    previous_clock_ = core::set_clock(clock_);
  }
  void TearDown() override {
    set_desktop_opener(previous_);
    core::set_clock(previous_clock_);
  }
  TempDir dir_;
  std::shared_ptr<RecordingOpener> opener_;
  std::shared_ptr<DesktopOpener> previous_;
  std::shared_ptr<core::ManualClock> clock_;
  std::shared_ptr<const core::Clock> previous_clock_;
};

TEST_F(OpenTest, OpenLocallyRefusals) {
  std::ofstream(dir_ / "a.pdf") << "x";
  fs::create_symlink(dir_ / "a.pdf", dir_ / "link.pdf");
  EXPECT_EQ(open_locally(dir_ / "a.pdf", {dir_.path()}), dir_ / "a.pdf");
  EXPECT_EQ(opener_->opened, std::vector<std::string>{(dir_ / "a.pdf").string()});
  // Each row leaves one reason to refuse. The link sits in an allowed folder and points to the
  // file just opened, so only being a symlink counts against it. The last three rows use that same
  // good file with no root, an empty root and a foreign root; an empty root must not match every
  // path.
  struct Case {
    fs::path path;
    std::vector<fs::path> roots;
    std::string message;
  } cases[] = {
      {dir_ / "link.pdf", {dir_.path()}, "Symlink wird nicht geöffnet: " + (dir_ / "link.pdf").string()},
      {dir_ / "none.pdf", {dir_.path()}, "Datei nicht gefunden: " + (dir_ / "none.pdf").string()},
      {dir_ / "a.pdf", {}, "Pfad stammt nicht aus diesem Export und wird nicht geöffnet: " + (dir_ / "a.pdf").string()},
      {dir_ / "a.pdf", {""}, "Pfad stammt nicht aus diesem Export und wird nicht geöffnet: " + (dir_ / "a.pdf").string()},
      {dir_ / "a.pdf", {"/usr"}, "Pfad stammt nicht aus diesem Export und wird nicht geöffnet: " + (dir_ / "a.pdf").string()},
  };
  for (const auto& c : cases) {
    try {
      open_locally(c.path, c.roots);
      // Reached only if open_locally did not throw. The failure is not fatal, so the remaining
      // rows still run.
      ADD_FAILURE() << c.path;
    } catch (const core::UserError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // The one entry is the successful open above, so no refused path got as far as the opener.
  EXPECT_EQ(opener_->opened.size(), 1u);
}

TEST_F(OpenTest, MailDraftGoesToTheOpener) {
  const std::string url = open_mail_draft("Betreff", "Text", "a@b.de");
  EXPECT_EQ(url, "mailto:a@b.de?subject=Betreff&body=Text");
  EXPECT_EQ(opener_->opened, std::vector<std::string>{url});
}

// The first argument wins if anything usable is left of it, then the second, then "dokument".
// Characters are dropped, not replaced: "7/2024" becomes "72024", and the removed dash leaves its
// two neighbouring spaces standing while the outer ones are trimmed.
TEST(PrintStem, Table) {
  EXPECT_EQ(print_stem("", ""), "dokument");
  EXPECT_EQ(print_stem("?!.", ""), "dokument");
  EXPECT_EQ(print_stem("", "Akte 7/2024"), "Akte 72024");
  EXPECT_EQ(print_stem(" Kündigung – Müller ", "x"), "Kündigung  Müller");
}

TEST_F(OpenTest, PrintingStagesPrivatelyAndCleansUp) {
  PrintStaging staging({}, false);  // the system's temporary folder, as in use
  const fs::path pdf = staging.print_document("Hallo", PdfOptions{"", "Akte 1", nullptr, "de"});
  EXPECT_EQ(pdf.filename(), "Akte 1.pdf");
  struct stat st {};
  ::stat(pdf.parent_path().c_str(), &st);
  // The mask strips the file type bits from st_mode; what remains must grant access to the owner
  // alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(opener_->opened.back(), pdf.string());
  const fs::path other = staging.print_document("Hallo", PdfOptions{"Brief", "Akte 2", nullptr, "de"});
  EXPECT_EQ(staging.pending(), 2u);

  // Goes by the case, not the file's title "Brief", and does not wait for the handover time. The
  // count is the number of folders removed.
  EXPECT_EQ(staging.discard_case("Akte 2"), 1);
  EXPECT_FALSE(fs::exists(other.parent_path()));
  // The test never advances the clock, so the offset is exactly the document's age: one second
  // short of the limit keeps it, the limit itself removes it.
  EXPECT_EQ(staging.sweep(clock_->monotonic() + PRINT_HANDOVER_SECONDS - 1), 0);
  EXPECT_TRUE(fs::exists(pdf));
  EXPECT_EQ(staging.sweep(clock_->monotonic() + PRINT_HANDOVER_SECONDS), 1);
  EXPECT_FALSE(fs::exists(pdf.parent_path()));
  EXPECT_EQ(pdf.parent_path().parent_path(), fs::temp_directory_path());
}

TEST_F(OpenTest, OrphanedStagingFoldersGoAtTheNextStart) {
  const fs::path orphan = dir_ / "kestravane-print-abc123";
  fs::create_directories(orphan);
  // Ownership is decided by the pid in this file. The number is far above what Linux hands out, so
  // no running process can match it.
  std::ofstream(orphan / "kestravane-owner.pid") << "999999999";
  std::ofstream(orphan / "brief.pdf") << "%PDF";
  const fs::path alive = dir_ / "kestravane-print-live01";
  fs::create_directories(alive);
  // The parent process is still running and is not the test itself, so this folder has a live
  // owner and must survive.
  std::ofstream(alive / "kestravane-owner.pid") << ::getppid();
  const fs::path unrelated = dir_ / "something-else";
  fs::create_directories(unrelated);
  PrintStaging staging(dir_.path(), false);
  EXPECT_EQ(staging.sweep_orphans(), 1);
  EXPECT_FALSE(fs::exists(orphan));
  EXPECT_TRUE(fs::exists(alive));
  EXPECT_TRUE(fs::exists(unrelated));
}

}  // namespace
}  // namespace kestravane::exports

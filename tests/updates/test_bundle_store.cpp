// The bundles folder: check interval, pointer, version names and order, log.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include "bundle_fixture.h"
#include "kestravane/core/numbers.h"
#include "kestravane/updates/bundle_store.h"

namespace kestravane::updates {
namespace {

using testing::BundleTest;
using ::testing::MatchesRegex;

// Checks the small control files that share the bundles folder with the version folders: the time
// of the last check, the pointer to the current version and the rejection log. Tests write them
// through the store's own functions or, for malformed content, as raw text with write_control.
// Time comes from the fixture's clock, which starts at 1750000000.0 and moves only when a test
// advances it. Plain tests of version names and their order need no folder.
class StoreTest : public BundleTest {
 protected:
  void write_control(const char* name, const std::string& text) {
    core::ensure_dir(bundles_dir());
    core::atomic_write(bundles_dir() / name, text, core::MODE_PLAIN);
  }
};

TEST_F(StoreTest, ACheckIsDueWithoutAValidRecordOrAfterADay) {
  EXPECT_TRUE(should_check_now());  // no record
  const double now = clock_->time();
  struct Case {
    std::string text;
    bool due;
  };
  // A check is due once a full day has passed: a record 86399 seconds old is not due, one 86400
  // seconds old is. Text that is no finite number counts as no record, while white space around a
  // valid number is ignored.
  const Case cases[] = {
      {"kein Datum", true},
      {"", true},
      {"inf", true},  // would otherwise block every later check
      {"nan", true},
      {core::float_repr(now - 86399.0), false},
      {core::float_repr(now - 86400.0), true},
      {" " + core::float_repr(now - 10.5) + "\n", false},
  };
  for (const Case& c : cases) {
    write_control(LAST_CHECK_FILE, c.text);
    EXPECT_EQ(should_check_now(), c.due) << c.text;
  }
}

TEST_F(StoreTest, MarkingTheCheckWritesTheClockTime) {
  // With an empty umask the modes checked below must come from the code itself; a usual umask
  // could hide a mode that is too open.
  const mode_t old = ::umask(0);
  mark_checked_now();
  ::umask(old);
  EXPECT_EQ(core::read_file(bundles_dir() / LAST_CHECK_FILE), "1750000000.0");
  // Private from the start, whatever the umask.
  EXPECT_EQ(core::file_mode(bundles_dir() / LAST_CHECK_FILE), core::MODE_SECRET);
  EXPECT_EQ(core::file_mode(bundles_dir()), core::MODE_PRIVATE_DIR);
  EXPECT_FALSE(should_check_now());
  clock_->advance(86400.0);
  EXPECT_TRUE(should_check_now());
}

TEST_F(StoreTest, PointerAndBundleFolder) {
  EXPECT_FALSE(current_version());
  EXPECT_FALSE(current_bundle_dir());
  make_current("2026.1");
  EXPECT_EQ(core::read_file(bundles_dir() / CURRENT_POINTER), "2026.1");
  EXPECT_EQ(current_version(), "2026.1");
  EXPECT_FALSE(current_bundle_dir());  // the folder is gone: no bundle
  fs::create_directories(bundles_dir() / "2026.1");
  EXPECT_EQ(current_bundle_dir(), bundles_dir() / "2026.1");

  write_control(CURRENT_POINTER, "  2026.1\n");
  EXPECT_EQ(current_version(), "2026.1");
  write_control(CURRENT_POINTER, "   ");
  EXPECT_FALSE(current_version());
  // A pointer that names no valid version never leads out of the folder.
  fs::create_directories(root_ / "data" / "elsewhere");
  // The folder it points to exists, so the missing result comes from the name rule and not from a
  // missing folder.
  write_control(CURRENT_POINTER, "../elsewhere");
  EXPECT_FALSE(current_bundle_dir());
}

TEST(VersionNames, OnlyPlainNamesThatStayInTheBundlesFolder) {
  for (const char* ok : {"1", "2026.1", "v2_beta-3", "A.b.C"}) EXPECT_TRUE(is_valid_version(ok)) << ok;
  // The last names before the umlaut belong to the control files; a version folder of that name
  // would collide with them.
  for (const char* bad : {"", ".", "..", "1..2", "a/b", "a\\b", ".hidden", "-1", "_x", "1 2", "1\n", "current",
                          "last_check", "rejected.log", "ümlaut"})
    EXPECT_FALSE(is_valid_version(bad)) << bad;
  EXPECT_FALSE(is_valid_version(std::string(101, 'a')));
  EXPECT_TRUE(is_valid_version(std::string(100, 'a')));
}

TEST(VersionOrder, DigitRunsCompareAsNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // 2026.9 comes before 2026.10 because 9 < 10, although the text order is the reverse. Leading
  // zeros do not count, and with an equal start the longer name is the newer one, so 1.0-rc1 ranks
  // above 1.0.
  const Case cases[] = {
      {"2026.9", "2026.10", -1}, {"2026.10", "2026.9", 1}, {"1.0", "1.0", 0},     {"1.0", "1.0.1", -1},
      {"01", "1", 0},            {"1.10a", "1.10b", -1},   {"2", "10", -1},        {"1.0-rc1", "1.0", 1},
      {"a", "b", -1},            {"2027", "2026.99", 1},
  };
  for (const Case& c : cases) {
    const int r = compare_versions(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST_F(StoreTest, RejectionLogLinesAreStampedOneLineEachAndTrimmed) {
  log_rejection("Ungueltige Signatur: bundle.tar.gz");
  // Line breaks become blanks, so a member name from an archive cannot start a second log line.
  log_rejection("Unsicherer Pfad im Bundle: a\nb\r");
  const std::string text = core::read_file(bundles_dir() / REJECT_LOG_FILE);
  const auto lines = core::splitlines(text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}  "
                                     "Ungueltige Signatur: bundle.tar.gz"));
  EXPECT_EQ(log_reasons()[1], "Unsicherer Pfad im Bundle: a b ");
  // With the two lines above, 512 are written. The oldest 12 go, these two and Zeile 0 to 9, so
  // Zeile 10 is the first of the 500 left.
  for (int i = 0; i < 510; ++i) log_rejection("Zeile " + std::to_string(i));
  const auto reasons = log_reasons();
  ASSERT_EQ(reasons.size(), REJECT_LOG_MAX_LINES);
  EXPECT_EQ(reasons.front(), "Zeile 10");
  EXPECT_EQ(reasons.back(), "Zeile 509");
}

}  // namespace
}  // namespace kestravane::updates

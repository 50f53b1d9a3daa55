// Files on disk: exact modes from creation whatever the umask, atomic
// replacement that keeps the old file on failure, folders, appends.
#include "kestravane/core/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/core/process_guard.h"
#include "kestravane/core/random.h"

namespace kestravane::core {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kv_files_" + SecureRandom().token_hex(6));
    fs::create_directories(dir_);
    old_umask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(old_umask_);
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  // Entries of the test folder other than `except` (temporary leftovers).
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    return out;
  }

  fs::path dir_;
  mode_t old_umask_ = 022;
};

TEST_F(FilesTest, AtomicWriteGivesTheExactModeWhateverTheUmask) {
  const struct {
    mode_t umask;
    unsigned mode;
  } cases[] = {{0, MODE_SECRET}, {022, MODE_SECRET}, {077, MODE_PLAIN}, {0, MODE_PLAIN}, {027, 0640}};
  for (const auto& c : cases) {
    ::umask(c.umask);
    const fs::path p = dir_ / "f";
    atomic_write(p, "data", c.mode);
    EXPECT_EQ(file_mode(p), c.mode) << std::oct << c.umask;
    EXPECT_EQ(read_file(p), "data");
  }
}

TEST_F(FilesTest, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
  const fs::path p = dir_ / "vault.enc";
  atomic_write(p, "first", MODE_SECRET);
  atomic_write(p, std::string("second\0with nul", 15), MODE_SECRET, false);
  EXPECT_EQ(read_file(p), std::string("second\0with nul", 15));
  EXPECT_EQ(entries(), std::vector<std::string>{"vault.enc"});
  atomic_write(p, "", MODE_SECRET);
  EXPECT_EQ(read_file(p), "");
}

TEST_F(FilesTest, FailedAtomicWriteKeepsTheOldFile) {
  // The target is a folder: the rename fails after the data was written.
  const fs::path folder = dir_ / "target";
  fs::create_directory(folder);
  atomic_write(folder / "inside", "keep me");
  EXPECT_THROW(atomic_write(folder, "new"), FileError);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(read_file(folder / "inside"), "keep me");
  EXPECT_EQ(entries(), std::vector<std::string>{"target"});

  // A folder that does not exist.
  EXPECT_THROW(atomic_write(dir_ / "missing" / "f", "x"), FileError);

  // A folder we may not write into (root ignores permissions, so only
  // checked for ordinary users).
  const fs::path locked = dir_ / "locked";
  fs::create_directory(locked);
  atomic_write(locked / "settings.toml", "old", MODE_PLAIN);
  set_mode(locked, 0500);
  if (::geteuid() != 0) {
    try {
      atomic_write(locked / "settings.toml", "new", MODE_PLAIN);
      ADD_FAILURE() << "write into a read-only folder succeeded";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find("settings.toml"), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_file(locked / "settings.toml"), "old");
  }
  set_mode(locked, 0700);
  EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator{}), 1);
}

TEST_F(FilesTest, ReadFileReportsMissingAndUnreadable) {
  EXPECT_EQ(read_file_if_exists(dir_ / "nope"), std::nullopt);
  EXPECT_THROW(read_file(dir_ / "nope"), FileError);
  EXPECT_THROW(read_file(dir_), FileError);  // a folder is not a file
  std::string big(300000, 'x');
  big[123456] = '\0';
  atomic_write(dir_ / "big", big);
  EXPECT_EQ(read_file(dir_ / "big"), big);
}

TEST_F(FilesTest, EnsureDirCreatesParentsAndSetsTheLeafMode) {
  ::umask(0);
  const fs::path leaf = dir_ / "a" / "b" / "runtime";
  ensure_dir(leaf);
  EXPECT_EQ(file_mode(leaf), MODE_PRIVATE_DIR);
  set_mode(leaf, 0755);
  ensure_dir(leaf);  // existing folder: mode repaired
  EXPECT_EQ(file_mode(leaf), MODE_PRIVATE_DIR);
  atomic_write(dir_ / "file", "x");
  EXPECT_THROW(ensure_dir(dir_ / "file"), FileError);
  EXPECT_THROW(ensure_dir(dir_ / "file" / "sub"), FileError);
}

TEST_F(FilesTest, ModesAndRemoval) {
  EXPECT_EQ(file_mode(dir_ / "none"), std::nullopt);
  EXPECT_THROW(set_mode(dir_ / "none", 0600), FileError);
  atomic_write(dir_ / "f", "x", MODE_PLAIN);
  set_mode(dir_ / "f", 0600);
  EXPECT_EQ(file_mode(dir_ / "f"), 0600u);
  EXPECT_TRUE(remove_file(dir_ / "f"));
  EXPECT_FALSE(remove_file(dir_ / "f"));
  fs::create_directory(dir_ / "d");
  EXPECT_THROW(remove_file(dir_ / "d"), FileError);
}

TEST_F(FilesTest, AppendLineCreatesWithModeAndAppends) {
  ::umask(0);
  const fs::path log = dir_ / "audit.jsonl";
  append_line(log, "{\"a\":1}");
  EXPECT_EQ(file_mode(log), MODE_SECRET);
  append_line(log, "{\"a\":2}", MODE_PLAIN);  // an existing file keeps its mode
  EXPECT_EQ(file_mode(log), MODE_SECRET);
  EXPECT_EQ(read_file(log), "{\"a\":1}\n{\"a\":2}\n");
  EXPECT_THROW(append_line(dir_ / "missing" / "log", "x"), FileError);

  // Lines appended from several threads never interleave.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i) append_line(log, std::string(50, static_cast<char>('a' + t)));
    });
  }
  for (auto& th : threads) th.join();
  const std::string all = read_file(log);
  std::size_t lines = 0;
  for (std::size_t pos = 0, next; (next = all.find('\n', pos)) != std::string::npos; pos = next + 1, ++lines) {
    const std::string line = all.substr(pos, next - pos);
    if (lines >= 2) {
      ASSERT_EQ(line.size(), 50u);
      ASSERT_EQ(line.find_first_not_of(line[0]), std::string::npos);
    }
  }
  EXPECT_EQ(lines, 402u);
}

TEST_F(FilesTest, NewFoldersArePrivateFromTheStartWhateverTheUmask) {
  for (mode_t mask : {mode_t(0), mode_t(022)}) {
    ::umask(mask);
    const fs::path base = dir_ / ("u" + std::to_string(mask));
    // ensure_dir: the leaf and every parent it had to create.
    ensure_dir(base / "daten" / "runtime");
    EXPECT_EQ(file_mode(base), MODE_PRIVATE_DIR) << std::oct << mask;
    EXPECT_EQ(file_mode(base / "daten"), MODE_PRIVATE_DIR) << std::oct << mask;
    EXPECT_EQ(file_mode(base / "daten" / "runtime"), MODE_PRIVATE_DIR) << std::oct << mask;
    // make_dirs: missing folders private, existing ones keep their mode.
    fs::create_directory(base / "eigen");
    set_mode(base / "eigen", 0755);
    make_dirs(base / "eigen" / "fall" / "export");
    EXPECT_EQ(file_mode(base / "eigen"), 0755u);
    EXPECT_EQ(file_mode(base / "eigen" / "fall"), MODE_PRIVATE_DIR);
    EXPECT_EQ(file_mode(base / "eigen" / "fall" / "export"), MODE_PRIVATE_DIR);
  }
  atomic_write(dir_ / "datei", "x");
  EXPECT_THROW(make_dirs(dir_ / "datei" / "sub"), FileError);
}

TEST_F(FilesTest, CreateFileWholeNeverReplaces) {
  const fs::path p = dir_ / "vault.enc.bak.1.0123456789abcdef.tmp";
  create_file_whole(p, "token", MODE_SECRET);
  EXPECT_EQ(read_file(p), "token");
  EXPECT_EQ(file_mode(p), MODE_SECRET);
  EXPECT_THROW(create_file_whole(p, "anderes"), FileError);
  EXPECT_EQ(read_file(p), "token");
}

TEST_F(FilesTest, TemporaryNamesCanBeChosenByTheCaller) {
  AtomicWriteOptions o;
  std::vector<std::string> asked;
  o.temp_name = [&](const std::string& target) {
    asked.push_back(target);
    return asked.size() == 1 ? std::string("besetzt") : target + ".eigen.tmp";
  };
  atomic_write(dir_ / "besetzt", "alt");  // the first name offered is taken
  atomic_write(dir_ / "ziel", "neu", o);
  EXPECT_EQ(asked, (std::vector<std::string>{"ziel", "ziel"}));
  EXPECT_EQ(read_file(dir_ / "ziel"), "neu");
  EXPECT_EQ(read_file(dir_ / "besetzt"), "alt");
}

// The file-size limit makes the write fail with EFBIG: a full disk for the
// caller, and the old file stays. In a child process, whose limit does not
// bind the test; SIGXFSZ is ignored there as in the backend.
TEST_F(FilesTest, FileSizeLimitIsADiskFullAndKeepsTheOldFile) {
  const fs::path p = dir_ / "vault.enc";
  atomic_write(p, "alt");
  const pid_t pid = fork();
  if (pid == 0) {
    harden_process();
    const rlimit small{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &small);
    int code = 1;
    try {
      atomic_write(p, std::string(4096, 'x'));
    } catch (const DiskFullError&) {
      code = 0;
    } catch (...) {
      code = 2;
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file(p), "alt");
  EXPECT_EQ(entries(), std::vector<std::string>{"vault.enc"});
}

// A writer killed at any moment leaves the old file or the new one and,
// where the system writes without a name, no temporary file at all; a
// temporary file that a named write leaves is complete.
TEST_F(FilesTest, AKilledWriterLeavesNoPartialFile) {
  const std::string big(16 << 20, 'n');
  atomic_write(dir_ / "ziel", "alt");
  SeededRandom rng("files-kill");
  for (int round = 0; round < 12; ++round) {
    const pid_t pid = fork();
    if (pid == 0) {
      for (;;) atomic_write(dir_ / "ziel", big);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(rng.uniform01() * 60'000)));
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    for (const std::string& name : entries()) {
      const std::string content = read_file(dir_ / name);
      EXPECT_TRUE(content == "alt" || content == big) << name << " holds " << content.size() << " bytes";
    }
  }
}

TEST(ProcessGuard, NoCoreDumpsAndAFileSizeLimitFailsTheWriteInsteadOfKilling) {
  const pid_t pid = fork();
  if (pid == 0) {
    const ProcessGuardState s = harden_process();
    if (!s.core_limit_zero || !s.not_dumpable || !s.sigxfsz_ignored) _exit(1);
    const rlimit small{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &small);
    char name[] = "/tmp/kv-guard-XXXXXX";
    const int fd = ::mkstemp(name);
    ::unlink(name);
    const std::string data(64, 'x');
    const ssize_t first = ::write(fd, data.data(), data.size());  // short write up to the limit
    const ssize_t second = ::write(fd, data.data(), data.size());
    _exit(first == 16 && second < 0 && errno == EFBIG ? 0 : 2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace kestravane::core

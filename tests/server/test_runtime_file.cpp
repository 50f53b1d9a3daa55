// The runtime file, the stale-backend rule and the start-up self-check.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "kestravane/core/json.h"
#include "kestravane/server/runtime_file.h"

namespace kestravane::server {
namespace {

namespace fs = std::filesystem;

// Stands in for the system's process table. kill_looked_up takes no pid: it acts on the pid of the
// latest lookup, so a kill must follow the lookup it is based on.
class FakeProcesses : public ProcessTable {
 public:
  std::map<long, ProcessInfo> table;
  std::vector<long> killed;
  long looked_up = 0;
  std::optional<ProcessInfo> lookup(long pid) override {
    looked_up = pid;
    auto it = table.find(pid);
    if (it == table.end()) return std::nullopt;
    return it->second;
  }
  bool kill_looked_up() override {
    killed.push_back(looked_up);
    return true;
  }
};

class RuntimeFileTest : public ::testing::Test {
 protected:
  // The folder is named after the running test, so tests do not share files; remove_all clears
  // what an interrupted run left behind.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kv-runtime-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "runtime");
    file_ = dir_ / "runtime" / "server.json";
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Opening truncates, so each call replaces the whole file, and the temporary stream closes at
  // the end of the statement, which flushes the text before the code under test reads it.
  void write(const std::string& text) { std::ofstream(file_) << text; }
  static unsigned mode(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
  }
  fs::path dir_;
  fs::path file_;
};

TEST_F(RuntimeFileTest, StalePredecessorIsKilledOnlyWhenEverythingMatches) {
  struct Case {
    std::string file;
    std::string name;
    // The recorded start and the actual one may differ by less than 60 s either way: with 1000.5
    // in the file, 1030.0 (29.5 s later) and 941.0 (59.5 s earlier) match, while 1060.5 is exactly
    // 60 s off and does not.
    double start;
    bool killed;
  } cases[] = {
      {R"({"pid": 4242, "started_at": 1000.5})", "kestravane-back", 1030.0, true},
      {R"({"pid": 4242, "started_at": 1000.5})", "Kestravane-Backend", 941.0, true},
      {R"({"pid": 4242, "started_at": 1000.5})", "kestravane-back", 1060.5, false},  // 60 s away
      {R"({"pid": 4242, "started_at": 1000.5})", "bash", 1000.0, false},            // another program
      {R"({"pid": 4242, "started_at": 0})", "kestravane-back", 1.0, false},
      {R"({"pid": 4242})", "kestravane-back", 0.0, false},
      {R"({"pid": 0, "started_at": 1000})", "kestravane-back", 1000.0, false},
      {R"({"pid": -3, "started_at": 1000})", "kestravane-back", 1000.0, false},
      {R"({"pid": 77, "started_at": 1000})", "kestravane-back", 1000.0, false},  // our own pid
      {R"({"pid": "4242", "started_at": 1000})", "kestravane-back", 1000.0, false},
      {R"(not json)", "kestravane-back", 1000.0, false},
  };
  for (const auto& c : cases) {
    write(c.file);
    FakeProcesses procs;
    procs.table[4242] = {c.name, c.start};
    // Pids 77 and -3 get a matching name and start too, so their cases are refused because of the
    // pid and not because the process is missing.
    procs.table[77] = {c.name, c.start};
    procs.table[-3] = {c.name, c.start};
    EXPECT_EQ(kill_previous_sidecar(file_, 77, procs), c.killed) << c.file << " " << c.name;
    EXPECT_EQ(procs.killed.size(), c.killed ? 1u : 0u) << c.file;
  }
  fs::remove(file_);
  FakeProcesses procs;
  EXPECT_FALSE(kill_previous_sidecar(file_, 77, procs));
  write(R"({"pid": 9999, "started_at": 1000})");  // no such process
  EXPECT_FALSE(kill_previous_sidecar(file_, 77, procs));
}

TEST_F(RuntimeFileTest, WriteModesAndLayout) {
  // Opened to 0777 first, so the 0700 below shows that writing tightens a folder that already
  // exists.
  fs::permissions(dir_ / "runtime", fs::perms::all);
  write_runtime_file(file_, runtime_record(5123, std::string(64, 'f'), 99, 1700000000.25));
  EXPECT_EQ(mode(file_), 0600u);
  EXPECT_EQ(mode(dir_ / "runtime"), 0700u);
  std::ifstream in(file_);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "{\n  \"port\": 5123,\n  \"token\": \"" + std::string(64, 'f') +
                      "\",\n  \"pid\": 99,\n  \"started_at\": 1700000000.25,\n  \"url\": \"http://127.0.0.1:5123\"\n}");
  clear_runtime_file(file_);
  EXPECT_FALSE(fs::exists(file_));
  clear_runtime_file(file_);  // absent: nothing happens
}

TEST_F(RuntimeFileTest, SelfCheck) {
  write("{broken");
  // 0750 here and 0604 for the vault below each bring one note; vault.salt already has 0600 and
  // brings none.
  fs::permissions(dir_ / "runtime", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  const fs::path vault = dir_ / "vault.enc";
  std::ofstream(vault) << "x";
  std::ofstream(dir_ / "vault.salt") << "y";
  fs::permissions(vault, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  fs::permissions(dir_ / "vault.salt", fs::perms::owner_read | fs::perms::owner_write);
  auto notes = startup_self_check(file_, vault);
  EXPECT_EQ(notes, (std::vector<std::string>{"Selbstcheck: server.json beschaedigt — wird neu erzeugt.",
                                             "Selbstcheck: Rechte von runtime/ auf 700 korrigiert.",
                                             "Selbstcheck: Rechte von vault.enc auf 600 korrigiert."}));
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_EQ(mode(vault), 0600u);
  EXPECT_EQ(mode(dir_ / "runtime"), 0700u);
  // The first run deleted the broken file and set the modes, so a second run has nothing to
  // report; an absent runtime file is no finding.
  EXPECT_TRUE(startup_self_check(file_, vault).empty());
}

TEST(ProcessStat, StartTimeFromStat) {
  // The name holds blanks and a parenthesis; starttime is field 22.
  std::string stat = "123 (my (odd) name) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 500 19 20";
  // The name ends at the last closing parenthesis, so S is field 3 and 500 is field 22: 500 ticks
  // at 100 per second are 5 s, added to the boot time 1000. Ending at the first one would shift
  // the fields and read 18.
  EXPECT_DOUBLE_EQ(*start_time_from_stat(stat, 1000.0, 100), 1005.0);
  EXPECT_FALSE(start_time_from_stat("garbage", 1000.0, 100));
  EXPECT_FALSE(start_time_from_stat("1 (x) S 1", 1000.0, 100));
}

TEST(ProcessStat, SystemTableSeesThisProcess) {
  SystemProcessTable table;
  auto me = table.lookup(static_cast<long>(::getpid()));
  ASSERT_TRUE(me);
  EXPECT_FALSE(me->name.empty());
  // 1.0e9 seconds after the epoch lies in 2001, so this fails if the start time came back as
  // seconds since boot.
  EXPECT_GT(me->start_time, 1.0e9);
  EXPECT_FALSE(table.lookup(-1));
}

TEST(Token, SixtyFourHexDigits) {
  std::string a = draw_token();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, draw_token());
}

}  // namespace
}  // namespace kestravane::server

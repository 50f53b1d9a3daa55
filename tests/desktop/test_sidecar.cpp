// Starting and stopping the child process with stand-in programs: output
// lines, readiness, start failures, the slot and the runtime file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include "src/lib/sidecar.h"
#include "tests/desktop/desktop_test_util.h"

namespace kestravane::desktop::testing {
namespace {

// Each test writes a small shell script, lets a Sidecar start it through a resolver, and then
// reads the events and log lines the Recorder collected. Output and the child's end arrive
// asynchronously, so the tests wait for a line before they look at what came before it.
class SidecarTest : public ScratchTest {
 protected:
  // A shell script as the "backend".
  fs::path script(const std::string& name, const std::string& body) {
    fs::path p = root_ / name;
    // The "#!" line and mode 0755 let the script be executed directly, like a real program.
    core::atomic_write(p, "#!/bin/sh\n" + body, 0755);
    return p;
  }
  ProgramResolver at(const fs::path& p) {
    // The path is captured by value, so the resolver stays usable after `p` is gone.
    return [p] { return ResolvedProgram{p, {}}; };
  }
  // Signal 0 only asks whether the pid exists. A child that ended but was not yet waited for still
  // counts as alive, so false also proves that it was reaped.
  static bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }
  // Outlives each test's Sidecar, which is a local of the test body and is destroyed before the
  // fixture.
  Recorder recorder;
};

// The match is case-sensitive: "ready" counts, "Ready" does not. Of the two German spellings only
// the one with "ae" counts.
TEST(SidecarLines, Readiness) {
  struct Case {
    const char* line;
    bool ready;
  } cases[] = {
      {"Kestravane-Backend laeuft auf http://127.0.0.1:8123", true},
      {"server is listening", true},
      {"ready", true},
      {"Ready", false},
      {"Kestravane-Backend läuft auf http://127.0.0.1:8123", false},
      {"  Runtime-Datei: /home/a/.kestravane/runtime/server.json", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_readiness_line(c.line), c.ready) << c.line;
}

TEST(SidecarLines, ExitStatus) {
  int status = 0;
  pid_t p = ::fork();
  // _exit ends the forked copy at once; a return or exit() would run the test program's own code
  // and exit handlers a second time.
  if (p == 0) ::_exit(3);
  ::waitpid(p, &status, 0);
  EXPECT_EQ(describe_exit_status(status), "exit code 3");
  p = ::fork();
  if (p == 0) {
    ::pause();
    ::_exit(0);
  }
  ::kill(p, SIGKILL);
  ::waitpid(p, &status, 0);
  EXPECT_EQ(describe_exit_status(status), "signal 9 (Killed)");
}

TEST_F(SidecarTest, OutputBecomesEventsAndLogLines) {
  // The final exec replaces the shell and points standard error at /dev/null. That closes the last
  // writer of the error pipe while the process lives on, so the unfinished line must come out
  // before the child ends.
  auto program = script("backend", R"(echo "Kestravane-Backend laeuft auf http://127.0.0.1:1"
echo "Ready, but not the word" 
echo "self-check note" >&2
printf 'bad \377 byte\n' >&2
printf 'last line without end' >&2
exec sleep 60 2>/dev/null
)");
  Sidecar sidecar(at(program), recorder, recorder.logger());
  ASSERT_TRUE(sidecar.spawn());
  // A last line without its end comes when the stream closes.
  ASSERT_TRUE(recorder.wait_line_starting("[backend] last line without end"));
  ASSERT_TRUE(recorder.wait_event("backend-ready"));
  // Exactly one event: the second line on standard output begins with "Ready" and adds none.
  EXPECT_EQ(recorder.names(), std::vector<std::string>{"backend-ready"});
  auto lines = recorder.lines();
  EXPECT_EQ(lines[0], "[backend] self-check note");
  // The byte 0xFF is never valid UTF-8, so it is replaced instead of dropping the line.
  EXPECT_EQ(lines[1], "[backend] bad \uFFFD byte");
  pid_t pid = *sidecar.pid();
  sidecar.stop();
  ASSERT_TRUE(recorder.wait_line_starting("[sidecar] terminated: "));
  // Holds only if the child is waited for before the "terminated" line is logged.
  EXPECT_FALSE(alive(pid));
  EXPECT_EQ(recorder.lines().back(), "[sidecar] terminated: signal 9 (Killed)");
}

TEST_F(SidecarTest, AMissingProgramIsASpawnFailure) {
  Sidecar sidecar(at(root_ / "no-such-backend"), recorder, recorder.logger());
  EXPECT_FALSE(sidecar.spawn());
  auto events = recorder.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "backend-spawn-failed");
  // 2 is ENOENT. The event and the log line carry the same reason behind different prefixes.
  EXPECT_EQ(events[0].payload, "Sidecar-Start fehlgeschlagen: No such file or directory (os error 2)");
  EXPECT_EQ(recorder.lines(),
            std::vector<std::string>{"[sidecar] spawn failed: No such file or directory (os error 2)"});
  EXPECT_FALSE(sidecar.pid());
}

TEST_F(SidecarTest, AnUnresolvableProgramIsReportedAsNotFound) {
  // Without a path there is nothing to execute; the resolver's second value becomes the reason in
  // both messages.
  Sidecar sidecar([] { return ResolvedProgram{std::nullopt, "no executable path"}; }, recorder, recorder.logger());
  EXPECT_FALSE(sidecar.spawn());
  EXPECT_EQ(recorder.events().at(0).payload, "Sidecar nicht gefunden: no executable path");
  EXPECT_EQ(recorder.lines().at(0), "[sidecar] failed to resolve binary: no executable path");
}

TEST_F(SidecarTest, ASecondStartStopsTheFirstChild) {
  // exec keeps the script's pid, so the signal reaches sleep itself and no grandchild is left
  // running.
  auto program = script("backend", "exec sleep 60\n");
  Sidecar sidecar(at(program), recorder, recorder.logger());
  ASSERT_TRUE(sidecar.spawn());
  pid_t first = *sidecar.pid();
  ASSERT_TRUE(sidecar.spawn());
  pid_t second = *sidecar.pid();
  EXPECT_NE(first, second);
  ASSERT_TRUE(recorder.wait_line_starting("[sidecar] terminated: signal 9"));
  EXPECT_FALSE(alive(first));
  EXPECT_TRUE(alive(second));
}

TEST_F(SidecarTest, StopRemovesTheRuntimeFileOnlyAfterAKill) {
  auto program = script("backend", "exec sleep 60\n");
  Sidecar sidecar(at(program), recorder, recorder.logger());
  write_runtime_file(runtime_json(1234));
  sidecar.stop();  // empty slot: the file may belong to a backend of another program
  EXPECT_TRUE(fs::exists(runtime_file()));
  ASSERT_TRUE(sidecar.spawn());
  sidecar.stop();
  // The file written before the first stop survived the start as well; only the stop that ended a
  // child removed it.
  EXPECT_FALSE(fs::exists(runtime_file()));
  EXPECT_FALSE(sidecar.pid());
  write_runtime_file(runtime_json(1234));
  sidecar.stop();  // a second stop finds the slot empty
  EXPECT_TRUE(fs::exists(runtime_file()));
}

TEST_F(SidecarTest, NoStartAfterShutDown) {
  auto program = script("backend", "exec sleep 60\n");
  Sidecar sidecar(at(program), recorder, recorder.logger());
  ASSERT_TRUE(sidecar.spawn());
  pid_t pid = *sidecar.pid();
  sidecar.shut_down();
  EXPECT_FALSE(sidecar.spawn());
  EXPECT_FALSE(sidecar.pid());
  sidecar.finish();  // waits for the child's end
  EXPECT_FALSE(alive(pid));
  // A start refused after shut_down is not reported as a failure, and the child's end sends no
  // event either.
  EXPECT_TRUE(recorder.events().empty());
}

TEST_F(SidecarTest, TheChildGetsPipesAndNoStrayDescriptors) {
  // The child lists its open descriptors (ls adds one of its own, 3, for
  // the folder it reads). A descriptor some library of the shell left
  // inheritable must not reach it.
  int leaked = ::open("/dev/null", O_RDONLY);
  // Numbers 0 to 2 would be standard streams, which the child gets anyway.
  ASSERT_GE(leaked, 3);
  auto program = script("backend", "ls -l /proc/self/fd/0 >&2\nexec ls /proc/self/fd >&2\n");
  Sidecar sidecar(at(program), recorder, recorder.logger());
  // The descriptor is still open while the child is started; closed earlier, it could not be
  // inherited and the test would prove nothing.
  ASSERT_TRUE(sidecar.spawn());
  ::close(leaked);
  ASSERT_TRUE(recorder.wait_line_starting("[sidecar] terminated: exit code 0"));
  auto lines = recorder.lines();
  // One line from ls -l, four descriptors and the "terminated" line make six; an inherited
  // descriptor would add a seventh.
  ASSERT_EQ(lines.size(), 6u) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("-> pipe:"), std::string::npos) << "standard input is a pipe: " << lines[0];
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end() - 1),
            (std::vector<std::string>{"[backend] 0", "[backend] 1", "[backend] 2", "[backend] 3"}));
}

}  // namespace
}  // namespace kestravane::desktop::testing

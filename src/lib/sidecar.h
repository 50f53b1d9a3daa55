// The backend as the shell's child process: the one shared slot that holds
// the running child, the start with piped standard streams, the output task
// that turns the child's lines into log lines and readiness events, and the
// stop that kills the child and removes its runtime file.
//
// Start: the program is resolved anew for every start (beside the shell's
// own executable in production) and started without arguments, with the
// shell's environment and working directory and standard input, output and
// error on pipes. A child that is still in the slot is killed before the new
// one takes its place, so no backend is ever left running unwatched. Every
// child gets SIGTERM when the shell dies (PR_SET_PDEATHSIG), so a crashed
// shell leaves no orphan: all children are forked on one launcher thread
// that lives as long as this object, because the kernel ties that signal
// to the forking thread, not to the process.
//
// Output task (one thread per start): a standard-output line that contains
// "listening", "ready" or "laeuft auf" (case-sensitive) sends
// backend-ready; standard-output lines are not echoed; a standard-error
// line is written as "[backend] " + line; the child's end is written as
// "[sidecar] terminated: " + its exit status. Bytes that are not UTF-8 are
// replaced.
//
// Stop: the child is taken out of the slot and killed (SIGKILL, without
// waiting); only when there was a child is the runtime file deleted, so a
// stop with an empty slot never removes a file another backend wrote.
//
// Thread-safety: every public method may be called from any thread. The
// slot's mutex is held only while a child is put in or taken out and
// killed; forking, file deletion and events happen outside it.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "src/lib/events.h"

namespace kestravane::desktop {

// Writes one diagnostic line (the shell's standard error in production).
using LogLine = std::function<void(const std::string& line)>;
void log_to_stderr(const std::string& line);

// The program to start, or the reason it cannot be named.
struct ResolvedProgram {
  std::optional<std::filesystem::path> path;
  std::string error;
};
using ProgramResolver = std::function<ResolvedProgram()>;

// "kestravane-backend" in the folder of the running executable.
ResolvedProgram backend_beside_executable();

// True when a standard-output line of the backend announces readiness.
bool is_readiness_line(std::string_view line);

// "exit code N" or "signal N (name)" for a waitpid status.
std::string describe_exit_status(int wait_status);

class Sidecar {
 public:
  Sidecar(ProgramResolver resolve, EventSink& events, LogLine log = log_to_stderr);
  ~Sidecar();
  Sidecar(const Sidecar&) = delete;
  Sidecar& operator=(const Sidecar&) = delete;

  // Starts the backend; on failure writes the log line, sends
  // backend-spawn-failed ("Sidecar nicht gefunden: ..." or
  // "Sidecar-Start fehlgeschlagen: ...") and returns false. After
  // shut_down() it starts nothing and returns false.
  bool spawn();
  // Kills the child in the slot, if any, and then deletes the runtime file.
  void stop();
  // stop(), and no start from now on (window closed, program quits).
  void shut_down();
  // shut_down(), then waits until every output task has ended and reaped
  // its child. Called once at the end of the program; also the destructor's
  // first step.
  void finish();

  // The pid of the child in the slot.
  std::optional<pid_t> pid() const;

 private:
  struct Child;
  struct Launch {
    std::unique_ptr<Child> child;
    std::string error;
  };
  class Launcher;

  Launch launch(const std::filesystem::path& program);
  void read_output(pid_t pid, int out_fd, int err_fd);
  static void kill_child(Child& child);

  ProgramResolver resolve_;
  EventSink& events_;
  LogLine log_;

  mutable std::mutex slot_mu_;
  std::unique_ptr<Child> slot_;
  bool closed_ = false;

  std::mutex readers_mu_;
  std::vector<std::thread> readers_;
  int wake_fd_ = -1;  // eventfd that ends all output tasks at destruction

  std::unique_ptr<Launcher> launcher_;
};

}  // namespace kestravane::desktop

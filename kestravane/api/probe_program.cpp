/*
 * Finds a system tool on the search path and runs it with a time limit, collecting its standard
 * output through a pipe. run_probe reads until the output ends or the deadline passes, then
 * collects the exit status under the same deadline. Each started child is waited for, so none is
 * left as a zombie.
 */
#include "kestravane/api/probe_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "kestravane/core/env.h"
#include "kestravane/core/unicode.h"

extern char** environ;

namespace kestravane::api {
namespace {

constexpr std::size_t MAX_OUTPUT = 64u << 10;

bool executable_file(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> find_on_path(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  for (const std::string& dir : core::split(core::getenv("PATH").value_or(""), ":")) {
    // An empty PATH entry traditionally means the current folder; skipping it keeps a program
    // there from being picked up.
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + name;
    if (executable_file(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<ProbeOutput> run_probe(const std::vector<std::string>& argv, double timeout_seconds) {
  if (argv.empty()) return std::nullopt;
  int fds[2];
  // Close-on-exec keeps the pipe ends out of other children; a stray copy of the write end would
  // delay the end of output. The dup2 below clears the flag for the child's descriptor 1 only.
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> store(argv);
  std::vector<char*> args;
  for (auto& a : store) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] must already be a path, such as one from
  // find_on_path.
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return std::nullopt;
  }
  ProbeOutput result;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(std::max(0.0, timeout_seconds) * 1000.0));
  char buf[4096];
  for (;;) {
    // Recomputed on each turn, so the limit covers the whole run and steady output cannot extend
    // it.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;  // the deadline check above ends the wait
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // end of output
    // Output beyond the cap is still read and dropped, because a full pipe would block the
    // program. With 65000 bytes held, a read of 4096 adds only 536.
    if (result.out.size() < MAX_OUTPUT) result.out.append(buf, std::min<std::size_t>(n, MAX_OUTPUT - result.out.size()));
  }
  ::close(fds[0]);
  int status = 0;
  if (result.timed_out) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exit_code = -1;
    return result;
  }
  // The output is closed; the program may still be running for a moment.
  for (;;) {
    // A program can close its output and keep running, so this polls without blocking and still
    // honours the deadline.
    const pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (w < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      result.timed_out = true;
      result.exit_code = -1;
      return result;
    }
    ::usleep(2000);
  }
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace kestravane::api

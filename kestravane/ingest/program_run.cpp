/*
 * Starts a child process with posix_spawn, gathers its standard output and the tail of its
 * standard error through two pipes, then reaps it and turns the outcome into a result or an
 * exception. One poll loop serves both pipes, so the child cannot stall on one while the parent
 * waits on the other. The loop ends when both pipes reach end of file, or early after a kill.
 */
#include "kestravane/ingest/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace kestravane::ingest {
namespace {

struct Pipe {
  // -1 marks an end that is already closed, so closing by hand and again in the destructor is
  // harmless.
  int fd[2] = {-1, -1};
  Pipe() {
    // O_CLOEXEC keeps these ends out of spawned programs; the dup2 copies at 1 and 2 do not carry
    // the flag.
    if (pipe2(fd, O_CLOEXEC) != 0) throw std::runtime_error("cannot create a pipe");
  }
  ~Pipe() { close_all(); }
  void close_end(int i) {
    if (fd[i] >= 0) close(fd[i]);
    fd[i] = -1;
  }
  void close_all() {
    close_end(0);
    close_end(1);
  }
};

constexpr std::size_t kErrKeep = 4096;

}  // namespace

ProgramResult run_program(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
                          std::size_t max_output, int timeout_seconds, const std::function<bool()>& stop) {
  if (argv.empty()) throw std::invalid_argument("no program");
  Pipe out;
  Pipe err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);

  std::vector<std::string> env_store;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) env_store.emplace_back(*e);
  for (const std::string& e : extra_env) env_store.push_back(e);
  std::vector<char*> envp;
  // Pointers are taken only once env_store is complete, because growing the vector would move the
  // strings.
  for (std::string& e : env_store) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> arg_store(argv);
  std::vector<char*> args;
  for (std::string& a : arg_store) args.push_back(a.data());
  args.push_back(nullptr);

  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error(std::string("cannot start ") + argv[0] + ": " + std::strerror(rc));
  // The parent must drop its write ends, or read would not report end of file after the child
  // exits.
  out.close_end(1);
  err.close_end(1);

  ProgramResult result;
  bool too_much = false;
  bool timed_out = false;
  bool stopped = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  pollfd fds[2] = {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}};
  int open_fds = 2;
  char buf[65536];
  while (open_fds > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    if (stop && stop()) {
      stopped = true;
      kill(pid, SIGKILL);
      break;
    }
    // Wakes at least every 100 ms to ask `stop`, or sooner if the deadline is nearer: with 30 ms
    // left it waits 30.
    const int ready = poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), stop ? 100 : 1000)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        // poll ignores negative descriptors, so a finished pipe drops out while the other is still
        // read.
        fds[i].fd = -1;
        --open_fds;
        continue;
      }
      if (i == 0) {
        if (result.out.size() + static_cast<std::size_t>(n) > max_output) {
          // Reading goes on without storing, so the child does not block on a full pipe.
          too_much = true;
        } else {
          result.out.append(buf, static_cast<std::size_t>(n));
        }
      } else {
        result.err.append(buf, static_cast<std::size_t>(n));
        // Keeps the newest bytes: 4000 held plus 1000 new makes 5000, so the first 904 go.
        if (result.err.size() > kErrKeep) result.err.erase(0, result.err.size() - kErrKeep);
      }
    }
  }
  int status = 0;
  // Reaps the child before any of the throws below, so a killed program leaves no zombie.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (stopped) throw ProgramStopped(argv[0] + std::string(": stopped"));
  if (timed_out) throw ProgramTimeout(argv[0] + std::string(": no answer within the time limit"));
  if (too_much) throw std::runtime_error(argv[0] + std::string(": output too large"));
  return result;
}

}  // namespace kestravane::ingest

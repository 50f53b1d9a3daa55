/*
 * Starts the backend, keeps it in a slot and follows its output until it ends. spawn() resolves
 * the program, lets the launcher thread run launch(), and puts the new child in slot_ after
 * killing the old one. launch() also starts a thread in read_output(), which reaps the child;
 * killing therefore never waits. closed_ shares slot_mu_ with the slot and is tested before and
 * after a launch, as a shutdown may come in between. Teardown runs in a fixed order: refuse new
 * starts, end the launcher, join the output threads.
 */
#include "src/lib/sidecar.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <future>
#include <iostream>

#include "kestravane/core/files.h"
#include "kestravane/core/utf.h"
#include "src/lib/backend_info.h"

namespace kestravane::desktop {

namespace fs = std::filesystem;

void log_to_stderr(const std::string& line) { std::cerr << line << std::endl; }

// Does not test whether the file exists; a missing program shows up later in launch() as a failed
// exec.
ResolvedProgram backend_beside_executable() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {std::nullopt, ec.message()};
  return {self.parent_path() / "kestravane-backend", {}};
}

bool is_readiness_line(std::string_view line) {
  for (std::string_view word : {"listening", "ready", "laeuft auf"}) {
    if (line.find(word) != std::string_view::npos) return true;
  }
  return false;
}

// On Linux a wait status of 256 gives "exit code 1", and 9 gives "signal 9 (Killed)".
std::string describe_exit_status(int wait_status) {
  if (WIFEXITED(wait_status)) return "exit code " + std::to_string(WEXITSTATUS(wait_status));
  if (WIFSIGNALED(wait_status)) {
    int sig = WTERMSIG(wait_status);
    // Null for a number without a description; the text then holds the number alone.
    const char* name = ::sigdescr_np(sig);
    return "signal " + std::to_string(sig) + (name ? std::string(" (") + name + ")" : "");
  }
  return "status " + std::to_string(wait_status);
}

namespace {

std::string os_error(int err) { return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")"; }

// Resetting to -1 makes a second call on the same variable harmless, when the number may already
// belong to another file.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

std::string lossy_utf8(std::string_view bytes) {
  if (core::is_valid_utf8(bytes)) return std::string(bytes);
  return core::to_utf8(core::to_u32_lenient(bytes));
}

}  // namespace

// Destroying a Child only closes descriptors, which ends the backend's standard input; it neither
// kills nor reaps the process.
struct Sidecar::Child {
  pid_t pid = -1;
  int pidfd = -1;     // kills without the risk of a reused pid
  int stdin_fd = -1;  // write end of the child's standard input
  ~Child() {
    close_fd(pidfd);
    close_fd(stdin_fd);
  }
};

// Runs jobs on one thread that lives as long as the Sidecar.
class Sidecar::Launcher {
 public:
  Launcher() : thread_([this] { loop(); }) {}
  ~Launcher() {
    {
      std::lock_guard lock(mu_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  template <typename F>
  auto run(F&& job) -> decltype(job()) {
    std::packaged_task<decltype(job())()> task(std::forward<F>(job));
    auto result = task.get_future();
    {
      std::lock_guard lock(mu_);
      // A packaged_task cannot be copied, as std::function requires, so the queue holds a
      // reference to it. The task stays alive on the caller's stack because get() blocks until the
      // result is there; an exception from the job is rethrown there too.
      jobs_.emplace_back([&task] { task(); });
    }
    cv_.notify_all();
    return result.get();
  }

 private:
  void loop() {
    std::unique_lock lock(mu_);
    while (true) {
      cv_.wait(lock, [this] { return done_ || !jobs_.empty(); });
      // Reached with an empty queue only when done_ is set, so jobs already queued still run
      // before the thread ends.
      if (jobs_.empty()) return;
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      // The job runs unlocked so that other callers can queue theirs meanwhile.
      lock.unlock();
      job();
      lock.lock();
    }
  }
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  bool done_ = false;
  // Declared last, because the thread starts in the constructor and uses all the members above at
  // once.
  std::thread thread_;
};

Sidecar::Sidecar(ProgramResolver resolve, EventSink& events, LogLine log)
    : resolve_(std::move(resolve)),
      events_(events),
      log_(std::move(log)),
      wake_fd_(::eventfd(0, EFD_CLOEXEC)),
      launcher_(std::make_unique<Launcher>()) {}

Sidecar::~Sidecar() {
  shut_down();
  // No start is under way after this, so no output task can be added
  // while finish() joins them.
  launcher_.reset();
  finish();
  close_fd(wake_fd_);
}

void Sidecar::finish() {
  shut_down();
  // No output task reads the eventfd back to zero, so this one write wakes them all, including any
  // that polls it later.
  if (wake_fd_ >= 0) {
    std::uint64_t one = 1;
    (void)::write(wake_fd_, &one, sizeof one);
  }
  std::lock_guard lock(readers_mu_);
  for (auto& t : readers_) {
    if (t.joinable()) t.join();
  }
}

Sidecar::Launch Sidecar::launch(const fs::path& program) {
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1}, status[2] = {-1, -1};
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 ||
      ::pipe2(status, O_CLOEXEC) != 0) {
    // Saved before the closes below can overwrite it. Pipes not yet made are still -1 and are
    // skipped.
    const int e = errno;
    for (int* pair : {in, out, err, status}) {
      close_fd(pair[0]);
      close_fd(pair[1]);
    }
    return {nullptr, os_error(e)};
  }
  // Built before the fork, since allocating memory is not allowed in the child of a threaded
  // process.
  const std::string path = program.string();
  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Child: only async-signal-safe calls until exec.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the shell died before prctl() took effect, no signal would ever come; a changed parent
    // pid reveals that.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    // No descriptor of the shell (display connection, other pipes) leaks
    // into the backend; the status pipe closes itself on a successful exec.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    // A blocked signal mask and an ignored SIGPIPE would both survive exec, so the backend is
    // given the defaults.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &dfl, nullptr);
    ::execv(path.c_str(), argv);
    // Reached only when execv() failed; the parent gets the reason through the status pipe.
    int e = errno;
    (void)::write(status[1], &e, sizeof e);
    ::_exit(127);
  }
  const int fork_errno = errno;
  // The parent must drop its copy of status[1], or the read below would never see the end of the
  // pipe.
  for (int fd : {in[0], out[1], err[1], status[1]}) ::close(fd);
  if (pid < 0) {
    for (int fd : {in[1], out[0], err[0], status[0]}) ::close(fd);
    return {nullptr, os_error(fork_errno)};
  }
  // A successful exec closes the pipe and the read returns 0. A failed one delivers errno: for a
  // missing file 2, reported as "No such file or directory (os error 2)".
  int exec_errno = 0;
  ssize_t n;
  do {
    n = ::read(status[0], &exec_errno, sizeof exec_errno);
  } while (n < 0 && errno == EINTR);
  ::close(status[0]);
  // No output task exists for this child yet, so it is reaped here.
  if (n > 0) {
    ::waitpid(pid, nullptr, 0);
    for (int fd : {in[1], out[0], err[0]}) ::close(fd);
    return {nullptr, os_error(exec_errno)};
  }
  auto child = std::make_unique<Child>();
  child->pid = pid;
  // Opened before the output task that reaps the child starts, so the pid still means this child.
  // On failure it is -1 and kill_child() uses the pid.
  child->pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  child->stdin_fd = in[1];
  std::lock_guard lock(readers_mu_);
  readers_.emplace_back([this, pid, o = out[0], e = err[0]] { read_output(pid, o, e); });
  return {std::move(child), {}};
}

bool Sidecar::spawn() {
  {
    std::lock_guard lock(slot_mu_);
    if (closed_) return false;
  }
  ResolvedProgram program = resolve_();
  if (!program.path) {
    log_("[sidecar] failed to resolve binary: " + program.error);
    events_.emit(event::BACKEND_SPAWN_FAILED, "Sidecar nicht gefunden: " + program.error);
    return false;
  }
  Launch started = launcher_->run([&] { return launch(*program.path); });
  if (!started.child) {
    log_("[sidecar] spawn failed: " + started.error);
    events_.emit(event::BACKEND_SPAWN_FAILED, "Sidecar-Start fehlgeschlagen: " + started.error);
    return false;
  }
  // Declared outside the lock, so the old child's descriptors are closed after the mutex is
  // released.
  std::unique_ptr<Child> previous;
  bool refused = false;
  {
    std::lock_guard lock(slot_mu_);
    if (closed_) {
      // The window closed while this child started: it must not outlive it.
      kill_child(*started.child);
      refused = true;
    } else {
      previous = std::move(slot_);
      if (previous) kill_child(*previous);
      slot_ = std::move(started.child);
    }
  }
  return !refused;
}

void Sidecar::kill_child(Child& child) {
  // Errors (a child that has already ended) are ignored.
  if (child.pidfd >= 0) {
    (void)::syscall(SYS_pidfd_send_signal, child.pidfd, SIGKILL, nullptr, 0);
  } else {
    (void)::kill(child.pid, SIGKILL);
  }
}

void Sidecar::stop() {
  std::unique_ptr<Child> child;
  {
    std::lock_guard lock(slot_mu_);
    child = std::move(slot_);
    if (child) kill_child(*child);
  }
  if (!child) return;
  // The killed backend cannot remove its runtime file itself.
  std::error_code ec;
  fs::remove(server_json_path(), ec);
}

void Sidecar::shut_down() {
  {
    std::lock_guard lock(slot_mu_);
    closed_ = true;
  }
  stop();
}

std::optional<pid_t> Sidecar::pid() const {
  std::lock_guard lock(slot_mu_);
  if (!slot_) return std::nullopt;
  return slot_->pid;
}

void Sidecar::read_output(pid_t pid, int out_fd, int err_fd) {
  // Holds the unfinished line of each stream between reads: "rea" followed by "dy\n" is delivered
  // once, as "ready".
  std::array<std::string, 2> pending;  // stdout, stderr
  // Runs on the output thread, so log_ and events_ are called from there as well as from the
  // caller of spawn().
  auto deliver = [this](int stream, std::string_view raw) {
    std::string line = lossy_utf8(raw);
    if (stream == 1) {
      log_("[backend] " + line);
    } else if (is_readiness_line(line)) {
      events_.emit(event::BACKEND_READY, nullptr);
    }
  };
  std::array<int, 2> fds = {out_fd, err_fd};
  bool woken = false;
  while ((fds[0] >= 0 || fds[1] >= 0) && !woken) {
    // poll() ignores negative descriptors, so a stream that has closed can keep its place here.
    pollfd p[3] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    if (::poll(p, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;  // a read error of the component is ignored; the task ends
    }
    if (p[2].revents & POLLIN) woken = true;
    for (int s = 0; s < 2; ++s) {
      if (fds[s] < 0 || !(p[s].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = ::read(fds[s], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      // At the end of a stream, a last line without a newline is still delivered.
      if (n <= 0) {
        if (!pending[s].empty()) deliver(s, pending[s]);
        pending[s].clear();
        close_fd(fds[s]);
        continue;
      }
      pending[s].append(buf, static_cast<std::size_t>(n));
      std::size_t nl;
      while ((nl = pending[s].find('\n')) != std::string::npos) {
        // The view points into pending, so the line must be delivered before the erase below.
        std::string_view line(pending[s].data(), nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        deliver(s, line);
        pending[s].erase(0, nl + 1);
      }
    }
  }
  for (int& fd : fds) close_fd(fd);
  // Waits until the child has really ended, which is why finish() calls shut_down() before it
  // joins.
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r == pid) log_("[sidecar] terminated: " + describe_exit_status(status));
}

}  // namespace kestravane::desktop

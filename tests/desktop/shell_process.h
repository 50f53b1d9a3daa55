// The real shell program under test: started with a scratch HOME and data
// directory (stdout and stderr into a log file), and what its window shows
// when the lock screen is up. Shared by the desktop tests and the start-up
// benchmark; needs an X display.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "src/lib/backend_info.h"
#include "tests/desktop/x11_session.h"

namespace kestravane::desktop::testing {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

// The lock screen as the screenshot shows it, in the lower half of the
// window (dark theme by default): its unlock button, a square of the accent
// colour around an arrow, where the start gate has only a 4-pixel progress
// bar.
const Rgb LOCK_MARK{0x4D, 0xB3, 0xA8};
constexpr int LOCK_MARK_BLOCK = 10;

inline bool shows_lock_screen(const Image& shot) {
  return shot.has_block(LOCK_MARK, 8, LOCK_MARK_BLOCK, 0, shot.height / 2, shot.width, shot.height);
}

// Polls `done` until it holds or `seconds` passed.
inline bool eventually(const std::function<bool()>& done, int seconds = 30) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// A shell program started with a scratch HOME and data directory.
class ShellProcess {
 public:
  ShellProcess(const fs::path& program, const fs::path& scratch, std::map<std::string, std::string> extra_env = {})
      : scratch_(scratch) {
    fs::create_directories(scratch / "home");
    log_ = scratch / "shell.log";
    std::map<std::string, std::string> env = {
        {"HOME", (scratch / "home").string()},
        {"KESTRAVANE_CONFIG_DIR", (scratch / "data").string()},
        {"XDG_CONFIG_HOME", (scratch / "home" / ".config").string()},
        {"XDG_DATA_HOME", (scratch / "home" / ".local" / "share").string()},
        {"XDG_CACHE_HOME", (scratch / "home" / ".cache").string()},
        {"NO_AT_BRIDGE", "1"},
        // The page picks its first language from the locale: C.UTF-8 makes
        // it German (src/lib/shell_texts.h, ui_language_from_locale).
        {"LANG", "C.UTF-8"},
        {"GDK_BACKEND", "x11"},
        {"KESTRAVANE_DESKTOP_TRACE", "1"},
        // The page asks for updates at start: a closed port, no network.
        {"KESTRAVANE_UPDATE_ENDPOINT", "https://127.0.0.1:9/latest.json"},
    };
    for (auto& [k, v] : extra_env) env[k] = v;
    started_ = Clock::now();
    pid_ = ::fork();
    if (pid_ == 0) {
      // A process group of its own: the web engine's helper processes and
      // the backend it starts belong to it, so the test can wait for all of
      // them to end before it removes the scratch folder they write into.
      ::setpgid(0, 0);
      int fd = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::unsetenv("KESTRAVANE_DEV_ORIGINS");
      for (const char* locale : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE"}) ::unsetenv(locale);
      for (auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
      ::execl(program.c_str(), program.c_str(), nullptr);
      ::_exit(127);
    }
    if (pid_ > 0) {
      ::setpgid(pid_, pid_);  // also here: whichever runs first
      group_ = pid_;
    }
  }
  // Ends whatever is left of the program's process group (web engine
  // helpers outlive the program for a moment after it quit and still write
  // into HOME's cache), so the scratch folder can be removed afterwards.
  ~ShellProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (group_ > 0) {
      ::kill(-group_, SIGKILL);
      // Gone once the group has no member left; an orphaned member is
      // reaped by init, which may take a moment.
      eventually([&] { return ::kill(-group_, 0) != 0 && errno == ESRCH; }, 10);
    }
  }
  std::string log() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path runtime_file() const { return scratch_ / "data" / "runtime" / "server.json"; }
  std::optional<BackendInfo> backend() const {
    std::ifstream in(runtime_file());
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return parse_backend_info(s.str());
  }
  long elapsed_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count();
  }
  // The exit status once the program ended within the time, else none.
  std::optional<int> wait_exit(int seconds) {
    std::optional<int> status;
    eventually(
        [&] {
          int s = 0;
          if (::waitpid(pid_, &s, WNOHANG) == pid_) {
            status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
            pid_ = -1;
          }
          return status.has_value();
        },
        seconds);
    return status;
  }

 private:
  fs::path scratch_;
  fs::path log_;
  pid_t pid_ = -1;
  pid_t group_ = -1;
  Clock::time_point started_;
};

}  // namespace kestravane::desktop::testing

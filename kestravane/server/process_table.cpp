#include "kestravane/server/process_table.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include <limits>
#include "kestravane/core/unicode.h"

namespace kestravane::server {
namespace {

std::optional<double> boot_time() {
  std::ifstream in("/proc/stat");
  std::string key;
  while (in >> key) {
    if (key == "btime") {
      double t = 0;
      if (in >> t) return t;
      return std::nullopt;
    }
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return std::nullopt;
}

// /proc files report size 0, so they are read as a stream.
std::optional<std::string> read_proc(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

int open_pidfd(long pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#else
  errno = ENOSYS;
  return -1;
#endif
}

}  // namespace

std::optional<double> start_time_from_stat(const std::string& stat_text, double boot, long ticks_per_second) {
  // "pid (comm) state ppid ...": the name may hold blanks and parentheses,
  // so fields are counted after the last ')'. starttime is field 22.
  auto close = stat_text.rfind(')');
  if (close == std::string::npos || ticks_per_second <= 0) return std::nullopt;
  std::istringstream rest(stat_text.substr(close + 1));
  std::string field;
  for (int index = 3; rest >> field; ++index) {
    if (index == 22) {
      try {
        return boot + static_cast<double>(std::stoull(field)) / static_cast<double>(ticks_per_second);
      } catch (const std::exception&) {
        return std::nullopt;
      }
    }
  }
  return std::nullopt;
}

SystemProcessTable::~SystemProcessTable() { release(); }

void SystemProcessTable::release() {
  if (pidfd_ >= 0) ::close(pidfd_);
  pidfd_ = -1;
  pid_ = 0;
}

std::optional<ProcessInfo> SystemProcessTable::lookup(long pid) {
  release();
  if (pid <= 0) return std::nullopt;
  // Take hold of the process first, then read its name and start time: a
  // pid reused after this point cannot be confused with it.
  int fd = open_pidfd(pid);
  if (fd < 0 && errno != ENOSYS) return std::nullopt;
  pidfd_ = fd;
  pid_ = pid;
  const std::string dir = "/proc/" + std::to_string(pid);
  auto comm = read_proc(dir + "/comm");
  auto stat = read_proc(dir + "/stat");
  auto boot = boot_time();
  if (!comm || !stat || !boot) {
    release();
    return std::nullopt;
  }
  auto start = start_time_from_stat(*stat, *boot, sysconf(_SC_CLK_TCK));
  if (!start) {
    release();
    return std::nullopt;
  }
  return ProcessInfo{core::strip(*comm), *start};
}

bool SystemProcessTable::kill_looked_up() {
  if (pid_ <= 0) return false;
  bool done;
#ifdef SYS_pidfd_send_signal
  if (pidfd_ >= 0) {
    done = syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0) == 0;
    release();
    return done;
  }
#endif
  done = ::kill(static_cast<pid_t>(pid_), SIGKILL) == 0;
  release();
  return done;
}

}  // namespace kestravane::server

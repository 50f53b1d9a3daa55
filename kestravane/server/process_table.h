// Looking up and killing other processes by pid, for the removal of a
// stale backend left over from an earlier run.
//
// The system implementation reads /proc/<pid>/comm (the process name) and
// the start time from /proc/<pid>/stat, and holds a pidfd from the lookup
// to the kill, so the signal can only reach the process that was looked at
// even if its pid is reused in between. Tests give a fake.
// Thread-safety: implementations are used from one thread at a time.
#pragma once

#include <optional>
#include <string>

namespace kestravane::server {

struct ProcessInfo {
  std::string name;   // process name as the system reports it
  double start_time;  // creation time, seconds since the Unix epoch
};

class ProcessTable {
 public:
  virtual ~ProcessTable() = default;
  // Opens the process; none when it does not exist. The process stays the
  // one that kill() reaches until the next lookup.
  virtual std::optional<ProcessInfo> lookup(long pid) = 0;
  // Forced termination of the process of the last lookup; false when gone.
  virtual bool kill_looked_up() = 0;
};

class SystemProcessTable final : public ProcessTable {
 public:
  ~SystemProcessTable() override;
  std::optional<ProcessInfo> lookup(long pid) override;
  bool kill_looked_up() override;

 private:
  void release();
  long pid_ = 0;
  int pidfd_ = -1;
};

// The process's start time from the text of /proc/<pid>/stat and the boot
// time; none when the text is malformed. Exposed for the tests.
std::optional<double> start_time_from_stat(const std::string& stat_text, double boot_time, long ticks_per_second);

}  // namespace kestravane::server

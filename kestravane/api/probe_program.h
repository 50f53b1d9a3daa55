// Running the small system tools the hardware sizing asks (nvidia-smi,
// sysctl): found on the search path, started without a shell from an
// argument vector, standard input closed, output capped, and killed when
// they do not finish within their time-out.
//
// Thread-safety: reentrant; every call starts its own process.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestravane::api {

struct ProbeOutput {
  int exit_code = -1;  // -1 when ended by a signal (also after a time-out)
  std::string out;     // standard output, at most 64 KiB
  bool timed_out = false;
};

// The first executable file named `name` in the folders of PATH
// (core::getenv), or none. A name holding "/" is not looked up.
std::optional<std::string> find_on_path(const std::string& name);

// Runs argv[0] (a path) with the arguments; none when it cannot be
// started. A program still running after `timeout_seconds` is killed.
std::optional<ProbeOutput> run_probe(const std::vector<std::string>& argv, double timeout_seconds);

}  // namespace kestravane::api

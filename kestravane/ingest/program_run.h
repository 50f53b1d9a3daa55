// Running an outside program with an argument vector (never a shell) and
// collecting its standard output.
//
// Thread-safety: reentrant; every call starts its own process.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestravane::ingest {

struct ProgramResult {
  int exit_code = -1;    // -1 when the program was ended by a signal
  std::string out;       // standard output, up to the limit
  std::string err;       // the end of its standard error
};

// The run took longer than its time limit; the program was killed.
class ProgramTimeout : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `stop` answered true while the program ran; the program was killed.
class ProgramStopped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs `argv[0]` (a path; no search) with the arguments, the current
// environment plus `extra_env` ("NAME=value"), standard input closed.
// Standard output beyond `max_output` bytes is an error, and so is a run
// longer than `timeout_seconds` (the program is killed: ProgramTimeout).
// `stop`, when given, is asked about every 100 ms; when it answers true
// the program is killed (ProgramStopped). Throws std::runtime_error when
// the program cannot be started.
ProgramResult run_program(const std::vector<std::string>& argv,
                          const std::vector<std::string>& extra_env = {},
                          std::size_t max_output = 64u << 20, int timeout_seconds = 600,
                          const std::function<bool()>& stop = {});

}  // namespace kestravane::ingest

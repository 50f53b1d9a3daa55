// Process-wide safeguards applied once at the start of the backend and of
// the desktop shell.
//
// The processes hold the vault password, API keys and real values in
// memory, so they never write a core dump: the core size limit is 0 (the
// limit is inherited by every child) and the process is marked not
// dumpable, which also keeps other processes of the same user from reading
// its memory through ptrace or /proc. SIGXFSZ is ignored, so that a write
// past the file-size limit (RLIMIT_FSIZE) fails with EFBIG and takes the
// road of a full disk ("nothing new was stored") instead of killing the
// process.
//
// Thread-safety: call once from the main thread before other threads start.
#pragma once

namespace kestravane::core {

struct ProcessGuardState {
  bool core_limit_zero = false;  // RLIMIT_CORE soft and hard are 0
  bool not_dumpable = false;     // PR_SET_DUMPABLE is 0 (Linux)
  bool sigxfsz_ignored = false;
};

// Applies the safeguards; a step the system refuses is left out (the
// state says which took effect).
ProcessGuardState harden_process();

// The safeguards in force now, read back from the system.
ProcessGuardState process_guard_state();

}  // namespace kestravane::core

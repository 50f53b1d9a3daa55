/*
 * Requests each safeguard without checking the call's result, then queries the system, so the
 * returned state shows what actually holds.
 */
#include "kestravane/core/process_guard.h"

#include <signal.h>
#include <sys/resource.h>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace kestravane::core {

ProcessGuardState harden_process() {
  // With the hard limit also 0, an unprivileged process cannot raise it again.
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
#ifdef __linux__
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
  return process_guard_state();
}

ProcessGuardState process_guard_state() {
  ProcessGuardState state;
  rlimit limit{};
  state.core_limit_zero = ::getrlimit(RLIMIT_CORE, &limit) == 0 && limit.rlim_cur == 0 && limit.rlim_max == 0;
#ifdef __linux__
  // The call returns the flag itself, so -1 on failure also gives false.
  state.not_dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
#endif
  struct sigaction current {};
  // A null new action changes nothing.
  state.sigxfsz_ignored = ::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
  return state;
}

}  // namespace kestravane::core

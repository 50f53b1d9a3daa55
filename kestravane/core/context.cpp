#include "kestravane/core/context.h"

namespace kestravane::core {

namespace detail {
std::unordered_map<const void*, std::shared_ptr<void>>& thread_overrides() {
  thread_local std::unordered_map<const void*, std::shared_ptr<void>> overrides;
  return overrides;
}
}  // namespace detail

void reset_thread_context() { detail::thread_overrides().clear(); }

namespace {
// The one thread-local of the call context: which context the thread's call
// runs under. Everything else a call needs is in the value it points to.
thread_local const CallContext* t_bound = nullptr;
}  // namespace

const CallContext* bound_call() { return t_bound; }

CallScope::CallScope(CallContext context) : context_(std::move(context)), previous_(t_bound) { t_bound = &context_; }

CallScope::~CallScope() { t_bound = previous_; }

CallContext bound_call_copy() { return t_bound ? *t_bound : CallContext{}; }

}  // namespace kestravane::core

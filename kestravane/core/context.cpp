#include "kestravane/core/context.h"

namespace kestravane::core {

namespace detail {
std::unordered_map<const void*, std::shared_ptr<void>>& thread_overrides() {
  thread_local std::unordered_map<const void*, std::shared_ptr<void>> overrides;
  return overrides;
}
}  // namespace detail

void reset_thread_context() { detail::thread_overrides().clear(); }

}  // namespace kestravane::core

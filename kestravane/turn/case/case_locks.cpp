/*
 * Finds or creates a case's mutex while meta_ is held; the caller locks the returned one after
 * meta_ is released.
 */
#include "kestravane/turn/case/case_locks.h"

namespace kestravane::turn {

std::mutex& CaseLocks::lock_for(const std::string& case_id) {
  std::lock_guard<std::mutex> guard(meta_);
  auto& slot = locks_[case_id];
  if (!slot) slot = std::make_unique<std::mutex>();
  return *slot;
}

std::size_t CaseLocks::size() const {
  std::lock_guard<std::mutex> guard(meta_);
  return locks_.size();
}

}  // namespace kestravane::turn

// One process-wide, replaceable instance of an injectable service (the
// random source, the clock, the environment).
//
// get() returns a reference that stays valid for the rest of the program:
// a replaced instance is never destroyed, it moves to a list of retired
// instances that lives until exit. Code may therefore hold `random()` or
// `clock()` across a call that a test uses to swap the service. Tests
// replace services a handful of times, so the retired list stays small.
//
// Thread-safety: get() and replace() may be called from any thread; the
// slot's mutex guards the current pointer and the retired list. The
// instances themselves state their own contract.
#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace kestravane::core {

template <class T>
class ProcessSlot {
 public:
  explicit ProcessSlot(std::shared_ptr<T> initial) : current_(std::move(initial)) {}

  T& get() {
    std::lock_guard<std::mutex> lock(mu_);
    return *current_;
  }

  // Installs `next` (a null pointer is ignored and only reports the current
  // instance) and returns the previous instance.
  std::shared_ptr<T> replace(std::shared_ptr<T> next) {
    std::lock_guard<std::mutex> lock(mu_);
    std::shared_ptr<T> previous = current_;
    if (next) {
      retired_.push_back(previous);
      current_ = std::move(next);
    }
    return previous;
  }

 private:
  std::mutex mu_;
  std::shared_ptr<T> current_;               // never null
  std::vector<std::shared_ptr<T>> retired_;  // every replaced instance, kept alive
};

}  // namespace kestravane::core

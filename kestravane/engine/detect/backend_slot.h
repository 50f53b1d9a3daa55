// The slot of an optional detector backend (the local name finder, the
// local classifier): one backend installed process-wide from above, or
// none, and the safe way to ask it.
//
// A backend is any class with `bool available()`; asking never raises:
// without a backend, when it is not available, or when it raises, the
// answer is nothing.
//
// Thread-safety: the backend is replaced as a whole under the slot's lock;
// an ask works on the backend it found when it began. A backend must be
// callable from several threads at once.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace kestravane::engine {

template <class Backend>
class BackendSlot {
 public:
  // Null removes the backend.
  void set(std::shared_ptr<Backend> backend) {
    std::lock_guard<std::mutex> lock(mu_);
    backend_ = std::move(backend);
  }
  std::shared_ptr<Backend> get() const {
    std::lock_guard<std::mutex> lock(mu_);
    return backend_;
  }
  bool configured() const { return get() != nullptr; }
  bool available() const {
    return ask([](Backend&) { return true; }).has_value();
  }
  // op(backend) on the installed backend when it is there and available.
  template <class Op>
  auto ask(Op&& op) const -> std::optional<std::invoke_result_t<Op&, Backend&>> {
    auto backend = get();
    if (!backend) return std::nullopt;
    try {
      if (!backend->available()) return std::nullopt;
      return op(*backend);
    } catch (...) {
      return std::nullopt;
    }
  }

 private:
  mutable std::mutex mu_;
  std::shared_ptr<Backend> backend_;
};

}  // namespace kestravane::engine

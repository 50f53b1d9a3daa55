// Context-local values over a process-wide default.
//
// Several values are local to the request being handled (the active country,
// the text language, the pinned surrogate key, learned-name overlays): a
// request sets them for its own thread, and they must never leak into
// another request. ContextVar<T> holds a process-wide default plus a
// per-thread override; set() returns a Scope that restores the previous
// state on every exit path (return or exception). reset_thread() drops the
// thread's override, for a pooled thread that starts a new request.
//
// Thread-safety: get/set/reset_thread act on the calling thread only;
// set_default is process-wide and guarded by a mutex. Reading the default
// takes no lock: every distinct default a variable was given is kept, never
// changed, for the variable's life (defaults are settings with few distinct
// values), and a read follows an atomic pointer to the current one.
#pragma once

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace kestravane::core {

namespace detail {
// The calling thread's overrides of all context variables, by variable.
std::unordered_map<const void*, std::shared_ptr<void>>& thread_overrides();
}  // namespace detail

template <class T>
class ContextVar {
 public:
  explicit ContextVar(T process_default) {
    defaults_.push_back(std::move(process_default));
    default_.store(&defaults_.back(), std::memory_order_release);
  }
  ContextVar(const ContextVar&) = delete;
  ContextVar& operator=(const ContextVar&) = delete;
  ~ContextVar() { detail::thread_overrides().erase(this); }

  // The thread's value if one is set, else the process-wide default.
  T get() const {
    auto& m = detail::thread_overrides();
    auto it = m.find(this);
    if (it != m.end()) return *static_cast<const T*>(it->second.get());
    return *default_.load(std::memory_order_acquire);
  }

  bool has_thread_value() const { return detail::thread_overrides().count(this) != 0; }

  void set_default(T value) {
    std::lock_guard<std::mutex> lock(mu_);
    auto known = std::find(defaults_.begin(), defaults_.end(), value);
    if (known == defaults_.end()) {
      defaults_.push_back(std::move(value));
      known = std::prev(defaults_.end());
    }
    default_.store(&*known, std::memory_order_release);
  }
  T get_default() const { return *default_.load(std::memory_order_acquire); }

  // Restores the previous thread-local state when destroyed.
  class [[nodiscard]] Scope {
   public:
    Scope(Scope&& o) noexcept : var_(o.var_), prev_(std::move(o.prev_)) { o.var_ = nullptr; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    Scope& operator=(Scope&&) = delete;
    ~Scope() {
      if (!var_) return;
      auto& m = detail::thread_overrides();
      if (prev_) m[var_] = prev_; else m.erase(var_);
    }

   private:
    friend class ContextVar;
    Scope(const ContextVar* v, std::shared_ptr<void> prev) : var_(v), prev_(std::move(prev)) {}
    const ContextVar* var_;
    std::shared_ptr<void> prev_;
  };

  Scope set(T value) const {
    auto& m = detail::thread_overrides();
    std::shared_ptr<void> prev;
    auto it = m.find(this);
    if (it != m.end()) prev = it->second;
    m[this] = std::make_shared<T>(std::move(value));
    return Scope(this, std::move(prev));
  }

  // Sets the thread's value without a scope (a value that an operation
  // leaves set on purpose, like the text language of the latest call).
  void set_thread(T value) const { detail::thread_overrides()[this] = std::make_shared<T>(std::move(value)); }

  void reset_thread() const { detail::thread_overrides().erase(this); }

 private:
  std::mutex mu_;            // serialises set_default
  std::deque<T> defaults_;   // every distinct default so far; elements never move or change
  std::atomic<const T*> default_{nullptr};  // the current one, in defaults_
};

// Drops every context-local override of the calling thread (a request
// starting on a pooled thread).
void reset_thread_context();

}  // namespace kestravane::core

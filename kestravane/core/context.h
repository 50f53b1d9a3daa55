// Per-call and per-thread context.
//
// CallContext is the one value an engine call works under: the active
// country, the language of the text, the surrogate key, the vault, and the
// learned words with the case's own words laid over them. The caller gives
// it with the call's options (or the engine takes the calling thread's
// values, see engine/learn/call_context.h); the engine binds it for the call's
// duration with a CallScope, and every rule of the call, down to the word
// tests of the lexicon, reads it through bound_call(). A value left empty
// is "not given": readers then fall back to the thread's or the process's
// value, which is how code outside any call (the API, tests) still reads
// the active country and the installed learned words.
//
// ContextVar<T> holds a process-wide default plus a per-thread override for
// values that belong to the request being handled on a thread rather than
// to one call (the active country a request or a test sets with
// countries::UseCountry): set() returns a Scope that restores the previous
// state on every exit path (return or exception). reset_thread() drops the
// thread's override, for a pooled thread that starts a new request.
//
// Thread-safety: a CallScope binds on the calling thread only, and the bound
// context is used by that thread alone while it is bound. ContextVar
// get/set/reset_thread act on the calling thread only; set_default is
// process-wide and guarded by a mutex. Reading the default takes no lock:
// every distinct default a variable was given is kept, never changed, for
// the variable's life (defaults are settings with few distinct values), and
// a read follows an atomic pointer to the current one.
#pragma once

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace kestravane::vault {
class Vault;
}

namespace kestravane::core {

using WordSetPtr = std::shared_ptr<const std::unordered_set<std::u32string>>;

// The case's own learned names and non-names (canonical forms, see
// lexicon::canon), laid over the stored ones for one call.
struct CaseWords {
  std::unordered_set<std::u32string> names;
  std::unordered_set<std::u32string> non_names;
};

struct CallContext {
  // The active country, a normalised code ("DE", "TR"); "" when not given.
  std::string country;
  // The language of the call's text: "de", "en" or "other"; "" when not
  // given (outside a call; the word tests then read "de").
  std::string text_language;
  // The surrogate key (raw bytes); "" when not given (the vault's mirror
  // salt or the process key then, see engine/surrogate/mirror_salt.h).
  std::string surrogate_key;
  // The vault the call reads learned words and the mirror salt from (null:
  // none open); not given: the process's active vault.
  std::optional<std::shared_ptr<vault::Vault>> vault;
  // The case's own words; null when it has none.
  std::shared_ptr<const CaseWords> case_words;
  // The learned words the call's word tests read, when given: names (with
  // the case's names, without its non-names), non-names (the other way
  // round) and titles; null sets are empty. Not given: the learned-word
  // providers the lexicon has installed answer.
  bool learned_given = false;
  WordSetPtr learned_names, learned_non_names, learned_titles;
};

// The context bound on the calling thread, or null outside every call.
const CallContext* bound_call();

// Binds a context (held by the scope) on the calling thread until the
// scope ends, then the one bound before comes back (also while an exception
// passes through). Scopes nest.
class [[nodiscard]] CallScope {
 public:
  explicit CallScope(CallContext context);
  ~CallScope();
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;
  // The bound context; changes are seen by every reader at once.
  CallContext& context() { return context_; }

 private:
  CallContext context_;
  const CallContext* previous_;
};

// A copy of the bound context, or an empty one.
CallContext bound_call_copy();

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

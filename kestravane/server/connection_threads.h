// The threads that serve the bridge's connections.
//
// Every connection still runs on a thread of its own, so a long request
// (a send waits for the provider for minutes) never holds up another; but a
// thread that finished its connection waits a while for the next one
// instead of ending. A request then starts on a thread whose per-thread
// state (the regex engine's match context and JIT stack, the engine's
// memos) is already built, which is most of the cost of a short request on
// a fresh thread. A new thread is started only when no idle one is waiting
// and fewer than the pool's most threads run; past that bound a job waits
// in turn for the next free thread, so a flood of requests costs a queue
// entry each, not a thread. Idle threads end after IDLE_SECONDS. Before each job the thread's
// request-local values (core::ContextVar overrides) are dropped, so nothing
// of one request reaches the next.
//
// Thread-safety: run() may be called from any thread. The pool is shared by
// its threads (shared_ptr), so it may outlive its owner.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace kestravane::server {

class ConnectionThreads : public std::enable_shared_from_this<ConnectionThreads> {
 public:
  static constexpr double IDLE_SECONDS = 60.0;

  static constexpr std::size_t DEFAULT_MAX_THREADS = 64;

  static std::shared_ptr<ConnectionThreads> create(std::size_t max_threads = DEFAULT_MAX_THREADS) {
    return std::shared_ptr<ConnectionThreads>(new ConnectionThreads(max_threads == 0 ? 1 : max_threads));
  }

  // Runs the job on an idle thread, or on a new one when none is idle and
  // the bound allows; else it waits for the next thread that gets free.
  void run(std::function<void()> job);

  // Threads alive (busy or idle) and idle ones, for tests.
  std::size_t threads() const;
  std::size_t idle() const;
  std::size_t max_threads() const { return max_threads_; }

 private:
  explicit ConnectionThreads(std::size_t max_threads) : max_threads_(max_threads) {}
  void work();

  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  std::size_t idle_ = 0;
  std::size_t threads_ = 0;
  const std::size_t max_threads_;
};

}  // namespace kestravane::server

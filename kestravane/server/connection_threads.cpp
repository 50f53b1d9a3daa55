/*
 * Hands connection jobs to a bounded set of detached worker threads through one queue; the queue
 * and both counters are guarded by the same mutex.
 */
#include "kestravane/server/connection_threads.h"

#include <chrono>
#include <thread>

#include "kestravane/core/context.h"

namespace kestravane::server {

void ConnectionThreads::run(std::function<void()> job) {
  std::unique_lock<std::mutex> lock(mu_);
  jobs_.push_back(std::move(job));
  // Compared after the push, so jobs still waiting for a waking thread count too: with one idle
  // thread and two queued jobs, 1 >= 2 fails and a thread is added if the bound allows.
  if (idle_ >= jobs_.size() || threads_ >= max_threads_) {
    lock.unlock();
    cv_.notify_one();
    return;
  }
  ++threads_;
  lock.unlock();
  std::thread([self = shared_from_this()] { self->work(); }).detach();
}

std::size_t ConnectionThreads::threads() const {
  std::lock_guard<std::mutex> lock(mu_);
  return threads_;
}

std::size_t ConnectionThreads::idle() const {
  std::lock_guard<std::mutex> lock(mu_);
  return idle_;
}

void ConnectionThreads::work() {
  std::unique_lock<std::mutex> lock(mu_);
  while (true) {
    if (jobs_.empty()) {
      ++idle_;
      const bool got = cv_.wait_for(lock, std::chrono::duration<double>(IDLE_SECONDS), [&] { return !jobs_.empty(); });
      --idle_;
      if (!got) break;
    }
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    // Request-local values (active country, text language, ...) of the
    // previous connection must not reach this one.
    core::reset_thread_context();
    try {
      job();
    } catch (...) {
      // A broken connection ends its job only.
    }
    // Destroys what the job captured before the lock is retaken, so that no captured destructor
    // runs under it.
    job = nullptr;
    lock.lock();
  }
  --threads_;
}

}  // namespace kestravane::server

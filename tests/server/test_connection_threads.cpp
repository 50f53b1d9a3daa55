// The connection threads of the bridge: below the bound a job never waits
// for another (a new thread when none is idle), past it a job waits for the
// next free thread, and an idle thread takes the next job.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "kestravane/core/context.h"
#include "kestravane/server/connection_threads.h"

namespace kestravane::server {
namespace {

// Waits (yielding, at most about ten seconds) until the condition holds.
template <class F>
bool eventually(F f) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!f()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(ConnectionThreads, ABusyThreadNeverHoldsUpTheNextJob) {
  auto pool = ConnectionThreads::create();
  std::promise<void> second_ran;
  std::promise<void> first_done;
  auto second = second_ran.get_future();
  // The first job waits for the second: with one shared thread this would
  // never finish.
  pool->run([&] {
    second.wait();
    first_done.set_value();
  });
  pool->run([&] { second_ran.set_value(); });
  EXPECT_EQ(first_done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(pool->threads(), 2u);
}

TEST(ConnectionThreads, PastTheBoundAJobWaitsForTheNextFreeThread) {
  auto pool = ConnectionThreads::create(2);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> started{0};
  std::promise<void> third_ran;
  for (int i = 0; i < 2; ++i)
    pool->run([&, released] {
      ++started;
      released.wait();
    });
  pool->run([&] { third_ran.set_value(); });
  ASSERT_TRUE(eventually([&] { return started == 2; }));
  auto third = third_ran.get_future();
  EXPECT_EQ(third.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  EXPECT_EQ(pool->threads(), 2u);
  release.set_value();
  EXPECT_EQ(third.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(pool->threads(), 2u);
}

TEST(ConnectionThreads, AnIdleThreadTakesTheNextJob) {
  auto pool = ConnectionThreads::create();
  std::promise<std::thread::id> a, b;
  pool->run([&] { a.set_value(std::this_thread::get_id()); });
  const auto first = a.get_future().get();
  ASSERT_TRUE(eventually([&] { return pool->idle() == 1; }));
  pool->run([&] { b.set_value(std::this_thread::get_id()); });
  EXPECT_EQ(b.get_future().get(), first);
  EXPECT_EQ(pool->threads(), 1u);
}

TEST(ConnectionThreads, ARequestLocalValueDoesNotReachTheNextJob) {
  static core::ContextVar<std::string> language("de");
  auto pool = ConnectionThreads::create();
  std::promise<void> set;
  pool->run([&] {
    language.set_thread("en");  // left set, as the anonymisation call leaves the text language
    set.set_value();
  });
  set.get_future().get();
  ASSERT_TRUE(eventually([&] { return pool->idle() == 1; }));
  std::promise<std::string> seen;
  pool->run([&] { seen.set_value(language.get()); });
  EXPECT_EQ(seen.get_future().get(), "de");
}

}  // namespace
}  // namespace kestravane::server

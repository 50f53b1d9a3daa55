// The injectable clock and environment, their process-wide slots, and the
// scoped context-local values.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>

#include "kestravane/core/clock.h"
#include "kestravane/core/context.h"
#include "kestravane/core/env.h"

namespace kestravane::core {
namespace {

// Wall time and monotonic time are kept apart. From 1000 and 0, sleeping 2.5 gives 1002.5 and 2.5;
// going back by 10 gives 992.5 and still 2.5. A negative sleep changes nothing.
TEST(ManualClock, MovesOnlyWhenTold) {
  ManualClock c(1000.0);
  EXPECT_EQ(c.time(), 1000.0);
  EXPECT_EQ(c.monotonic(), 0.0);
  c.sleep(2.5);
  EXPECT_EQ(c.time(), 1002.5);
  EXPECT_EQ(c.monotonic(), 2.5);
  c.advance(-10);  // wall time may go back, monotonic time never does
  EXPECT_EQ(c.time(), 992.5);
  EXPECT_EQ(c.monotonic(), 2.5);
  c.set_time(5);
  EXPECT_EQ(c.time(), 5.0);
  c.sleep(-1);
  EXPECT_EQ(c.time(), 5.0);
}

TEST(SystemClock, ReadsTheSystem) {
  SystemClock c;
  EXPECT_GT(c.time(), 1.6e9);
  const double m = c.monotonic();
  // Two readings may be equal when the clock has not ticked in between, so only going backwards is
  // an error.
  EXPECT_GE(c.monotonic(), m);
  c.sleep(0);  // returns at once
}

// set_clock returns the clock it replaces, and the caller has to put it back, since other tests in
// the process read the same slot. Moving the manual clock afterwards shows through clock(), so the
// slot holds the same object and not a copy.
TEST(ClockSlot, ReplaceAndRestore) {
  auto manual = std::make_shared<ManualClock>(42.0);
  auto previous = set_clock(manual);
  EXPECT_EQ(clock().time(), 42.0);
  manual->advance(1);
  EXPECT_EQ(clock().time(), 43.0);
  set_clock(previous);
  EXPECT_GT(clock().time(), 1.6e9);
}

// iso_utc rounds down, also before 1970: -1.5 gives second 58, not 59. iso_utc_micro rounds to the
// nearest microsecond and leaves the fraction out when it is zero. Rounding can carry: for
// 1700000000.9999995 the first form stays at second 20 while the second moves on to 21.
TEST(IsoUtc, MatchesPythonIsoformat) {
  const struct {
    double t;
    const char* seconds;
    const char* micro;
  } cases[] = {
      {0, "1970-01-01T00:00:00Z", "1970-01-01T00:00:00+00:00"},
      {1700000000.5, "2023-11-14T22:13:20Z", "2023-11-14T22:13:20.500000+00:00"},
      {1765712345.123456, "2025-12-14T11:39:05Z", "2025-12-14T11:39:05.123456+00:00"},
      {-1.5, "1969-12-31T23:59:58Z", "1969-12-31T23:59:58.500000+00:00"},
      {1700000000.0000005, "2023-11-14T22:13:20Z", "2023-11-14T22:13:20+00:00"},
      {1700000000.0000014, "2023-11-14T22:13:20Z", "2023-11-14T22:13:20.000001+00:00"},
      {951782400, "2000-02-29T00:00:00Z", "2000-02-29T00:00:00+00:00"},
      {1700000000.9999995, "2023-11-14T22:13:20Z", "2023-11-14T22:13:21+00:00"},
      {-3155760000.0, "1869-12-31T00:00:00Z", "1869-12-31T00:00:00+00:00"},
      {253402300799.0, "9999-12-31T23:59:59Z", "9999-12-31T23:59:59+00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(iso_utc(c.t), c.seconds);
    EXPECT_EQ(iso_utc_micro(c.t), c.micro);
  }
  EXPECT_EQ(iso_utc(-62135596800.0), "0001-01-01T00:00:00Z");
  // The last value is one second past the end of year 9999. It is refused like NaN and the huge
  // values, because the year has to fit into four digits.
  for (double bad : {std::nan(""), 1e300, -1e300, 253402300800.0}) {
    EXPECT_THROW(iso_utc(bad), std::domain_error);
    EXPECT_THROW(iso_utc_micro(bad), std::domain_error);
  }
}

// An unset name gives nullopt. The map environment does not fall through to the real one, so PATH
// is missing until the previous environment is back.
TEST(Environment, MapAndSlot) {
  auto env = std::make_shared<MapEnvironment>(std::map<std::string, std::string>{{"KESTRAVANE_DEBUG", "1"}});
  auto previous = set_environment(env);
  EXPECT_EQ(getenv("KESTRAVANE_DEBUG"), "1");
  EXPECT_EQ(getenv("PATH"), std::nullopt);  // nothing else is set
  set_environment(previous);
  EXPECT_TRUE(getenv("PATH").has_value());
  SystemEnvironment sys;
  EXPECT_EQ(sys.get(""), std::nullopt);
  // The explicit length keeps the NUL inside the name. A C lookup would stop there and search for
  // "PA", so such a name has to count as unset.
  EXPECT_EQ(sys.get(std::string("PA\0TH", 5)), std::nullopt);
  EXPECT_EQ(sys.get("PATH="), std::nullopt);
}

// The form with two arguments uses the home it is given; the one with a single argument reads HOME
// from the environment slot. An unset HOME acts like an empty one: the path comes back unchanged.
TEST(ExpandHome, OnlyALeadingTildeOfThisUser) {
  struct Case {
    std::string path, home, want;
  } cases[] = {
      {"~", "/home/anna", "/home/anna"},
      {"~/Akten/brief.pdf", "/home/anna", "/home/anna/Akten/brief.pdf"},
      {"~bert/brief.pdf", "/home/anna", "~bert/brief.pdf"},  // another user's home is not looked up
      {"Akten/~/brief.pdf", "/home/anna", "Akten/~/brief.pdf"},
      {"", "/home/anna", ""},
      {"~/brief.pdf", "", "~/brief.pdf"},  // no home: as given
  };
  for (const auto& c : cases) EXPECT_EQ(expand_home(c.path, c.home), c.want) << c.path;
  auto previous = set_environment(
      std::make_shared<MapEnvironment>(std::map<std::string, std::string>{{"HOME", "/home/bert"}}));
  EXPECT_EQ(expand_home("~/brief.pdf"), "/home/bert/brief.pdf");
  EXPECT_EQ(expand_home("brief.pdf"), "brief.pdf");
  set_environment(std::make_shared<MapEnvironment>());
  EXPECT_EQ(expand_home("~/brief.pdf"), "~/brief.pdf");
  set_environment(previous);
}

// Shared by the tests below, which expect "DE" at their start. A test that changes the default or
// sets a value for the thread has to undo it.
ContextVar<std::string> g_country("DE");

// The exception destroys the inner scope, which brings back "AT", the value before it, and not the
// default. At the end no thread value remains, which is more than a value that happens to equal
// the default.
TEST(ContextVar, ScopeRestoresOnEveryExit) {
  EXPECT_EQ(g_country.get(), "DE");
  {
    auto outer = g_country.set("AT");
    EXPECT_EQ(g_country.get(), "AT");
    try {
      auto inner = g_country.set("CH");
      EXPECT_EQ(g_country.get(), "CH");
      throw std::runtime_error("boom");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(g_country.get(), "AT");
    // The duty to restore passes to the new scope, which is destroyed at the end of the block.
    auto moved = std::move(outer);  // a moved-from scope restores nothing
  }
  EXPECT_EQ(g_country.get(), "DE");
  EXPECT_FALSE(g_country.has_thread_value());
}

// A new thread starts from the default and does not inherit the "FR" of the thread that made it.
// Its own "ES" does not reach back either.
TEST(ContextVar, ThreadsDoNotSeeEachOther) {
  auto scope = g_country.set("FR");
  std::string seen_in_thread;
  // Starts as true, so the false expected below can only come from the thread.
  bool thread_had_value = true;
  std::thread t([&] {
    seen_in_thread = g_country.get();
    thread_had_value = g_country.has_thread_value();
    auto own = g_country.set("ES");
  });
  t.join();
  EXPECT_EQ(seen_in_thread, "DE");
  EXPECT_FALSE(thread_had_value);
  EXPECT_EQ(g_country.get(), "FR");
}

// Each reading is made in a fresh thread, which has no value of its own and so shows the default.
// The loop ends on "DE", which restores the start value for the other tests.
TEST(ContextVar, DefaultIsProcessWide) {
  g_country.set_default("GB");
  std::string seen;
  std::thread t([&] { seen = g_country.get(); });
  // The join has to come before seen is read, or both threads would touch the string at once.
  t.join();
  EXPECT_EQ(seen, "GB");
  EXPECT_EQ(g_country.get_default(), "GB");
  // Back to a default the variable held before, and on to a new one.
  for (const std::string next : {"DE", "AT", "GB", "DE"}) {
    g_country.set_default(next);
    std::thread r([&] { seen = g_country.get(); });
    r.join();
    EXPECT_EQ(seen, next);
    EXPECT_EQ(g_country.get_default(), next);
  }
}

// reset_thread drops one variable's value and leaves "TR" in the other; reset_thread_context drops
// the values of all variables in this thread. That call also cleans up g_country here, since
// set_thread returns no scope that would.
TEST(ContextVar, ResetThreadDropsOverrides) {
  ContextVar<int> lang(0);
  lang.set_thread(5);
  g_country.set_thread("TR");
  EXPECT_EQ(lang.get(), 5);
  lang.reset_thread();
  EXPECT_EQ(lang.get(), 0);
  EXPECT_EQ(g_country.get(), "TR");
  reset_thread_context();  // a pooled thread starting a new request
  EXPECT_EQ(g_country.get(), "DE");
}

}  // namespace
}  // namespace kestravane::core

// The seeded generator's stream is a fixed contract: surrogates derived from
// it must never change. The expected values were computed independently
// (SHA-256 of the seed and an 8-byte big-endian counter).
#include "kestravane/core/random.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kestravane::core {
namespace {

TEST(SeededRandom, StreamIsSha256InCounterMode) {
  SeededRandom r("kestravane");
  EXPECT_EQ(r.token_hex(16), "debf3a230d3e98bdd955dd2f255e7b29");
}

TEST(SeededRandom, FirstOutputsAreFixedForever) {
  SeededRandom r("kestravane");
  EXPECT_EQ(r.next_u64(), 16050611519192209597ull);
  EXPECT_EQ(r.next_u64(), 15660666473810918185ull);
  SeededRandom d("kestravane");
  const std::vector<std::uint64_t> digits = {d.below(10), d.below(10), d.below(10), d.below(10)};
  EXPECT_EQ(digits, (std::vector<std::uint64_t>{7, 5, 2, 3}));
  SeededRandom u("kestravane");
  EXPECT_DOUBLE_EQ(u.uniform01(), 0.8701053939414528);
}

TEST(SeededRandom, BelowRejectsTheBiasedTail) {
  // For n = 2^63 + 1 every draw at or above n is rejected: the first three
  // words of the stream are, the fourth is returned as it is.
  SeededRandom r("kestravane");
  EXPECT_EQ(r.below((1ull << 63) + 1), 5425980610680556963ull);
}

TEST(SeededRandom, ReadsAcrossBlocksInOrder) {
  SeededRandom whole("seed");
  const std::string a = whole.bytes(100);
  SeededRandom parts("seed");
  std::string b;
  for (std::size_t n : {1, 30, 2, 33, 34}) b += parts.bytes(n);
  EXPECT_EQ(a, b);
  EXPECT_NE(SeededRandom("seed").bytes(32), SeededRandom("seee").bytes(32));
}

TEST(Random, RangesAndErrors) {
  SeededRandom r("ranges");
  for (int i = 0; i < 2000; ++i) {
    const auto v = r.randint(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
    const double u = r.uniform01();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
  EXPECT_EQ(r.randint(5, 5), 5);
  r.randint(INT64_MIN, INT64_MAX);  // full range: no overflow, no throw
  EXPECT_THROW(r.below(0), std::invalid_argument);
  EXPECT_THROW(r.randint(2, 1), std::invalid_argument);

  std::vector<int> items = {1, 2, 3, 4, 5, 6};
  r.shuffle(items);
  EXPECT_EQ(std::multiset<int>(items.begin(), items.end()), (std::multiset<int>{1, 2, 3, 4, 5, 6}));
}

TEST(SecureRandom, GivesDifferentBytes) {
  SecureRandom r;
  EXPECT_EQ(r.token_hex(32).size(), 64u);
  EXPECT_NE(r.bytes(16), r.bytes(16));
}

TEST(RandomSlot, ReplaceAndRestore) {
  auto previous = set_random(std::make_shared<SeededRandom>("kestravane"));
  EXPECT_EQ(random().next_u64(), 16050611519192209597ull);
  Random& held = random();
  auto mine = set_random(previous);
  // The replaced source stays alive even after the last outside owner is gone.
  mine.reset();
  EXPECT_EQ(held.next_u64(), 15660666473810918185ull);
  EXPECT_EQ(&random(), previous.get());
}

TEST(RandomSlot, SwapWhileOtherThreadsDraw) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 500; ++i) random().token_hex(4);
    });
  }
  auto original = set_random(nullptr);  // only reads the current source
  for (int i = 0; i < 50; ++i) set_random(std::make_shared<SecureRandom>());
  for (auto& t : threads) t.join();
  set_random(original);
}

}  // namespace
}  // namespace kestravane::core

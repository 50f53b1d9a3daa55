// Noise mode: Laplace noise, amount noise in the active country's format,
// post-code shifts. Randomness is scripted.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>

#include "kestravane/core/random.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/surrogate/noise_engine.h"

namespace ne = kestravane::engine::noise_engine;
using kestravane::core::Random;

namespace {

// Hands out the given 64-bit numbers, one per next_u64(), then zeros.
class ScriptedRandom final : public Random {
 public:
  explicit ScriptedRandom(std::deque<std::uint64_t> values) : values_(std::move(values)) {}
  void fill(unsigned char* out, std::size_t n) override {
    std::uint64_t v = 0;
    if (!values_.empty()) {
      v = values_.front();
      values_.pop_front();
    }
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(v >> (8 * (n - 1 - i)));
  }

 private:
  std::deque<std::uint64_t> values_;
};

struct InjectRandom {
  explicit InjectRandom(std::deque<std::uint64_t> v)
      : prev(kestravane::core::set_random(std::make_shared<ScriptedRandom>(std::move(v)))) {}
  ~InjectRandom() { kestravane::core::set_random(prev); }
  std::shared_ptr<Random> prev;
};

}  // namespace

TEST(Laplace, SignScaleAndTheZeroDraw) {
  {
    InjectRandom r({500000});  // c = 0
    EXPECT_EQ(ne::laplace_noise(10.0), 0.0);
  }
  {
    InjectRandom r({750000, 250000});  // c = +0.25, then -0.25
    const double up = ne::laplace_noise(10.0);
    const double down = ne::laplace_noise(10.0);
    EXPECT_NEAR(up, -10.0 * std::log(0.5), 1e-9);
    EXPECT_NEAR(down, -up, 1e-9);
  }
  {
    InjectRandom r({0});  // u = 0: ln(0) would be infinite
    const double n = ne::laplace_noise(10.0, 2.0);
    EXPECT_TRUE(std::isfinite(n));
    EXPECT_LT(n, 0.0);
  }
}

TEST(AmountNoise, SensitivityFloorAndFormat) {
  // c = +0.25 gives noise = sensitivity * ln 2.
  struct Case {
    const char* country;
    std::u32string value;
    std::uint64_t draw;
    std::u32string want;
  } cases[] = {
      {"DE", U"12,50 €", 750000, U"19,43 €"},                      // sensitivity 10
      {"DE", U"250.000,00 EUR", 750000, U"267.328,68 EUR"},        // sensitivity 25000
      {"DE", U"ca. 1.000,00 Euro", 500000, U"ca. 1.000,00 Euro"},  // the stop of "ca." is no amount
      {"DE", U"12,50 €", 0, U"0,00 €"},                            // never below zero
      {"GB", U"£1,200.50", 750000, U"£1,283.71"},                  // read and written the British way
      {"DE", U"ohne Betrag", 750000, U"ohne Betrag"},
      // Read and written as written, whatever the case's country.
      {"DE", U"$3,412.50", 750000, U"$3,649.04"},
      {"GB", U"3.412,50 €", 750000, U"3.649,04 €"},
      {"DE", U"CHF 1'200.50", 750000, U"CHF 1'283.71"},
      {"DE", U"500 €", 750000, U"535 €"},
      {"DE", U"999,00 €", 750000, U"1.068,25 €"},
  };
  for (const auto& c : cases) {
    kestravane::countries::UseCountry country(c.country);
    InjectRandom r({c.draw});
    EXPECT_EQ(ne::add_noise_to_amount(c.value), c.want) << c.country;
  }
}

TEST(PlzNoise, StaysWithinItsThousand) {
  // below(6) on the remaining shifts [1,-1,2,-2,3,-3]: the draw is the index.
  struct Case {
    std::u32string value;
    std::deque<std::uint64_t> draws;
    std::u32string want;
  } cases[] = {
      {U"10000 Berlin", {1, 0}, U"10001 Berlin"},  // -1 would leave the thousand: next shift +1
      {U"10999 Berlin", {0, 1}, U"10998 Berlin"},  // +1 and +2 blocked, then -1
      {U"50667 Köln", {4}, U"50670 Köln"},
      {U"123456 Köln", {0}, U"123456 Köln"},       // not a five-digit word
  };
  for (const auto& c : cases) {
    InjectRandom r(c.draws);
    EXPECT_EQ(ne::add_noise_to_plz(c.value), c.want);
  }
}

TEST(ApplyNoise, OnlyAmountsAndPlaces) {
  InjectRandom r({750000});
  EXPECT_TRUE(ne::apply_noise(U"5,00 €", "B").has_value());
  EXPECT_FALSE(ne::apply_noise(U"Anna Berg", "P").has_value());
  EXPECT_EQ(*ne::apply_noise(U"Berlin", "ORT"), U"Berlin");  // the mapping then uses a token
}

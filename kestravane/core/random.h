// Sources of randomness, injectable so that tests need no luck.
//
// Production code draws from random(): the operating system's secure source
// unless a test replaced it. SeededRandom is our own deterministic
// generator: the sequence of a seed text is fixed forever (SHA-256 in
// counter mode), so surrogates derived from it are repeatable across
// platforms and releases. Never use std::uniform_*_distribution where the
// output must be stable; use the mappings below.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::core {

class Random {
 public:
  virtual ~Random() = default;
  virtual void fill(unsigned char* out, std::size_t n) = 0;

  std::string bytes(std::size_t n);
  std::string token_hex(std::size_t nbytes);  // 2*nbytes lower-case hex digits
  std::uint64_t next_u64();
  // Uniform in [0, n) without modulo bias; n must be > 0.
  std::uint64_t below(std::uint64_t n);
  // Uniform in [a, b], both included (Python randint).
  std::int64_t randint(std::int64_t a, std::int64_t b);
  // Uniform in [0, 1) with 53 random bits.
  double uniform01();
  template <class T>
  const T& choice(const std::vector<T>& items) { return items[static_cast<std::size_t>(below(items.size()))]; }
  // Fisher-Yates, from the last element down.
  template <class T>
  void shuffle(std::vector<T>& items) {
    for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[static_cast<std::size_t>(below(i))]);
  }
};

// The operating system's secure source (OpenSSL RAND_bytes). Thread-safe.
class SecureRandom final : public Random {
 public:
  void fill(unsigned char* out, std::size_t n) override;
};

// Deterministic: block k is SHA-256(seed || k as 8 bytes big-endian).
// Not thread-safe; one instance per use.
class SeededRandom final : public Random {
 public:
  explicit SeededRandom(std::string_view seed);
  void fill(unsigned char* out, std::size_t n) override;

 private:
  std::string seed_;
  std::uint64_t counter_ = 0;
  unsigned char block_[32] = {};
  std::size_t used_ = 32;
};

// The process-wide source (SecureRandom unless replaced). Thread-safe.
Random& random();
// Replaces the process-wide source; returns the previous one. For tests.
std::shared_ptr<Random> set_random(std::shared_ptr<Random> source);

}  // namespace kestravane::core

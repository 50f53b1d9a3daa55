#include "kestravane/core/random.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <limits>
#include <stdexcept>

#include "kestravane/core/errors.h"
#include "kestravane/core/process_slot.h"

namespace kestravane::core {

std::string Random::bytes(std::size_t n) {
  std::string out(n, '\0');
  if (n) fill(reinterpret_cast<unsigned char*>(out.data()), n);
  return out;
}

std::string Random::token_hex(std::size_t nbytes) {
  static const char kHex[] = "0123456789abcdef";
  const std::string raw = bytes(nbytes);
  std::string out;
  out.reserve(2 * nbytes);
  for (unsigned char c : raw) {
    out += kHex[c >> 4];
    out += kHex[c & 0xf];
  }
  return out;
}

// The next 8 bytes of the stream read as a big-endian unsigned integer.
std::uint64_t Random::next_u64() {
  unsigned char b[8];
  fill(b, sizeof b);
  std::uint64_t v = 0;
  for (unsigned char c : b) v = (v << 8) | c;
  return v;
}

// The mapping from the stream to [0, n) is part of the stable output of a
// SeededRandom and must never change: draw x = next_u64(); accept it when
// x < limit, where limit = 2^64 - (2^64 mod n) is the largest multiple of n
// that fits; otherwise draw again. The result is x mod n. For n a power of
// two every draw is accepted. n == 0 throws std::invalid_argument.
std::uint64_t Random::below(std::uint64_t n) {
  if (n == 0) throw std::invalid_argument("Random::below: n must be positive");
  // 2^64 mod n computed in 64 bits: (2^64 - n) mod n == (-n) mod n.
  const std::uint64_t rem = (0 - n) % n;
  const std::uint64_t limit = 0 - rem;  // 2^64 - rem (0 stands for 2^64 when rem == 0)
  for (;;) {
    const std::uint64_t x = next_u64();
    if (rem == 0 || x < limit) return x % n;
  }
}

// a + below(b - a + 1); the full 64-bit range takes next_u64() as it is.
std::int64_t Random::randint(std::int64_t a, std::int64_t b) {
  if (a > b) throw std::invalid_argument("Random::randint: empty range");
  const std::uint64_t span = static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a) + 1;
  const std::uint64_t offset = span == 0 ? next_u64() : below(span);
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + offset);
}

// The top 53 bits of next_u64() divided by 2^53.
double Random::uniform01() { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53; }

void SecureRandom::fill(unsigned char* out, std::size_t n) {
  while (n > 0) {
    const int chunk = n > (1u << 30) ? (1 << 30) : static_cast<int>(n);
    if (RAND_bytes(out, chunk) != 1) throw CryptoError("the secure random source failed");
    out += chunk;
    n -= static_cast<std::size_t>(chunk);
  }
}

SeededRandom::SeededRandom(std::string_view seed) : seed_(seed) {}

void SeededRandom::fill(unsigned char* out, std::size_t n) {
  while (n > 0) {
    if (used_ == sizeof block_) {
      std::string input = seed_;
      for (int shift = 56; shift >= 0; shift -= 8) input += static_cast<char>((counter_ >> shift) & 0xff);
      unsigned int len = 0;
      if (EVP_Digest(input.data(), input.size(), block_, &len, EVP_sha256(), nullptr) != 1 || len != 32) {
        throw CryptoError("SHA-256 failed");
      }
      ++counter_;
      used_ = 0;
    }
    const std::size_t take = std::min(n, sizeof block_ - used_);
    std::memcpy(out, block_ + used_, take);
    used_ += take;
    out += take;
    n -= take;
  }
}

namespace {
ProcessSlot<Random>& random_slot() {
  // Never destroyed, so that code running during static destruction can
  // still draw.
  static auto* slot = new ProcessSlot<Random>(std::make_shared<SecureRandom>());
  return *slot;
}
}  // namespace

Random& random() { return random_slot().get(); }

std::shared_ptr<Random> set_random(std::shared_ptr<Random> source) { return random_slot().replace(std::move(source)); }

}  // namespace kestravane::core

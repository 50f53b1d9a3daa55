#include "kestravane/lexicon/word_lists.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "kestravane/core/data_files.h"

namespace kestravane::lexicon {

WordList load_list(std::string_view name) { return core::load_word_list(core::data_file("lexicon", name)); }

WordSet load_set(std::string_view name) {
  WordList list = load_list(name);
  return WordSet(list.begin(), list.end());
}

WordSet make_set(std::initializer_list<std::u32string_view> words) {
  WordSet out;
  for (auto w : words) out.emplace(w);
  return out;
}

namespace {
// The hash of a word for the index: two characters (eight bytes) a step,
// each step a rotation, an exclusive or and a multiplication, and one
// mixing at the end so that the filter's low bits and the tag's high bits
// both depend on every character. The words asked about are short, where
// a general-purpose byte hash spends most of its work on its call and its
// set-up and tail.
std::uint64_t word_hash(std::u32string_view w) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = w.size() * kMul;
  std::size_t i = 0;
  for (; i + 2 <= w.size(); i += 2) {
    std::uint64_t pair;  // w[i] in the low half, w[i + 1] in the high half (little-endian)
    std::memcpy(&pair, w.data() + i, sizeof pair);
    h = (std::rotl(h, 5) ^ pair) * kMul;
  }
  if (i < w.size()) h = (std::rotl(h, 5) ^ w[i]) * kMul;
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  return h ^ (h >> 29);
}
// The bit of a length in a first letter's lengths.
std::uint64_t length_bit(std::size_t length) { return std::uint64_t{1} << std::min<std::size_t>(length, 63); }

// An entry's length must fit its 16 bits in a slot (none of the lists comes
// near it); the tag is the hash's top 16 bits.
constexpr std::uint64_t kMaxIndexedLength = 0xFFFF;
}  // namespace

WordIndex::WordIndex(const WordSet& words) : size_(words.size()) {
  std::size_t capacity = 16;
  while (capacity < 2 * words.size()) capacity *= 2;
  slots_.assign(capacity, 0);
  mask_ = capacity - 1;
  std::size_t total = 0;
  for (const auto& w : words) total += w.size();
  block_.reserve(total);
  for (const auto& w : words) {
    if (w.empty()) {
      has_empty_ = true;
      continue;
    }
    if (w.size() > kMaxIndexedLength || block_.size() + w.size() > UINT32_MAX)
      throw std::length_error("WordIndex: entry too long");
    if (w.front() < shapes_.size()) shapes_[w.front()] |= length_bit(w.size());
    const std::uint64_t h = word_hash(w);
    bits_[(h >> 6) % kFilterWords] |= std::uint64_t{1} << (h & 63);
    std::uint64_t i = (h >> 16) & mask_;
    while (slots_[i] != 0) i = (i + 1) & mask_;
    slots_[i] = ((h >> 48) << 48) | (static_cast<std::uint64_t>(w.size()) << 32) | block_.size();
    block_ += w;
  }
}

bool WordIndex::contains(std::u32string_view word) const {
  if (word.empty()) return has_empty_;
  if (word.front() < shapes_.size() && !(shapes_[word.front()] & length_bit(word.size()))) return false;
  const std::uint64_t h = word_hash(word);
  if (!((bits_[(h >> 6) % kFilterWords] >> (h & 63)) & 1)) return false;
  if (word.size() > kMaxIndexedLength) return false;
  const std::uint64_t want = ((h >> 48) << 48) | (static_cast<std::uint64_t>(word.size()) << 32);
  for (std::uint64_t i = (h >> 16) & mask_;; i = (i + 1) & mask_) {
    const std::uint64_t slot = slots_[i];
    if (slot == 0) return false;
    if ((slot & ~std::uint64_t{UINT32_MAX}) == want &&
        std::u32string_view(block_).substr(slot & UINT32_MAX, word.size()) == word)
      return true;
  }
}

WordFilter::WordFilter(const WordSet& words) {
  for (const auto& w : words) {
    const std::size_t h = std::hash<std::u32string_view>()(w);
    bits_[(h >> 6) % kWords] |= std::uint64_t{1} << (h & 63);
  }
}

}  // namespace kestravane::lexicon

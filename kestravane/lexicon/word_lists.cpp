#include "kestravane/lexicon/word_lists.h"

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
std::uint64_t word_hash(std::u32string_view w) { return std::hash<std::u32string_view>()(w); }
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

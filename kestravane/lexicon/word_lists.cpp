#include "kestravane/lexicon/word_lists.h"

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

WordFilter::WordFilter(const WordSet& words) {
  for (const auto& w : words) {
    const std::size_t h = std::hash<std::u32string_view>()(w);
    bits_[(h >> 6) % kWords] |= std::uint64_t{1} << (h & 63);
  }
}

}  // namespace kestravane::lexicon

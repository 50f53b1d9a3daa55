#include "kestravane/engine/surrogate/surrogate_key_folds.h"

#include <algorithm>

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/fold.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

// Does the character case-fold to "s"? ASCII answers directly.
bool folds_to_s(char32_t c) {
  if (c < 0x80) return c == U's' || c == U'S';
  return core::casefold(std::u32string_view(&c, 1)) == U"s";
}

}  // namespace

SurrogateKeyFolds::SurrogateKeyFolds(const session::IndexedMap<Text, Text>& map) {
  // Room for the surrogates of a letter or two, so that the tables are not
  // grown step by step while a short text's values arrive.
  const std::size_t keys = std::max<std::size_t>(map.size(), 32);
  keys_.reserve(keys);
  pool_.reserve(keys * 16);
  by_norm_.reserve(keys);
  by_word_.reserve(2 * keys);
  for (const auto& [key, value] : map) added(key);
}

SurrogateKeyFolds::WordKeys SurrogateKeyFolds::word_keys(const Text& key, const Text& key_norm) {
  WordKeys out;
  if (std::all_of(key.begin(), key.end(), [](char32_t c) { return c < 0x80; })) {
    // The fold of ASCII is its lower case with white space collapsed: the
    // key's fold holds the folds of its words, one blank apart and in
    // order, and a word's fold without its last letter is the fold of the
    // word without it. So the words are read from the key's fold.
    auto add = [&](std::u32string_view n) {
      const std::size_t h = word_hash(n);
      if (std::find(out.begin(), out.end(), h) == out.end()) out.push_back(h);
    };
    core::for_each_word(key_norm, [&](std::size_t start, std::size_t end) {
      const std::u32string_view w = std::u32string_view(key_norm).substr(start, end - start);
      add(w);
      if (w.size() >= 4 && w.back() == U's') add(w.substr(0, w.size() - 1));
    });
    return out;
  }
  auto add = [&](std::u32string_view w) {
    const Text n = lexicon::norm(w);
    if (n.empty()) return;
    const std::size_t h = word_hash(n);
    if (std::find(out.begin(), out.end(), h) == out.end()) out.push_back(h);
  };
  core::for_each_word(key, [&](std::size_t start, std::size_t end) {
    const std::u32string_view w = std::u32string_view(key).substr(start, end - start);
    add(w);
    // A genitive: the word without its last "s" (see persons::genitive_base).
    if (w.size() >= 4 && folds_to_s(w.back())) add(w.substr(0, w.size() - 1));
  });
  return out;
}

void SurrogateKeyFolds::added(const Text& key) {
  // The map tells each of its keys once while it holds it.
  const std::uint64_t seq = keys_.size();
  keys_.emplace_back(pool_.size(), key.size());
  pool_ += key;
  Text norm = lexicon::norm(key);
  for (const std::size_t w : word_keys(key, norm)) by_word_[w].push_back(seq);
  by_norm_[std::move(norm)].push_back(seq);
}

void SurrogateKeyFolds::removed(const Text& key) {
  // Every fold of the key lists it; the key's number is the one there that
  // holds it.
  const Text key_norm = lexicon::norm(key);
  auto norm = by_norm_.find(key_norm);
  if (norm == by_norm_.end()) return;
  std::uint64_t seq = 0;
  bool found = false;
  for (const std::uint64_t s : norm->second)
    if (key_at(s) == key) {
      seq = s;
      found = true;
      break;
    }
  if (!found) return;
  auto erase_seq = [&](auto& m, auto it) {
    auto& v = it.value();
    auto pos = std::lower_bound(v.begin(), v.end(), seq);
    if (pos != v.end() && *pos == seq) v.erase(pos);
    if (v.empty()) m.unordered_erase(it);
  };
  erase_seq(by_norm_, norm);
  for (const std::size_t w : word_keys(key, key_norm))
    if (auto it = by_word_.find(w); it != by_word_.end()) erase_seq(by_word_, it);
  keys_[seq] = {0, 0};
}

std::optional<Text> SurrogateKeyFolds::first_with_norm(const Text& norm) const {
  auto it = by_norm_.find(norm);
  if (it == by_norm_.end()) return std::nullopt;
  return Text(key_at(it->second.front()));
}

std::vector<Text> SurrogateKeyFolds::with_word(const Text& word) const {
  std::vector<Text> out;
  auto it = by_word_.find(word_hash(word));
  if (it == by_word_.end()) return out;
  out.reserve(it->second.size());
  for (const std::uint64_t s : it->second) out.emplace_back(key_at(s));
  return out;
}

std::size_t SurrogateKeyFolds::word_hits(std::u32string_view word) const {
  auto it = by_word_.find(word_hash(word));
  return it == by_word_.end() ? 0 : it->second.size();
}

}  // namespace kestravane::engine

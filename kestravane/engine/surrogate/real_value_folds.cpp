#include "kestravane/engine/surrogate/real_value_folds.h"

#include <algorithm>
#include <unordered_set>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/leak_folds.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

std::uint64_t gram(const Text& s, std::size_t i) {
  return (static_cast<std::uint64_t>(s[i]) << 42) | (static_cast<std::uint64_t>(s[i + 1]) << 21) |
         static_cast<std::uint64_t>(s[i + 2]);
}

template <class Map, class Key>
void decrement(Map& m, const Key& key) {
  auto it = m.find(key);
  if (it == m.end()) return;
  if (--it.value() == 0) m.unordered_erase(it);
}

// Counts of a sorted (length, count) list.
void increment(std::vector<std::pair<std::size_t, std::size_t>>& lengths, std::size_t len) {
  auto it = std::lower_bound(lengths.begin(), lengths.end(), std::make_pair(len, std::size_t{0}));
  if (it != lengths.end() && it->first == len) ++it->second;
  else lengths.insert(it, {len, 1});
}

void decrement(std::vector<std::pair<std::size_t, std::size_t>>& lengths, std::size_t len) {
  auto it = std::lower_bound(lengths.begin(), lengths.end(), std::make_pair(len, std::size_t{0}));
  if (it == lengths.end() || it->first != len) return;
  if (--it->second == 0) lengths.erase(it);
}

void increment(RealValueFolds::Spellings& spellings, std::u32string_view spelt) {
  for (auto& [s, n] : spellings)
    if (s == spelt) {
      ++n;
      return;
    }
  spellings.emplace_back(Text(spelt), 1);
}

void decrement(RealValueFolds::Spellings& spellings, std::u32string_view spelt) {
  for (auto it = spellings.begin(); it != spellings.end(); ++it)
    if (it->first == spelt) {
      if (--it->second == 0) spellings.erase(it);
      return;
    }
}

// The folded forms of a value's words, without repeats (a value has few).
using FoldedWords = boost::container::small_vector<std::u32string_view, 4>;

// A value's words (split at white space), as spelt, without repeats, each
// with its case folding: views into the value and into its folding.
struct ValueWords {
  struct Word {
    std::u32string_view spelt;
    std::u32string_view folded;
  };
  boost::container::small_vector<Word, 4> words;
  boost::container::small_vector<Text, 4> folds;  // folds made word by word (see below)
};

ValueWords value_words(std::u32string_view real, std::u32string_view folded_real) {
  // Case folding maps character by character and keeps white space, so the
  // folded value's words are the value's words folded, one for one.
  FoldedWords folded;
  core::for_each_word(folded_real, [&](std::size_t a, std::size_t b) { folded.push_back(folded_real.substr(a, b - a)); });
  FoldedWords spelt;
  core::for_each_word(real, [&](std::size_t a, std::size_t b) { spelt.push_back(real.substr(a, b - a)); });
  ValueWords out;
  if (folded.size() != spelt.size()) {
    // Never with Unicode's case folding; kept so that the index cannot go
    // wrong if that ever changed.
    out.folds.reserve(spelt.size());
    folded.clear();
    for (const auto w : spelt) folded.push_back(out.folds.emplace_back(core::casefold(w)));
  }
  for (std::size_t i = 0; i < spelt.size(); ++i) {
    const bool seen = std::any_of(out.words.begin(), out.words.end(),
                                  [&](const ValueWords::Word& w) { return w.spelt == spelt[i]; });
    if (!seen) out.words.push_back({spelt[i], folded[i]});
  }
  return out;
}

// The entry of the folded word, made when absent.
template <class Words>
auto& word_entry(Words& words, std::u32string_view folded) {
  auto it = words.find(folded);
  if (it == words.end()) it = words.try_emplace(Text(folded)).first;
  return it.value();
}

}  // namespace

RealValueFolds::RealValueFolds(const session::IndexedMap<Text, Text>& real_to_fake) {
  entries_.reserve(std::min<std::size_t>(real_to_fake.size(), kDirectLimit + 1));
  for (const auto& [real, fake] : real_to_fake) added(real);
}

void RealValueFolds::index_grams(std::uint32_t id, const Text& folded) {
  if (folded.size() < 3) return;
  // Each distinct trigram lists the value once. Values are indexed in
  // ascending id, so a trigram met before in this value already ends its
  // list with this id: no sorted copy of the value's trigrams is needed.
  for (std::size_t i = 0; i + 3 <= folded.size(); ++i) {
    auto [at, fresh] = grams_.try_emplace(gram(folded, i), id);
    if (!fresh && at->second.last() != id) at.value().push_back(id);
  }
}

void RealValueFolds::index_value(std::uint32_t id, const Text& real, const Text& folded) {
  FoldedWords folded_words;
  for (const auto& [w, fw] : value_words(real, folded).words) {
    const bool first_spelling = std::find(folded_words.begin(), folded_words.end(), fw) == folded_words.end();
    Word& word = first_spelling ? word_entry(words_, fw) : words_.find(fw).value();
    increment(word.spellings, w);
    if (first_spelling) {
      ++word.values;
      folded_words.push_back(fw);
    }
  }
  if (!folded.empty()) {
    ++folded_count_[folded];
    increment(lengths_, folded.size());
    if (folded.size() >= 3) ++starts_[gram(folded, 0)];
    index_grams(id, folded);
  }
}

void RealValueFolds::build_tables() {
  // Room for twice the values held, so that the tables are not grown step
  // by step while the next values arrive.
  const std::size_t values = 2 * entries_.size();
  folded_count_.reserve(values);
  words_.reserve(2 * values);
  grams_.reserve(12 * values);
  starts_.reserve(values);
  for (std::size_t id = 0; id < entries_.size(); ++id)
    index_value(static_cast<std::uint32_t>(id), reals_[id], entries_[id].folded);
  reals_ = std::vector<Text>();
  tables_ = true;
}

void RealValueFolds::added(const Text& real) {
  // The map tells each of its keys once while it holds it.
  const auto id = static_cast<std::uint32_t>(entries_.size());
  ++live_count_;
  Entry e;
  e.folded = core::casefold(real);
  if (!leak_fold_is_casefold(real, e.folded)) ++leak_fold_differs_;
  if (tables_) {
    index_value(id, real, e.folded);
  } else {
    e.chars = session::char_classes(e.folded);
    reals_.push_back(real);
  }
  entries_.push_back(std::move(e));
  live_.push_back(true);
  if (!tables_ && entries_.size() > kDirectLimit) build_tables();
}

std::optional<std::uint32_t> RealValueFolds::live_id(const Text& folded) const {
  auto same = [&](std::uint32_t id) { return live_[id] && entries_[id].folded == folded; };
  std::optional<std::uint32_t> found;
  if (folded.size() >= 3) {
    // A value of three characters or more is listed under its first trigram.
    auto it = grams_.find(gram(folded, 0));
    if (it != grams_.end())
      it->second.any_of([&](std::uint32_t id) {
        if (!same(id)) return false;
        found = id;
        return true;
      });
    return found;
  }
  for (std::uint32_t id = 0; id < entries_.size(); ++id)
    if (same(id)) return id;
  return found;
}

void RealValueFolds::removed(const Text& real) {
  if (!tables_) {
    // The entry of this very value goes (the words of values of one
    // folding differ); the last takes its place.
    for (std::size_t i = 0; i < reals_.size(); ++i) {
      if (reals_[i] != real) continue;
      if (!leak_fold_is_casefold(real, entries_[i].folded)) --leak_fold_differs_;
      entries_[i] = std::move(entries_.back());
      entries_.pop_back();
      reals_[i] = std::move(reals_.back());
      reals_.pop_back();
      live_.pop_back();
      --live_count_;
      return;
    }
    return;
  }
  const Text folded = core::casefold(real);
  const auto live = live_id(folded);
  if (!live) return;
  const std::uint32_t id = *live;
  --live_count_;
  if (!leak_fold_is_casefold(real, folded)) --leak_fold_differs_;
  Entry& e = entries_[id];
  FoldedWords folded_words;
  const ValueWords words = value_words(real, e.folded);
  for (const auto& [w, fw] : words.words) {
    auto word = words_.find(fw);
    if (word == words_.end()) continue;
    decrement(word.value().spellings, w);
    if (std::find(folded_words.begin(), folded_words.end(), fw) == folded_words.end()) {
      // No value holds the word any more: none of its spellings either.
      if (--word.value().values == 0) words_.unordered_erase(word);
      folded_words.push_back(fw);
    }
  }
  if (!e.folded.empty()) {
    decrement(folded_count_, e.folded);
    decrement(lengths_, e.folded.size());
    if (e.folded.size() >= 3) decrement(starts_, gram(e.folded, 0));
  }
  e = Entry{};
  live_[id] = false;
  if (++dead_ > 1024 && dead_ > live_count_) compact();
}

// Drops the removed values from the trigram lists by indexing the live
// values afresh.
void RealValueFolds::compact() {
  std::vector<Entry> live;
  live.reserve(live_count_);
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (live_[i]) live.push_back(std::move(entries_[i]));
  entries_ = std::move(live);
  live_.assign(entries_.size(), true);
  grams_.clear();
  dead_ = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (!entries_[i].folded.empty()) index_grams(static_cast<std::uint32_t>(i), entries_[i].folded);
}

bool RealValueFolds::holds_real(const Text& folded) const {
  if (!tables_) {
    const std::uint64_t chars = session::char_classes(folded);
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
      return !e.folded.empty() && e.folded.size() <= folded.size() && (e.chars & ~chars) == 0 &&
             folded.find(e.folded) != Text::npos;
    });
  }
  if (lengths_.empty()) return false;
  // Every piece whose length some real value has, start by start: the
  // piece's hash grows with it, one character at a time. A piece of three
  // or more characters needs a real value that begins with its first
  // three, which most starts lack.
  const std::u32string_view text(folded);
  const bool short_values = lengths_.front().first < 3;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool long_pieces = i + 3 <= text.size() && starts_.find(gram(folded, i)) != starts_.end();
    if (!long_pieces && !short_values) continue;
    std::uint64_t h = 0;
    auto len = lengths_.begin();
    for (std::size_t n = 1; i + n <= text.size() && len != lengths_.end(); ++n) {
      if (n == 3 && !long_pieces) break;
      h = Hash::step(h, text[i + n - 1]);
      if (len->first != n) continue;
      ++len;
      if (folded_count_.find(text.substr(i, n), Hash::finish(h)) != folded_count_.end()) return true;
    }
  }
  return false;
}

bool RealValueFolds::inside_real(const Text& folded) const {
  if (folded.empty()) return false;
  if (!tables_) {
    const std::uint64_t chars = session::char_classes(folded);
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
      return e.folded.size() >= folded.size() && (chars & ~e.chars) == 0 && e.folded.find(folded) != Text::npos;
    });
  }
  if (folded.size() < 3) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (live_[i] && entries_[i].folded.find(folded) != Text::npos) return true;
    return false;
  }
  const Ids* rarest = nullptr;
  for (std::size_t i = 0; i + 3 <= folded.size(); ++i) {
    auto it = grams_.find(gram(folded, i));
    if (it == grams_.end()) return false;
    if (!rarest || it->second.size() < rarest->size()) rarest = &it->second;
  }
  return rarest->any_of([&](std::uint32_t id) { return live_[id] && entries_[id].folded.find(folded) != Text::npos; });
}

template <class F>
void RealValueFolds::each_direct_word(const Text& folded_word, F&& f) const {
  // Case folding maps character by character, so the folding of each word
  // of a value lies within the folding of the whole value: only the values
  // holding the folded word there are split into words.
  const std::uint64_t chars = session::char_classes(folded_word);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if ((chars & ~e.chars) != 0 || e.folded.find(folded_word) == Text::npos) continue;
    bool first = true;
    for (const auto& [w, fw] : value_words(reals_[i], entries_[i].folded).words) {
      if (fw != folded_word) continue;
      f(w, first);
      first = false;
    }
  }
}

std::size_t RealValueFolds::word_count(const Text& folded_word) const {
  if (!tables_) {
    std::size_t values = 0;
    each_direct_word(folded_word, [&](std::u32string_view, bool first) { values += first; });
    return values;
  }
  auto it = words_.find(folded_word);
  return it == words_.end() ? 0 : it->second.values;
}

const RealValueFolds::Spellings* RealValueFolds::spellings(const Text& folded_word) const {
  if (!tables_) {
    direct_spellings_.clear();
    each_direct_word(folded_word, [&](std::u32string_view spelt, bool) { increment(direct_spellings_, spelt); });
    return direct_spellings_.empty() ? nullptr : &direct_spellings_;
  }
  auto it = words_.find(folded_word);
  return it == words_.end() ? nullptr : &it->second.spellings;
}

}  // namespace kestravane::engine

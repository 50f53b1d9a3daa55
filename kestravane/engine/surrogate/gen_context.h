// GenContext: what the mapping function tells a surrogate generator about
// the place a value was found.
//
// `position` is the position hint of the change record (an offset into the
// working text of the pass that found the value, or into the call's input;
// -1 when unknown). It is used as it comes. `full_text` is the call's input
// before any replacement. `female_hint` is set when the detecting rule saw a
// woman, `single_word` when it found a lone name word.
//
// `full_text_starts`, when set, answers where texts start in full_text
// without searching it again: the owner of the context keeps it for as long
// as full_text stays as it is.
//
// A plain value type; each generation gets its own, so no sharing rules.
// TextStarts belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kestravane/core/unicode.h"

namespace kestravane::engine {

// Where texts start in one fixed text (which must outlive the object): each
// text is searched for once, on its first question.
class TextStarts {
 public:
  explicit TextStarts(std::u32string_view text) : text_(text) {}
  std::u32string_view text() const { return text_; }
  // The last start of `key` at or before `at`, as text().rfind(key, at).
  std::size_t last_at_or_before(const std::u32string& key, std::size_t at);

  // Of the keys of `map` (walked in its order, each pair's `first`), the
  // place in that order of the key that occurs last ending at or before
  // `end`: the one whose latest such start lies furthest on, the first in
  // the map's order among keys starting at one place. npos when no key
  // occurs so; empty keys never count. Each key is searched for once while
  // it keeps its place: the map may grow between questions (the new keys
  // are searched then) or change in any other way (the keys from the first
  // changed place on are searched again), so a question costs a comparison
  // per key and a binary search, where asking last_at_or_before of every key
  // would look each one up by its hash.
  template <class Map>
  std::size_t last_ending_key(const Map& map, std::size_t end) {
    std::size_t place = 0;
    for (const auto& pair : map) {
      if (place == keys_.size()) {
        learn(pair.first);
      } else if (!core::same_text(keys_[place], pair.first)) {
        forget_from(place);
        learn(pair.first);
      }
      ++place;
    }
    if (place < keys_.size()) forget_from(place);
    return last_ending(end);
  }

 private:
  // A whole occurrence of a key of last_ending_key: where it ends and
  // starts, and the key's place.
  struct Occurrence {
    std::size_t end;
    std::size_t start;
    std::size_t place;
  };
  // The key comes next in the order; its occurrences wait in new_ until the
  // next question.
  void learn(const std::u32string& key);
  // The keys from `place` on leave the order, with their occurrences.
  void forget_from(std::size_t place);
  std::size_t last_ending(std::size_t end);

  std::u32string_view text_;
  std::unordered_map<std::u32string, std::vector<std::size_t>> starts_;
  // For last_ending_key: the keys in their order, their occurrences by
  // ascending end, and for each leading run of those the one that starts
  // last (first place on a tie).
  std::vector<std::u32string> keys_;
  std::vector<Occurrence> by_end_;
  std::vector<Occurrence> new_;
  std::vector<Occurrence> best_;
};

struct GenContext {
  std::int64_t position = -1;
  std::u32string full_text;
  bool female_hint = false;
  bool single_word = false;
  TextStarts* full_text_starts = nullptr;
};

}  // namespace kestravane::engine

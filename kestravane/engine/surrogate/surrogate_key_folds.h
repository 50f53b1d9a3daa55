// SurrogateKeyFolds: the surrogates of a case (live or retired), indexed by
// their name folds, to find the surrogate a new real value would be taken
// for.
//
// Before a new real value gets a surrogate, the mapping looks for an older
// surrogate that equals it under name folding, or whose name core does, or
// whose first name does (Mapping::_folded_match_key); the first such
// surrogate in the map's order wins. Comparing the value with every
// surrogate would make each new value cost what the case holds. This index
// offers the few surrogates that can match:
//   - by the name fold of the whole surrogate (lexicon::norm), exactly;
//   - by the name fold of any one of its words, and of any such word without
//     a last "s" (a genitive). The folds of a name core are made of the
//     surrogate's words, whichever leading words the title rules strip off,
//     so every surrogate whose core could match is offered; the mapping then
//     runs its own comparison on those alone.
// Surrogates come back in the map's order.
//
// Words are listed by a hash of their fold, not by the fold itself (a
// string made per word): two folds of one hash would only offer a
// surrogate more, which the mapping's own comparison then turns down.
//
// Attached to the session's fake_to_real and retired maps (see
// session/indexed_map.h) and kept up to date on every change there.
//
// Thread-safety: none, as the session it belongs to.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/container/small_vector.hpp>
#include <tsl/ordered_map.h>

#include "kestravane/session/indexed_map.h"
#include "kestravane/session/text_hash.h"

namespace kestravane::engine {

class SurrogateKeyFolds : public session::KeyIndex<std::u32string> {
 public:
  using Text = std::u32string;

  explicit SurrogateKeyFolds(const session::IndexedMap<Text, Text>& map);

  void added(const Text& key) override;
  void removed(const Text& key) override;

  // The first surrogate whose name fold is `norm`.
  std::optional<Text> first_with_norm(const Text& norm) const;
  // The surrogates with a word folding to `word` (see the file comment), in
  // the map's order; any with a word of the same hash come along.
  std::vector<Text> with_word(const Text& word) const;
  // How many surrogates with_word would give.
  std::size_t word_hits(std::u32string_view word) const;

 private:
  // The hashes of the word folds a surrogate is listed under, without
  // repeats (a surrogate has few words).
  using WordKeys = boost::container::small_vector<std::size_t, 4>;
  static WordKeys word_keys(const Text& key, const Text& key_norm);  // key_norm = lexicon::norm(key)
  static std::size_t word_hash(std::u32string_view fold) { return session::TextHash{}(fold); }
  // The table hashes a word hash as it is: TextHash mixes its bits already.
  struct SameHash {
    std::size_t operator()(std::size_t h) const { return h; }
  };
  // A surrogate by its sequence number.
  std::u32string_view key_at(std::uint64_t seq) const {
    return std::u32string_view(pool_).substr(keys_[seq].first, keys_[seq].second);
  }

  // Sequence numbers of surrogates, ascending; most folds belong to one
  // surrogate, which is kept in place.
  using Seqs = boost::container::small_vector<std::uint64_t, 1>;

  // The surrogates by sequence number (map order), as spans (start, length)
  // of one buffer that holds their characters one after another; a removed
  // one's span is emptied (its characters stay).
  Text pool_;
  std::vector<std::pair<std::size_t, std::size_t>> keys_;
  // Flat tables (open addressing over one array of pairs): a surrogate adds
  // a few folds, and a node of its own for each would cost an allocation to
  // build and another to free. A removed fold is swapped out
  // (unordered_erase); their order carries no meaning.
  using FoldMap = tsl::ordered_map<Text, Seqs, session::TextHash, std::equal_to<>,
                                   std::allocator<std::pair<Text, Seqs>>, std::vector<std::pair<Text, Seqs>>>;
  FoldMap by_norm_;
  using HashMap = tsl::ordered_map<std::size_t, Seqs, SameHash, std::equal_to<>, std::allocator<std::pair<std::size_t, Seqs>>,
                                   std::vector<std::pair<std::size_t, Seqs>>>;
  HashMap by_word_;
};

}  // namespace kestravane::engine

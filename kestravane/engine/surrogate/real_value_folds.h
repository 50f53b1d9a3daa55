// RealValueFolds: the case's real values, case-folded, indexed for the
// collision test of new surrogates.
//
// A new surrogate must not equal, hold or lie inside a real value of the
// case, and for places and persons none of its words may be a word of one.
// Asking this of every real value for every candidate surrogate would make
// each new value cost what the whole case holds. The index answers the same
// questions from the candidate's side:
//   - holds_real:   some folded real value is a substring of the candidate
//                   (the candidate's substrings of the lengths present are
//                   looked up);
//   - inside_real:  the candidate is a substring of some folded real value
//                   (the real values sharing the candidate's rarest
//                   three-letter piece are searched);
//   - word counts:  how many real values hold a folded word, and for each
//                   of its spellings.
// Every real value counts under its full case folding (core::casefold), as
// a whole and word by word (words split at white space).
//
// A case of a few dozen values (a letter's) is answered by looking through
// its values: the tables below would cost more to fill than the look-ups
// they save. They are built once the case holds more values than that, and
// kept from then on.
//
// Attached to the session's real_to_fake map (see session/indexed_map.h)
// and kept up to date on every change there.
//
// Thread-safety: none, as the session it belongs to.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/container/small_vector.hpp>
#include <tsl/ordered_map.h>

#include "kestravane/session/indexed_map.h"
#include "kestravane/session/text_hash.h"

namespace kestravane::engine {

class RealValueFolds : public session::KeyIndex<std::u32string> {
 public:
  using Text = std::u32string;

  explicit RealValueFolds(const session::IndexedMap<Text, Text>& real_to_fake);

  void added(const Text& real) override;
  void removed(const Text& real) override;

  // `folded` is a case-folded candidate (not empty).
  bool holds_real(const Text& folded) const;
  bool inside_real(const Text& folded) const;

  // Real values holding the folded word.
  std::size_t word_count(const Text& folded_word) const;
  // Spellings of the folded word in real values, each with the number of
  // real values holding it (in no particular order); null when there are
  // none. Valid until the index is next changed or asked again.
  using Spellings = boost::container::small_vector<std::pair<Text, std::size_t>, 1>;
  const Spellings* spellings(const Text& folded_word) const;

  // Does the leak tripwire fold every value as case folding does
  // (leak_fold_is_casefold in rules/leak_folds.h)? Then a text that folds
  // so too and holds none of the values (holds_real) holds none of the
  // forms the tripwire looks for either.
  bool leak_folds_are_casefolds() const { return leak_fold_differs_ == 0; }

  // Values up to which the index looks through its values instead of
  // building its tables.
  static constexpr std::size_t kDirectLimit = 32;

 private:
  // A value's words are split again from the value when it is removed.
  struct Entry {
    Text folded;
    // session::char_classes(folded), kept without the tables: most values
    // are ruled out before a search by it.
    std::uint64_t chars = 0;
  };
  // The ids of the values holding one trigram. Most trigrams of a case
  // stand in one value only, so the first id is kept in place.
  class Ids {
   public:
    std::size_t size() const { return rest_.size() + 1; }
    std::uint32_t last() const { return rest_.empty() ? first_ : rest_.back(); }
    void push_back(std::uint32_t id) { rest_.push_back(id); }
    template <class F>
    bool any_of(F&& f) const {
      if (f(first_)) return true;
      for (const std::uint32_t id : rest_)
        if (f(id)) return true;
      return false;
    }
    explicit Ids(std::uint32_t first) : first_(first) {}

   private:
    std::uint32_t first_;
    std::vector<std::uint32_t> rest_;
  };
  void index_grams(std::uint32_t id, const Text& folded);
  // Lists the value (entry `id`) in the tables.
  void index_value(std::uint32_t id, const Text& real, const Text& folded);
  void build_tables();
  void compact();
  // Without the tables: calls `f(spelt, first)` for each word (as spelt, once
  // per value) of a value that folds to the folded word, `first` for the
  // first such word of each value.
  template <class F>
  void each_direct_word(const Text& folded_word, F&& f) const;

  // The tables below are flat (open addressing over one array of pairs):
  // a value adds a few dozen keys, and a node of its own for each would
  // cost an allocation to build and another to free. Their order carries
  // no meaning; a removed key is swapped out (unordered_erase).
  template <class K, class V, class H = std::hash<K>, class E = std::equal_to<K>>
  using FlatMap = tsl::ordered_map<K, V, H, E, std::allocator<std::pair<K, V>>, std::vector<std::pair<K, V>>>;
  // Looked up by views of a candidate, without a copy per piece; the hash
  // of pieces that start at one place comes one character at a time
  // (holds_real).
  using Hash = session::TextHash;
  // A trigram packs three characters into the low 63 bits: mixed, so that
  // the table's low bits depend on all three.
  struct GramHash {
    std::size_t operator()(std::uint64_t g) const {
      g ^= g >> 31;
      g *= 0x9E3779B97F4A7C15ull;
      return static_cast<std::size_t>(g ^ (g >> 29));
    }
  };

  // A live value whose folding is `folded`, or none. Values of one folding
  // are alike in every table here but the words, which are taken from the
  // value itself: any of them stands for a removed one.
  std::optional<std::uint32_t> live_id(const Text& folded) const;

  // Whether the tables below are built; until then the entries are the
  // live values only, each with its real value in reals_ (the words come
  // from there), and a removed value's entry is taken by the last.
  bool tables_ = false;
  std::vector<Text> reals_;
  mutable Spellings direct_spellings_;  // what spellings() gives without the tables

  std::vector<Entry> entries_;   // by id; with the tables, a removed value leaves an empty entry
  std::vector<bool> live_;
  std::size_t live_count_ = 0;
  // Values whose tripwire fold is not their case folding, counted by each
  // value's own text (values of one folding may differ here: "K" and the
  // Kelvin sign).
  std::size_t leak_fold_differs_ = 0;
  std::size_t dead_ = 0;
  FlatMap<Text, std::size_t, Hash, std::equal_to<>> folded_count_;  // folded real -> values
  std::vector<std::pair<std::size_t, std::size_t>> lengths_;        // folded length -> values, ascending
  FlatMap<std::uint64_t, std::size_t, GramHash> starts_;            // first trigram -> values (length >= 3)
  FlatMap<std::uint64_t, Ids, GramHash> grams_;  // trigram -> ids, ascending (may hold removed ids)
  // A folded word: how many real values hold it, and its spellings.
  struct Word {
    std::size_t values = 0;
    Spellings spellings;
  };
  FlatMap<Text, Word, Hash, std::equal_to<>> words_;
};

}  // namespace kestravane::engine

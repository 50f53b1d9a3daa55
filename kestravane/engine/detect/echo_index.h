// EchoIndex: which stored values of a case may stand in a text.
//
// The echo passes search every text for every value the case knows (its
// real values, its confirmed name parts) and replace them again. Searching
// the text once per value makes a call's cost grow with the case. This index
// narrows the search to the values that can match at all, so the passes run
// their own patterns for those few values only and keep their results.
//
// A value is found with its whole-word pattern (its words joined by white
// space, matched ignoring case unless the value is case-ambiguous, neither
// right after nor right before a letter or digit). Its runs of word
// characters then stand in the text as consecutive whole runs of word
// characters (what separates them in the value is no word character, in the
// text too), equal to its own but for letter case. A run ends at an
// underscore, as the pattern's guards do. The index keeps every
// value under its runs, folded, in order; each stretch of consecutive runs
// of a text, folded the same way, gives the values that can match there.
// The fold (full case folding, Turkish dotted and dotless i as plain i) is
// looser than the pattern's letter-case rule, so the index may offer a
// value that then does not match, never miss one that does. With
// `genitive`, the last run of a stretch may also stand for itself without
// a last "s" (the name-part echo allows a genitive "s").
//
// Values in a non-Latin script (their patterns have no word guards) and
// values without a word character are offered for every text.
//
// A run of a text is looked up in a table of the runs that keys begin
// with; it holds the values of one run in place and says whether a longer
// key begins there. Most runs of a text begin no key: a run of Latin-1
// letters folds letter by letter, so its first letter and its length rule
// it out before it is folded, in most texts for most runs. The tables are
// flat (one array of pairs): a value adds a key or two, and a node of its
// own for each would cost an allocation to build and another to free.
//
// A case of a few dozen values (a letter's) keeps the values' keys in one
// list, in order, and compares the runs of a text with them one by one: the
// tables would cost more to fill (an allocation or two per key) than the
// look-ups they save. They are built once the case holds more values than
// that, and kept from then on. Both ways give the same answer.
//
// The index is attached to the session's map or name-part list it covers
// (see session/indexed_map.h) and is kept up to date on every change there;
// it hands back the values in the container's order.
//
// Thread-safety: none, as the session it belongs to.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/container/small_vector.hpp>
#include <tsl/ordered_map.h>

#include "kestravane/session/indexed_map.h"
#include "kestravane/session/name_part_list.h"
#include "kestravane/session/text_hash.h"

namespace kestravane::engine {

class EchoIndex : public session::KeyIndex<std::u32string> {
 public:
  using Text = std::u32string;

  explicit EchoIndex(const session::IndexedMap<Text, Text>& map);
  explicit EchoIndex(const session::NamePartList& parts);

  void added(const Text& value) override;
  void removed(const Text& value) override;

  // The values that may be found in `text`, in the container's order.
  std::vector<Text> candidates(std::u32string_view text, bool genitive) const;

  // Values (with a key) up to which the index keeps them in its list
  // instead of building its tables.
  static constexpr std::size_t kDirectLimit = 32;

  // The fold the index compares runs of word characters under.
  static Text fold(std::u32string_view run);

 private:
  // Tables of folded runs, searched by views without a string made for
  // each; their order carries no meaning (a removed key is swapped out).
  template <class V>
  using RunMap = tsl::ordered_map<Text, V, session::TextHash, std::equal_to<>, std::allocator<std::pair<Text, V>>,
                                  std::vector<std::pair<Text, V>>>;
  // Sequence numbers of values, ascending; most keys belong to one value,
  // which is kept in place.
  using Seqs = boost::container::small_vector<std::uint64_t, 1>;
  // What a run begins: the values whose key is this one run, and how many
  // keys of several runs.
  struct Head {
    Seqs values;
    std::size_t longer = 0;
  };

  // A value of the list: its key is a span (start, length) of `keys_`.
  struct Listed {
    std::uint64_t seq;
    std::size_t key_start;
    std::size_t key_size;
    std::size_t runs;
  };

  void reserve(std::size_t values);
  // Files a value with a key of `runs` runs in the tables.
  void file(std::uint64_t seq, Text key, std::size_t runs);
  // Moves the listed values into the tables.
  void build_tables();
  std::u32string_view key_at(const Listed& l) const { return std::u32string_view(keys_).substr(l.key_start, l.key_size); }
  // Records the first character and length of a new head.
  void note_head(std::u32string_view head);
  // Can a head equal the fold of `run` (or, with `genitive`, of `run`
  // without its last character)? False only where none can. `long_fold`
  // tells that the run holds a character whose fold is not its Latin-1
  // lower case (above U+00FF, ß or µ): such a run is always looked up.
  bool may_be_head(std::u32string_view run, bool long_fold, bool genitive) const;
  // Drops the number of `value` from `seqs` (it is there at most once);
  // false when absent.
  template <class List>
  bool drop(List& seqs, const Text& value);

  // A value by its sequence number.
  std::u32string_view value_at(std::uint64_t seq) const {
    return std::u32string_view(pool_).substr(values_[seq].first, values_[seq].second);
  }

  // The values by sequence number (container order), as spans (start,
  // length) of one buffer that holds their characters one after another:
  // filing or dropping a value allocates and frees nothing of its own. A
  // removed value's span is emptied; its characters stay until the index
  // goes (values leave a case's maps rarely).
  Text pool_;
  std::vector<std::pair<std::size_t, std::size_t>> values_;
  // Until the tables are built: the values with a key, in order, and their
  // keys one after another (a removed value's key stays until the tables
  // are built).
  bool tables_ = false;
  std::vector<Listed> listed_;
  Text keys_;
  RunMap<Head> heads_;        // folded run -> what it begins
  RunMap<Seqs> longer_;       // folded runs of keys of several runs, joined -> values
  std::vector<std::pair<std::size_t, std::size_t>> run_counts_;  // runs per key (two or more) -> keys, ascending
  std::vector<std::uint64_t> always_;                            // offered for every text
  // For each first character below U+0100, a bit per length of the heads
  // that begin with it (bit 63 for 63 and more). A bit stays set when its
  // heads leave (it only costs look-ups).
  std::array<std::uint64_t, 256> head_shapes_{};
};

}  // namespace kestravane::engine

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
// right after nor right before a word character). Its runs of word
// characters then stand in the text as consecutive whole runs of word
// characters (what separates them in the value is no word character, in the
// text too), equal to its own but for letter case. The index keeps every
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
// Most runs of a text begin no key: a small counting filter over the runs
// that can begin one (keys of one run, first runs of longer keys) rules
// them out with one cheap hash, before any look-up.
//
// The index is attached to the session's map or name-part list it covers
// (see session/indexed_map.h) and is kept up to date on every change there;
// it hands back the values in the container's order.
//
// Thread-safety: none, as the session it belongs to.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <boost/container/small_vector.hpp>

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

  // The fold the index compares runs of word characters under.
  static Text fold(std::u32string_view run);

 private:
  // A text's runs are looked up as views, without a string made for each.
  template <class V>
  using RunMap = std::unordered_map<Text, V, session::TextHash, std::equal_to<>>;
  // Sequence numbers of values, ascending; most keys belong to one value,
  // which is kept in place.
  using Seqs = boost::container::small_vector<std::uint64_t, 1>;

  // Which runs may begin a key: a count per slot of a cheap hash. A slot
  // that is zero holds no such run; one that reaches the counter's limit
  // stays set for good (it only costs look-ups).
  class RunFilter {
   public:
    void add(std::u32string_view run);
    void remove(std::u32string_view run);
    bool may_hold(std::u32string_view run) const { return counts_[slot(run)] != 0; }

   private:
    static constexpr std::size_t kSlots = 4096;
    static std::size_t slot(std::u32string_view run);
    std::vector<std::uint16_t> counts_ = std::vector<std::uint16_t>(kSlots, 0);
  };

  std::uint64_t next_seq_ = 0;
  RunMap<std::uint64_t> seq_of_;     // every value -> its sequence number (container order)
  std::vector<const Text*> by_seq_;  // the value held by seq_of_; null once removed
  RunMap<Seqs> by_runs_;             // folded runs -> values
  std::map<std::size_t, std::size_t> run_counts_;  // runs per key -> keyed values
  RunMap<std::size_t> first_runs_;                 // first run of keys of several runs -> their number
  std::vector<std::uint64_t> always_;              // offered for every text
  RunFilter filter_;                               // keys of one run and first runs of longer keys
};

}  // namespace kestravane::engine

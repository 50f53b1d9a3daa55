// Indexes of the leak tripwire's rule (leak_rule.h) over a case's values,
// so that a short text (a candidate surrogate) can be tested against all of
// them at the cost of the text, not of the case.
//
// RealLeakFolds holds every real value (trimmed, two characters or more) in
// the form the tripwire compares it: a case-ambiguous value in its own
// letters and normalised (NFC, white space collapsed), any other value
// under the tripwire's fold (leak_fold). Each form is marked as found
// anywhere (values of four characters or more) or as a whole word only.
// NamePartFolds holds the confirmed name parts the tripwire looks for
// (trimmed, two characters or more, not case-ambiguous, Latin script),
// folded.
//
// Attached to the session's real_to_fake map and confirmed_name_parts list
// (see session/indexed_map.h) and kept up to date on every change there.
//
// Thread-safety: none, as the session they belong to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <tsl/ordered_map.h>

#include "kestravane/session/indexed_map.h"
#include "kestravane/session/name_part_list.h"
#include "kestravane/session/session.h"
#include "kestravane/session/text_hash.h"

namespace kestravane::engine {

// Strings of one comparison form, each counted by how many values give it
// and whether it must stand as a whole word.
//
// Up to kDirectLimit forms (a letter's values) are kept in a list, and a
// text is searched for each form in turn, after a test of the character
// classes (session::char_classes) that rules out most forms at once.
// Beyond that, tables take over, kept from then on: a text is searched at
// every start for forms of every length present. Most starts begin no
// form: a table of the forms' first two characters (the first one for
// forms of one character) rules them out with one look-up, and at the
// other starts the hash of a piece grows one character at a time with its
// length instead of a pass over each piece.
class FoldedForms {
 public:
  void add(std::u32string form, bool whole_word);
  void remove(const std::u32string& form, bool whole_word);
  // Does a form stand in `text` (anywhere, or as a whole word where the form
  // asks for it)?
  bool found_in(std::u32string_view text) const;
  // The forms that begin in `text` right after a non-word character (or at
  // its start), in no particular order, a form perhaps more than once.
  std::vector<std::u32string> at_word_starts(std::u32string_view text) const;
  bool empty() const { return tables_ ? forms_.empty() : listed_.empty(); }
  // Room for `forms` forms, so that the tables are not grown step by step
  // (nothing while they would be kept in the list).
  void reserve(std::size_t forms);

  static constexpr std::size_t kDirectLimit = 32;

 private:
  struct Count {
    std::size_t anywhere = 0;
    std::size_t whole_word = 0;
  };
  // The hashes of the pieces that begin at one place come one character
  // at a time.
  using PieceHash = session::TextHash;
  // A form's first two characters (or its one) packed into a number.
  struct StartHash {
    std::size_t operator()(std::uint64_t k) const {
      k ^= k >> 29;
      k *= 0x9E3779B97F4A7C15ull;
      return static_cast<std::size_t>(k ^ (k >> 32));
    }
  };
  static std::uint64_t start_key(std::u32string_view text, std::size_t i, std::size_t length) {
    return (static_cast<std::uint64_t>(text[i]) << 32) | (length >= 2 ? text[i + 1] : 0xFFFFFFFFu);
  }
  // Calls `found(start, length, count)` for each form in `text` at a start
  // `at_start` accepts, by start, shorter forms first, until it returns true.
  template <class AtStart, class Found>
  bool each_form(std::u32string_view text, AtStart&& at_start, Found&& found) const;
  void build_tables();

  // The forms while there are few, each with its count and character
  // classes; the tables below are empty until built.
  struct Listed {
    std::u32string form;
    Count count;
    std::uint64_t chars;
  };
  std::vector<Listed> listed_;
  bool tables_ = false;

  // Flat tables (open addressing over one array of pairs): a value adds a
  // form or two, and a node of its own for each would cost an allocation.
  // Their order carries no meaning; a removed key is swapped out.
  template <class K, class V, class H, class E = std::equal_to<K>>
  using FlatMap = tsl::ordered_map<K, V, H, E, std::allocator<std::pair<K, V>>, std::vector<std::pair<K, V>>>;
  FlatMap<std::u32string, Count, PieceHash, std::equal_to<>> forms_;
  FlatMap<std::uint64_t, std::size_t, StartHash> starts_;  // start key -> forms
  std::vector<std::pair<std::size_t, std::size_t>> lengths_;  // form length -> forms, ascending
};

class RealLeakFolds : public session::KeyIndex<std::u32string> {
 public:
  explicit RealLeakFolds(const session::IndexedMap<std::u32string, std::u32string>& real_to_fake);
  void added(const std::u32string& real) override;
  void removed(const std::u32string& real) override;

  // Would the tripwire find a real value in `text`?
  bool found_in(std::u32string_view text) const;
  // The same, with `folded` = leak_fold(text) made by the caller.
  bool found_in(std::u32string_view text, std::u32string_view folded) const;

 private:
  void apply(const std::u32string& real, bool add);
  FoldedForms exact_;       // case-ambiguous values, as given
  FoldedForms normalised_;  // case-ambiguous values, normalised
  FoldedForms folded_;      // all other values, folded
};

class NamePartFolds : public session::KeyIndex<std::u32string> {
 public:
  explicit NamePartFolds(const session::NamePartList& parts);
  void added(const std::u32string& part) override;
  void removed(const std::u32string& part) override;

  // The folded parts that begin somewhere in the folded text `folded`; the
  // caller runs the tripwire's own pattern for them.
  std::vector<std::u32string> starting_in(std::u32string_view folded) const;

 private:
  void apply(const std::u32string& part, bool add);
  FoldedForms parts_;
};

// Would the tripwire find a real value or a confirmed name part of the
// session in `text` standing alone? Released values and court seats count
// here too: a surrogate must not depend on either to pass. The surrogate
// collision test asks it of every candidate, so that no surrogate ever
// trips the tripwire.
bool trips_on(std::u32string_view text, const session::Session& session);
// The same, with `casefolded` = core::casefold(text) made by the caller: the
// tripwire's fold of most texts is their case folding, which then need not
// be made again.
bool trips_on(std::u32string_view text, std::u32string_view casefolded, const session::Session& session);
// Only the confirmed name parts of that test: would the tripwire find one
// in a text standing alone whose tripwire fold (leak_fold) is `folded`?
bool trips_on_name_part(std::u32string_view folded, const session::Session& session);

// Is the tripwire's fold of `text` (NFC, white space collapsed and trimmed,
// full case folding, dotless i made dotted) its case folding `casefolded`?
// It is for most texts: those below U+0300 with single blanks between their
// words, whose folding has no dotless i. A value and a text that both fold
// so meet under the tripwire's rule only where the value's case folding
// lies in the text's.
bool leak_fold_is_casefold(std::u32string_view text, std::u32string_view casefolded);

}  // namespace kestravane::engine

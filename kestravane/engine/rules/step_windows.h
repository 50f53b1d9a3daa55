// Start windows of a step's matches from a run of characters every match
// holds at a bounded distance from its start.
//
// Many steps have no literal to look for, or only short and common ones,
// yet every match holds a run of characters of a narrow kind not far from
// its start: an IBAN two digits after its two letters, a vehicle number
// seventeen letters and digits, an account number six digits after a label
// and the separators behind it, an e-mail address an "@" after the run of
// name characters in front of it. From the pattern text a RunAnchor is
// derived that says exactly that: every match holds `run` characters of
// `chars` starting `near`..`far` characters after the match's start, plus,
// when `gap` is set, any number of `gap` characters in between (the
// separators behind a label, the name in front of an "@"). In a text, such
// a run can only stand inside a maximal run of `chars`; the start of the
// match then lies at most `far` characters before the gap run in front of
// it and at least `near` characters before the anchor run. Those positions
// are the windows: the only places a match can start, so searching just
// them finds exactly the matches a search of the whole text finds.
//
// The analysis walks the pattern's syntax tree (core/pattern_tree.h, read
// from core::Regex::translated) and gives up (no anchor) on anything it
// does not follow. Character classes above U+007F are taken coarsely (a
// class with any such member admits them all, \d every character from
// U+0300 up), which can only widen the windows.
//
// Thread-safety: the table's anchors are built once (thread-safe static
// initialisation) and read-only afterwards; a Runs cache belongs to one
// call.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/core/regex_literals.h"
#include "kestravane/engine/rules/pipeline_spec.h"

namespace kestravane::engine {

// A set of characters: exact for ASCII; above U+007F none, the characters
// from U+0300 up (where every decimal digit but 0-9 lies), or all. The same
// description the literal analysis gives a match's first characters.
using AnchorChars = core::FirstChars;

struct RunAnchor {
  AnchorChars chars;
  std::size_t run = 1;  // at least this many characters of `chars` in a row
  std::size_t near = 0, far = 0;  // their start, counted from the match's start (gap run not counted)
  std::optional<AnchorChars> gap;  // characters that may stand in any number right before the run
};

// The most selective anchor every match of `re` holds, or none.
std::optional<RunAnchor> run_anchor(const core::Regex& re);

using Windows = std::vector<std::pair<std::size_t, std::size_t>>;

// The windows of `anchor` in `text` (ascending, merged), when they are few
// enough to beat a search of the whole text; false otherwise.
bool anchor_windows(const RunAnchor& anchor, std::u32string_view text, Windows& out);

// The short texts every match of a pattern begins with, read from the
// pattern: the first few characters of each (compared folded, as the
// literal analysis folds them), and what may stand right before a match
// (a leading look-behind of one character, a word boundary). A match can
// only start where the text begins with one of them and the character in
// front allows it, so those positions are its windows. Words from a list
// (titles, labels, given names) make such leads. Only leads whose matches
// start at word starts are kept (at the text's start, after a character
// that is no ASCII letter and no "_", or at a character above U+007F):
// elsewhere PCRE2's own search costs less than a look at every position.
class PrefixLead {
 public:
  // Whether a match may start at `p` by the lead.
  bool starts_at(std::u32string_view text, std::size_t p) const;

 private:
  friend std::optional<PrefixLead> prefix_lead(const core::Regex& re);
  friend std::string describe(const PrefixLead& lead);
  friend class StepAnchors;
  // The character in front of `p` lets a match start there.
  bool allowed_at(std::u32string_view text, std::size_t p) const;
  // The text at `p` begins with one of the prefixes.
  bool begins(std::u32string_view text, std::size_t p) const;
  static bool is_word_ascii(char32_t c);
  struct Tree {
    std::uint32_t children = 0;  // into edges_
    std::uint16_t count = 0;
    bool ends = false;  // a prefix ends here: any text may follow
  };
  struct Edge {
    std::uint8_t unit;
    std::uint32_t node;
  };
  std::array<std::int32_t, core::kLiteralOther + 1> first_{};  // node after the first unit; -1: none
  std::vector<Tree> nodes_;
  std::vector<Edge> edges_;
  std::optional<std::bitset<128>> not_after;  // ASCII characters no match follows
  bool boundary = false;                      // a match starts at a word boundary
};

// The lead of `re`, when its prefixes say more than its first character.
std::optional<PrefixLead> prefix_lead(const core::Regex& re);

// Readable form for diagnostics and tests: what may stand before a match,
// then every prefix, its folded units in hex.
std::string describe(const PrefixLead& lead);

// The positions of `text` where the lead lets a match start (ascending,
// merged), when they are few enough to beat a search of the whole text;
// false otherwise.
bool lead_windows(const PrefixLead& lead, std::u32string_view text, Windows& out);

// The first two characters of every match, with the case the pattern
// fixes: a match can only start where the text holds a character of
// `first` followed by one of `second`. Kept only for patterns whose
// matches begin with no small letter and no blank and go on with no small
// ASCII letter (a capital followed by a capital, a digit or a blank, say):
// in everyday prose such pairs are rare, where the caseless prefixes and
// PCRE2's own start-of-match knowledge see every capitalised word.
struct PairLead {
  AnchorChars first, second;
};

// The pair lead of `re`, or none.
std::optional<PairLead> pair_lead(const core::Regex& re);

// The positions of `text` where the pair lead lets a match start
// (ascending, merged), when they are few enough to beat a search of the
// whole text; false otherwise.
bool pair_windows(const PairLead& lead, std::u32string_view text, Windows& out);

// Whether searching the anchor's windows is expected to cost clearly less
// than a search of the whole text with PCRE2's own start-of-match
// knowledge (a rough model, measured on everyday letters).
bool anchor_pays(const RunAnchor& anchor, const core::Regex& re);
// The same for an anchor whose character set `readers` patterns of a table
// have anchors of: a call finds the runs of the set once for all of them
// and keeps them through the rewrites, so each bears a share of the scan.
bool anchor_pays(const RunAnchor& anchor, const core::Regex& re, std::size_t readers);

// Whether a character belongs to a set: a table for ASCII, a bound above.
class MemberTable {
 public:
  explicit MemberTable(const AnchorChars& chars);
  bool operator()(char32_t c) const { return c < 0x80 ? ascii_[c] : c >= high_; }

  // The ASCII members as at most kRanges ranges [first, last] (none when
  // they make more), for tests of several places at once.
  static constexpr std::size_t kRanges = 6;
  struct Range {
    char32_t first, last;
  };
  bool ranged() const { return ranged_; }
  const Range* ranges_begin() const { return ranges_.data(); }
  const Range* ranges_end() const { return ranges_.data() + range_count_; }
  char32_t high() const { return high_; }

 private:
  std::array<bool, 0x80> ascii_{};
  char32_t high_;  // characters from here up are members (none: never)
  std::array<Range, kRanges> ranges_{};
  std::size_t range_count_ = 0;
  bool ranged_ = false;
};

// An allocator whose vectors grow without zero-filling the new elements,
// for buffers sized to the most they may take and written right after.
template <class T>
struct NoFillAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = NoFillAllocator<U>;
  };
  NoFillAllocator() = default;
  template <class U>
  NoFillAllocator(const NoFillAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// The anchors of a step table, one per step whose pattern has one that
// pays.
class StepAnchors {
 public:
  // The runs of the anchors' characters and the word starts in the text
  // of one call, found when first needed. The runs are then moved along
  // through the rewrites of the text: those no rewrite came near are
  // shifted by the growth in front of them, and only the places of the
  // others and the written spans are looked at again, when a step next
  // asks. The word starts are found again after a rewrite (they are dense:
  // moving them costs more than finding them).
  class Runs {
   public:
    // Forgets everything found so far.
    void clear();
    // The text was rewritten: the spans `replaced` of the old text
    // (ascending, disjoint) now hold the spans `written` of the new one.
    void rewritten(const Windows& replaced, const Windows& written);

   private:
    friend class StepAnchors;
    using Span = std::pair<std::uint32_t, std::uint32_t>;
    // The maximal runs of one character set as of rewrite `version` (those
    // long enough for one of its anchors), and the places of that text
    // where they must be looked for again (`dirty`, ascending, disjoint):
    // outside them, `runs` are those of that text.
    struct Kept {
      bool found = false;
      std::uint32_t version = 0;
      std::vector<Span> runs;
      std::vector<Span> dirty;
    };
    // Moves `kept` through the rewrites since its version.
    void catch_up(Kept& kept);
    std::vector<Span> replaced_, written_;     // of every rewrite, one after the other
    std::vector<std::uint32_t> rewrite_ends_;  // per rewrite, its end in replaced_ and written_
    std::vector<Kept> sets_;                   // per character set
    bool word_starts_fresh_ = false;
    // Ascending. Gathered into room for every place of the text, which
    // needs no zero-filling.
    std::vector<std::uint32_t, NoFillAllocator<std::uint32_t>> word_starts_;
    std::vector<Span> scratch_, spare_;        // buffers reused by catch_up and the look-ups
  };

  explicit StepAnchors(const std::vector<PatternStep>& steps);
  const RunAnchor* anchor(std::size_t step) const {
    return anchor_of_[step] < 0 ? nullptr : &anchors_[static_cast<std::size_t>(anchor_of_[step])];
  }
  // The step's anchor windows in `text` (as anchor_windows), with the runs
  // kept in `runs`; false when the step has no anchor or its windows do not
  // pay in this text.
  bool windows(std::size_t step, Runs& runs, std::u32string_view text, Windows& out) const;
  // The lead of a step without an anchor, or null.
  const PrefixLead* lead(std::size_t step) const {
    return lead_of_[step] < 0 ? nullptr : &leads_[static_cast<std::size_t>(lead_of_[step])];
  }
  // The step's lead windows in `text` (as lead_windows), with the word
  // starts kept in `runs`; false when the step has no lead or its windows
  // do not pay in this text.
  bool lead_windows(std::size_t step, Runs& runs, std::u32string_view text, Windows& out) const;
  // The pair lead of a step, or null.
  const PairLead* pair(std::size_t step) const {
    return pair_of_[step] < 0 ? nullptr : &pairs_[static_cast<std::size_t>(pair_of_[step])];
  }
  // The step's pair windows in `text` (as pair_windows); false when the
  // step has no pair lead or its windows do not pay in this text.
  bool pair_windows(std::size_t step, std::u32string_view text, Windows& out) const;

 private:
  std::vector<RunAnchor> anchors_;
  std::vector<std::size_t> set_of_;  // per anchor, into sets_
  std::vector<AnchorChars> sets_;    // the distinct character sets of the anchors
  std::vector<MemberTable> members_;  // per set
  std::vector<std::size_t> min_run_;  // per set: the shortest run one of its anchors needs; shorter runs are not kept
  std::vector<int> anchor_of_;       // per step, into anchors_; -1: none
  std::vector<PrefixLead> leads_;
  std::vector<int> lead_of_;         // per step, into leads_; -1: none
  std::vector<PairLead> pairs_;
  std::vector<std::pair<MemberTable, MemberTable>> pair_members_;  // per pair lead, its two sets as tables
  std::vector<int> pair_of_;         // per step, into pairs_; -1: none
};

// Keyword gates: start windows for a few patterns the analyses above
// cannot place, read by a short test written for each. Their matches
// begin at a word the pattern spells caselessly, or hold a short key of
// narrow characters after an unbounded run of words, so PCRE2 tries a
// match at nearly every small letter (an "r", a "g", a "d") or at every
// capital, while the places the test accepts are few or none in an
// everyday letter:
//  - invoice_number (RECHNUNGSNR): an "r" with a digit one to three
//    characters on, behind an "e", "g", "n" or "-" when not right after
//    it; or the words "rechnung", "inv", "factur";
//  - city_postcode (GB_CITY_POSTCODE): the inward code of a British post
//    code (a digit, then two of its capitals), with the run of letters,
//    digits and blanks in front of it, where the city and outward code
//    stand;
//  - birth_date (GEBURTSDATUM): the starts of its keywords ("geb", "dob",
//    "born", "date", "nac", "fecha", an "n" before an "é"), or a star;
//  - rubrum_line (RUBRUM_LINE): the start of a line that holds a place
//    marker ("__KQ_ORT") or that a line beginning with a dash (after
//    blanks) follows; its matches begin at a line start, PCRE2 tries one
//    at every line;
//  - role_colon (ROLE_COLON_NAME): a colon, with the run of letters,
//    digits, blanks and ")" in front of it, where the role stands.
// Words are read in any case, with the letters beyond ASCII that caseless
// patterns take as ASCII ones (the Turkish dotted capital and dotless
// small i as "i"; "É" as "é"). A digit is any character of
// category Nd (\d of the patterns), read coarsely above U+007F: every
// character that is no letter.
enum class KeyGate : std::uint8_t { none, invoice_number, city_postcode, birth_date, rubrum_line, role_colon };

// The gate of a pattern of the tables, by its name; none for the others,
// and none when the pattern's text is not the one its gate was written for.
KeyGate key_gate(std::string_view pattern_name, const core::Regex& pattern);

// The windows where a match of the gate's pattern can start in `text`
// (ascending, merged; none at all when the test accepts no place); false
// when they are too many to beat a search of the whole text.
bool key_windows(KeyGate gate, std::u32string_view text, Windows& out);

// The anchors of PIPELINE_SORTED(), step indexes as there.
const StepAnchors& STEP_ANCHORS();

}  // namespace kestravane::engine

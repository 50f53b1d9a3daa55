// The prefilter of the step table: tells, before a step runs, whether its
// pattern can match the current text at all.
//
// When the table is built, every step's pattern is analysed for the
// literals its matches need (core::literal_need: label words, legal forms,
// separators, with "all of" and "any of"). That need is reduced to a few
// clauses, each "one of these literals", that every match satisfies (the
// most selective ones are kept), and all literals of the table go into one
// automaton. Per text, one pass of the automaton over the text records
// which literals occur (Facts); a step whose need is not met is skipped,
// which is exactly what running it would do, since it cannot match. When a
// step replaces values, the text around each replaced span is passed through
// the automaton again (update), so literals a marker or a handler's text
// brings in, alone or together with its neighbours, are recorded; literals
// the replacement removed stay recorded, which can only let a step run that
// finds nothing.
//
// A step whose matches can only begin with a few characters (a digit, say)
// and that has no such literals gets windows at the places of those
// characters instead.
//
// A step whose matches hold one of some literals near their start (a legal
// form within a few words of a company name's start) also gets windows:
// the start positions within that distance before each occurrence, the only
// places a match can start; the driver searches just those. The facts keep
// the places of these lead literals, moved along as steps rewrite the text,
// so no step scans the text for them again.
//
// Nothing here is written by hand per pattern: a pattern added to the table
// gets its need from its own text.
//
// Thread-safety: built once (thread-safe static initialisation), read-only
// afterwards; Facts belong to one call; the kept last scan is per thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/core/regex_literals.h"
#include "kestravane/engine/rules/pipeline_spec.h"

namespace kestravane::engine {

class StepPrefilter {
 public:
  // Which literals of the table a text holds, and where the literals that
  // lead a step's matches stand.
  class Facts {
   public:
    bool holds(std::size_t literal) const { return present_[literal] != 0; }

   private:
    friend class StepPrefilter;
    struct Occurrence {
      std::uint32_t start;
      std::uint32_t literal;
      auto operator<=>(const Occurrence&) const = default;
    };
    std::vector<std::uint8_t> present_;
    // Per state, what a visit may still find there: kUnwalked (the plain
    // literals it and its fail chain report may not be recorded yet), and
    // for each checked literal not recorded yet (each lead, always) one
    // character its check needs: kCapitalAt / kSmallAt shifted by 2(d - 1)
    // for distance d from the literal's end, up to kCaseReach (an ASCII
    // capital / small letter there), or kAnyText. A state with no bit set
    // has nothing more to report.
    std::vector<std::uint8_t> states_;
    static constexpr std::uint32_t kCaseReach = 3, kCaseMask = (1u << 2 * kCaseReach) - 1;
    static constexpr std::uint8_t kCapitalAt = 1, kSmallAt = 2, kAnyText = 0x40, kUnwalked = 0x80;
    std::vector<Occurrence> leads_;  // ascending by start
    // Per first-character set asked for: the positions of the text holding
    // one of its characters (ascending), moved along by every rewrite, and
    // the start windows made of them for the text as it stands (`current`
    // false: a rewrite came since).
    struct FirstPlaces {
      std::uint8_t set;
      bool current;
      std::vector<std::uint32_t> at;
      std::vector<std::pair<std::size_t, std::size_t>> windows;
    };
    std::vector<FirstPlaces> firsts_;
    std::vector<std::uint32_t> spare_;  // the buffer update moves places into
    // The last step whose first-character windows were asked for: a set
    // no later step uses is dropped at the next rewrite instead of being
    // moved along (asked for again, it is gathered afresh).
    std::size_t asked_ = 0;
  };

  explicit StepPrefilter(const std::vector<PatternStep>& steps);

  // The facts of `text`. The last scan on each thread is kept: the name
  // prescan and the step table read the same text one after the other, and
  // the second gets a copy of the first one's facts.
  Facts scan(std::u32string_view text) const;
  // After a step replaced the spans `replaced` of the old text (ascending)
  // by the spans `written` of the new `text` (one for one): records the
  // literals that occur around the written spans and moves the lead
  // occurrences the replacement left alone to their new places.
  void update(Facts& facts, std::u32string_view text,
              const std::vector<std::pair<std::size_t, std::size_t>>& replaced,
              const std::vector<std::pair<std::size_t, std::size_t>>& written) const;
  // False only when the step's pattern cannot match a text with these facts.
  bool may_match(std::size_t step, const Facts& facts) const;

  // Start windows of the step's matches in the text the facts describe
  // (ascending, merged), when the step has a lead and its windows cover less
  // than half of the text; false otherwise (search the whole text).
  bool windows(std::size_t step, const Facts& facts, std::size_t text_size,
               std::vector<std::pair<std::size_t, std::size_t>>& out) const;
  // Start windows from the characters the step's matches begin with (the
  // positions of `text` holding one of them, runs merged), when they are
  // few; nullptr otherwise. The places of those characters are kept in the
  // facts and moved along by update, so a set's windows after a rewrite
  // cost no new pass over the text.
  const std::vector<std::pair<std::size_t, std::size_t>>* first_windows(std::size_t step, Facts& facts,
                                                                        std::u32string_view text) const;

  // The clauses of a step: each a list of literals one of which every match
  // holds; none when nothing is known.
  std::vector<std::vector<core::RegexLiteral>> clauses(std::size_t step) const;
  std::size_t step_count_dbg() const { return step_clauses_.size(); }
  std::size_t literal_count() const { return literals_.size(); }
  const core::RegexLiteral& literal(std::size_t id) const { return literals_[id]; }

 private:
  using Range = std::pair<std::uint32_t, std::uint32_t>;  // [first, last) into a flat list
  void build_automaton();
  // The state after `state` reads `symbol`: a table look-up for the
  // shallow states, the trie edges and fail links below them.
  template <class Target>
  std::uint32_t step(const std::vector<Target>& dense, std::uint32_t state, std::uint32_t symbol) const {
    while (state >= dense_states_) {
      for (std::uint32_t child = links_[state].children, last = links_[state + 1].children; child < last; ++child)
        if (in_symbol_[child] == symbol) return child;
      state = links_[state].fail;
    }
    return dense[state * stride_ + symbol];
  }
  // Reads text[from, to) from the start state, recording what it finds.
  // From `settled` on, it stops as soon as no literal it is in the middle
  // of began before `settled` (the text from there on was read before).
  void run(Facts& facts, std::u32string_view text, std::size_t from, std::size_t to, std::size_t settled) const;
  template <class Target>
  void run_on(const std::vector<Target>& dense, Facts& facts, std::u32string_view text, std::size_t from,
              std::size_t to, std::size_t settled) const;
  std::uint32_t intern(const core::RegexLiteral& lit, std::map<core::RegexLiteral, std::uint32_t>& ids);
  bool occurs_at(std::uint32_t literal, std::u32string_view text, std::size_t end) const;
  void gather_firsts(std::size_t set, std::vector<std::uint32_t>& out, std::u32string_view text, std::size_t from,
                     std::size_t to) const;

  std::vector<Range> step_clauses_;     // per step, into clauses_
  std::vector<Range> clauses_;          // per clause, into clause_literals_
  std::vector<std::uint32_t> clause_literals_;
  std::vector<core::RegexLiteral> literals_;
  // Per literal, the characters whose case it fixes: (distance from the
  // literal's end, character), as ranges of cased_.
  std::vector<std::uint32_t> cased_first_;  // per literal, plus one end entry
  std::vector<std::pair<std::uint32_t, char32_t>> cased_;
  std::vector<std::vector<std::uint32_t>> lead_literals_;  // per step, ascending; empty: no lead
  std::vector<std::size_t> lead_distance_;                 // per step
  std::vector<std::uint8_t> is_lead_;                      // per literal: leads some step
  std::vector<core::FirstChars> first_sets_;               // the narrow first-character sets of the table
  std::vector<std::uint8_t> first_ascii_;  // per set, 128 entries: 1 where it admits the ASCII character
  std::vector<std::int16_t> first_set_;                    // per step, into first_sets_; -1: none
  std::vector<std::size_t> set_last_step_;                 // per set, the last step that uses it
  std::size_t longest_ = 0;
  // Automaton over folded units, states numbered breadth first. Reading a
  // text visits a few hundred states, mostly shallow ones; a full table of
  // transitions for all states (a megabyte for the step table) would make
  // nearly every step a cache miss. So only the shallow states
  // (dense_states_ of them) have full rows; a deeper state keeps its trie
  // edges (its children are consecutive states, each entered by one
  // symbol) and its fail link, and a symbol none of its children takes
  // moves down the fail chain, which ends in a shallow state. The states
  // both forms visit, and so the literals reported, are the same.
  std::uint8_t symbol_[core::kLiteralOther + 1] = {};
  // For ASCII characters: symbol_ of literal_fold, and above it
  // (<< 8) Facts::kCapitalAt or kSmallAt for a letter.
  std::uint16_t ascii_unit_[0x80] = {};
  std::size_t symbols_ = 1;
  std::size_t stride_ = 1;  // entries per dense row
  std::uint32_t dense_states_ = 1;
  std::vector<std::uint32_t> dense_;  // dense_states_ rows of stride_ entries
  std::vector<std::uint16_t> dense16_;  // the same in 16 bits when the states fit (dense_ is then empty)
  // How a scan moves on from a deeper state (read on every step through
  // it, so kept apart from the rest).
  struct Links {
    std::uint32_t children;  // its first child; the next state's entry ends the range
    std::uint32_t fail;
  };
  std::vector<Links> links_;  // per state, plus one end entry
  // What a state reports (read when a visit may record something).
  struct Node {
    // The literals it reports, from report_ids_[reports]: first `checked`
    // that fix some character's case or lead a step, ending there or down
    // its fail chain (each visit may check them), then the `plain` others
    // that end there (they occur wherever the state is reached: recorded at
    // the first visit, with those of the states down `plain_link`, the
    // nearest state of its fail chain where plain ones end; 0: none).
    std::uint32_t reports;
    std::uint32_t plain_link;
    std::uint16_t checked;
    std::uint8_t plain;
  };
  // Per depth d, the first state of that depth (states are numbered
  // breadth first); past the deepest, the number of states.
  std::vector<std::uint32_t> depth_begin_;
  std::vector<Node> nodes_;              // per state
  std::vector<std::uint8_t> in_symbol_;  // per state: the symbol its trie edge reads
  static constexpr std::uint32_t kLeadBit = 0x80000000u;  // in report_ids_: the literal leads a step
  std::vector<std::uint32_t> report_ids_;
  std::vector<std::uint8_t> initial_;  // per state: the facts' flags before a scan
  std::vector<std::uint8_t> literal_need_;  // per literal: a Facts::states_ bit its check needs
  std::uint8_t case_need(std::uint32_t literal) const;
  Facts scan_afresh(std::u32string_view text) const;
  std::uint64_t serial_;  // tells the tables apart in the kept last scan
};

// The prefilter of PIPELINE_SORTED(), step indexes as there.
const StepPrefilter& STEP_PREFILTER();

}  // namespace kestravane::engine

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
// afterwards; Facts belong to one call.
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
    std::vector<std::uint8_t> settled_;  // per state: every literal it reports is recorded, none leads
    std::vector<Occurrence> leads_;  // ascending by start
    // Start windows by first-character set, for the text as it stands;
    // every rewrite of the text drops them.
    std::vector<std::pair<std::uint8_t, std::vector<std::pair<std::size_t, std::size_t>>>> first_windows_;
  };

  explicit StepPrefilter(const std::vector<PatternStep>& steps);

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
  // few; nullptr otherwise. The windows are kept in the facts until the
  // text changes (update).
  const std::vector<std::pair<std::size_t, std::size_t>>* first_windows(std::size_t step, Facts& facts,
                                                                        std::u32string_view text) const;

  // The clauses of a step: each a list of literals one of which every match
  // holds; none when nothing is known.
  std::vector<std::vector<core::RegexLiteral>> clauses(std::size_t step) const;
  std::size_t literal_count() const { return literals_.size(); }

 private:
  using Range = std::pair<std::uint32_t, std::uint32_t>;  // [first, last) into a flat list
  void build_automaton();
  void run(Facts& facts, std::u32string_view text, std::size_t from, std::size_t to) const;
  template <class State>
  void run_on(const std::vector<State>& next, Facts& facts, std::u32string_view text, std::size_t from,
              std::size_t to) const;
  std::uint32_t intern(const core::RegexLiteral& lit, std::map<core::RegexLiteral, std::uint32_t>& ids);
  bool occurs_at(std::uint32_t literal, std::u32string_view text, std::size_t end) const;

  std::vector<Range> step_clauses_;     // per step, into clauses_
  std::vector<Range> clauses_;          // per clause, into clause_literals_
  std::vector<std::uint32_t> clause_literals_;
  std::vector<core::RegexLiteral> literals_;
  std::vector<std::vector<std::uint32_t>> lead_literals_;  // per step, ascending; empty: no lead
  std::vector<std::size_t> lead_distance_;                 // per step
  std::vector<std::uint8_t> is_lead_;                      // per literal: leads some step
  std::vector<core::FirstChars> first_sets_;               // the narrow first-character sets of the table
  std::vector<std::int16_t> first_set_;                    // per step, into first_sets_; -1: none
  std::size_t longest_ = 0;
  // Automaton over folded units: symbols, transitions (state * symbols +
  // symbol), fail links, the literals ending in each state and the next
  // state down the fail chain that ends literals.
  std::uint8_t symbol_[core::kLiteralOther + 1] = {};
  std::size_t symbols_ = 1;
  std::vector<std::uint32_t> next_;
  // The same transitions in 16 bits when the states fit (they do for the
  // step table): half the memory, so the table a scan jumps around in stays
  // in the core's own cache. next_ is then empty.
  std::vector<std::uint16_t> next16_;
  std::vector<std::uint32_t> fail_;
  std::vector<std::vector<std::uint32_t>> ends_;  // while building
  std::vector<std::uint32_t> end_first_;          // per state, into end_ids_
  std::vector<std::uint32_t> end_ids_;
  std::vector<std::uint32_t> out_link_;
  std::vector<std::uint32_t> report_;  // the first state down the fail chain (itself included) that ends literals
  std::vector<std::uint8_t> reports_lead_;  // per state: a literal it reports leads some step
};

// The prefilter of PIPELINE_SORTED(), step indexes as there.
const StepPrefilter& STEP_PREFILTER();

}  // namespace kestravane::engine

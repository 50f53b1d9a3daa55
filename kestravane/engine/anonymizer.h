// anonymize: the one entry point that turns a text into its pseudonymised
// form against a case's Session.
//
// One call runs a fixed sequence of passes over a working copy of the text:
// user rules first (custom abbreviations, released values), then what the
// case already knows (echo of known values and confirmed name parts,
// learned patterns), then the step table, then the clean-ups that need the
// complete picture. Every found value goes through the call's Mapping, which
// returns a placeholder marker that keeps the span out of reach of later
// passes; at the end the markers become the surrogates, the session's maps
// are finished and the result lists one change record per replaced value.
//
// Thread-safety: one call runs on the caller's thread under the context its
// options give (bound for the call's duration, see core/context.h); the
// session must not be used by another call at the same time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/context.h"
#include "kestravane/engine/surrogate/mapping.h"
#include "kestravane/session/change_record.h"
#include "kestravane/session/mode.h"
#include "kestravane/session/session.h"

namespace kestravane::engine {

// A user abbreviation rule, as a ready pattern (abbreviation, optional white
// space and the value); matched ignoring case.
struct CustomPatternRule {
  std::u32string pattern;
};

// A learned entry: by pattern or by value, under a category.
struct LearnedEntry {
  std::string id;
  std::string category;  // also LEARN_NAME, SUPPRESS_NAME, SUPPRESS_NAME_PHRASE, SUPPRESS_VALUE
  std::u32string value;
  std::u32string pattern;
};

// How the values of a learned category are replaced: by a surrogate of the
// same shape, by one fixed value, or by a numbered placeholder "[LABEL-n]".
// The stored names are "format_preserving", "fixed" and "placeholder";
// parse_strategy reads them (any other name as format_preserving).
enum class Strategy : std::uint8_t { format_preserving, fixed, placeholder };
Strategy parse_strategy(std::string_view name);

// A learned category: values of one kind the user taught by examples or by
// a pattern. Its values are recorded under the key DYN_<id>.
struct DynamicCategory {
  std::string id;
  std::string label;                        // display category; the key when empty
  std::vector<std::u32string> examples;
  std::u32string pattern;                   // used instead of the examples when set
  Strategy strategy = Strategy::format_preserving;
  std::u32string fixed_value;               // the fake of strategy fixed
};

struct AnonymizeOptions {
  session::Mode mode = session::Mode::fake;
  // The name the caller gave a mode that is none of the three (mode
  // `other`): the session records it as given.
  std::string other_mode_name;
  // The mode's name as the session records it.
  std::string mode_name() const {
    return mode == session::Mode::other ? other_mode_name : std::string(session::mode_name(mode));
  }
  std::optional<std::vector<std::string>> pattern_groups;
  std::optional<bool> use_lawyer_patterns;
  std::vector<CustomPatternRule> custom_patterns;
  std::vector<LearnedEntry> learned_patterns;
  std::vector<DynamicCategory> dynamic_categories;
  bool context_boost_enabled = true;
  bool flag_candidates = true;
  bool supersede_enabled = true;
  // Surrogate generator for fake mode; empty uses the engine's dispatcher.
  SurrogateGenerator generator;
  // The context the call runs under (core/context.h): the country, the
  // surrogate key, the vault. Unset, or for what it leaves empty, the call
  // takes the calling thread's (engine/learn/call_context.h). The language of the
  // text, the case's words (from learned_patterns) and the learned words
  // are worked out by the call.
  std::optional<core::CallContext> context;
  // With a session of the caller: whether the result carries a copy of it.
  // Off by default: the caller's session holds the same state, and the copy
  // would cost what the case holds on every call (a case of thousands of
  // pairs, a table anonymised cell by cell). A caller that wants a snapshot
  // of the session as it stood after this call turns it on.
  bool session_in_result = false;
};

// `session` is changed in place (and copied into the result only when
// `session_in_result` is on); when null a new session with the mode is
// created and returned in the result.
session::AnonymizeResult anonymize(std::u32string_view text, session::Session* session,
                                   const AnonymizeOptions& options = {});

// Reads a decision date of a court citation: d.m.yyyy / d.m.yy (optional
// blank or tab after the dots) or "d. Monat yyyy". The whole text must be
// the date; an impossible date gives nothing. {year, month, day}.
std::optional<std::array<int, 3>> read_citation_date(std::u32string_view text);

// The active pattern groups for the options (closed over GROUP_IMPLIES).
std::set<std::string> active_groups_for(const AnonymizeOptions& options);

}  // namespace kestravane::engine

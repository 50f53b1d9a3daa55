// Titled-name resolution: the word tests and span functions that the person
// and organisation handlers and the name prescan share.
//
// They decide where a titled match such as "Herr Dr. Müller" or "FRAU MEIER"
// really ends, which of its words are titles and which the name, whether the
// name stands in the German genitive ("Dr. Müllers Anwalt"), whether a word
// is a role word or evidence of a female person, how a run of name words
// after a role label is read ("Kläger: Müller, Hans") and how a name written
// surname first is bound to the surrogate of its natural order.
//
// Thread-safety: every function is pure over its arguments, the read-only
// word lists and the context-local active country and learned words, except
// _bind_after_role_words and _bind_surname_first, which call the mapping
// function of the given context and write into it (one call, one thread).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine {

// ---- small text helpers the name handlers share -----------------------------------
// One white-space separated token and its offset in the text it came from.
struct TokenAt {
  std::u32string text;
  std::size_t start = 0;
  std::size_t end() const { return start + text.size(); }
};
std::vector<TokenAt> tokens_at(std::u32string_view text);
// At most the `n` characters of `text` before `end`, cut after a white space
// so that no token is halved; it begins at end - result.size(). Handlers
// look at such windows rather than at the whole text, which keeps their
// cost independent of the text's length.
std::u32string_view text_before(std::u32string_view text, std::size_t end, std::size_t n = 200);
// At most the `n` characters of `text` from `start` on.
std::u32string_view text_after(std::u32string_view text, std::size_t start, std::size_t n = 200);
// The token without the eight title-name quote characters at either end.
std::u32string strip_quotes(std::u32string_view token);
// First character is an upper-case letter.
bool is_capitalised(std::u32string_view s);
// At least one cased character and no lower-case one.
bool is_all_caps(std::u32string_view s);
// A whole token of the generic abbreviation shape ("Ass.", "Mag.a", "B.").
bool is_abbreviation_shaped(std::u32string_view token);
// The lower-cased word is one of the 22 particles that may lead a surname.
bool is_particle_lead(std::u32string_view word);

// ---- word tests -------------------------------------------------------------------
bool _is_caps_name_token(std::u32string_view token);
// An all-caps token that cannot be a name (stop word, blocked surname, verb).
bool caps_token_blocked(std::u32string_view token);
bool _is_pure_role_word(std::u32string_view token);
bool _is_female_evidence_word(std::u32string_view token);
bool _has_salutation(std::u32string_view value);
// Female evidence among the last three tokens of the 60 characters before
// `start`; never when the value holds a salutation.
bool _female_context(std::u32string_view text, std::size_t start, std::u32string_view value);
bool _is_title_only_value(std::u32string_view value);
// The lower-case greeting and closing words (German and the languages
// mail from abroad brings in) that never stand in a name run.
bool is_greeting_word(std::u32string_view lower_word);

// ---- genitive -----------------------------------------------------------------------
bool _genitive_name_precedes(std::u32string_view head);
bool _genitive_name_context(std::u32string_view value, std::u32string_view after);

// ---- titled spans -------------------------------------------------------------------
// (trimmed text, dropped tail with the white space before each dropped
// token). `subject` and `start` place the titled text in its full text.
std::pair<std::u32string, std::u32string> resolve_titled_span(std::u32string_view titled, std::u32string_view subject,
                                                              std::size_t start);
std::pair<std::u32string, std::u32string> resolve_titled_span(std::u32string_view titled, const core::Match& m);
std::optional<std::u32string> bl69_unconfirmed_trailing_token(std::u32string_view titled);
// (quote characters found before a token, normalised value).
std::pair<std::u32string, std::u32string> normalize_titled_match(std::u32string_view titled);
// Where the value of a titled text stands in it: the text kept before the
// value (a leading quote, or the titles and the quote before an inner quoted
// name), the value the mapping records, and the text kept after it (tokens
// the normaliser dropped at the end). The value is the normalised value when
// it differs from the span it replaces only in case and spacing, else the
// span as written, so the recorded real value is always the text removed and
// no dropped word is lost. Absent when the normaliser keeps no token.
struct TitledPlacement {
  std::u32string before;
  std::u32string value;
  std::u32string after;
};
std::optional<TitledPlacement> place_titled_value(std::u32string_view titled);
// normalize_titled_match's value and place_titled_value's placement of one
// titled text, from one walk over its tokens (callers that need both).
struct TitledReading {
  std::u32string value;
  std::optional<TitledPlacement> place;
};
TitledReading read_titled_value(std::u32string_view titled);
bool is_caps_titled_match(std::u32string_view titled);
std::optional<std::u32string> caps_titled_head(std::u32string_view titled);
std::optional<std::u32string> titled_zweig0_head(std::u32string_view titled);
// The trade word after a firm's abbreviation as a firm's name writes it:
// with a capital, the rest in small letters ("MKS Service", "HBT Systeme").
// In small letters it is a common noun of running text ("the NFS service",
// "an SMP system"); abbreviation and word both in capitals are a heading or
// a literal ("FILE SYSTEM"); before a Roman numeral it names a product's
// release ("UNIX System V"). `suffix_start`..`suffix_end` place the word in
// `text`.
bool firma_stub_trade_word(std::u32string_view text, std::size_t suffix_start, std::size_t suffix_end);
bool firma_stub_suffix_claims_trailing_token(std::u32string_view text, std::u32string_view titled,
                                             std::size_t titled_end);
bool tr_title_fragment_tail(std::u32string_view titled);

// ---- role words inside a titled match ------------------------------------------------
std::optional<std::pair<std::u32string, std::u32string>> _titled_role_split(std::u32string_view titled);
std::u32string _bind_after_role_words(const std::pair<std::u32string, std::u32string>& split,
                                      std::u32string_view whole, const core::Match& m, const PatternStep& step,
                                      PipelineContext& ctx);

// ---- name runs after a role label -------------------------------------------------------
bool _run_token_ok(std::u32string_view token, bool allow_ambiguous = true);
struct NameRun {
  std::size_t end = 0;                 // offset within the scanned text
  std::u32string titles;               // leading titles, trimmed
  std::vector<std::u32string> surnames;
  std::vector<std::u32string> givens;
};
std::optional<NameRun> _scan_name_run(std::u32string_view rest, bool comma_form = true);

// ---- surname-first binding ---------------------------------------------------------------
std::u32string _bind_surname_first(std::u32string_view surface, std::u32string_view titles,
                                   const std::vector<std::u32string>& surnames,
                                   const std::vector<std::u32string>& givens, std::int64_t position,
                                   const PatternStep& step, PipelineContext& ctx, bool female = false,
                                   double confidence = 0.9);

}  // namespace kestravane::engine

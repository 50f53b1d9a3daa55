// Mapping: the one place where a found value becomes a surrogate.
//
// One Mapping object is built for every anonymisation call and works on
// that call's state: the case session (changed in place), the call's input
// after NFC normalisation, the marker map and counter, the change list and
// the reuse list. Every value any
// pass decides to replace goes through replace_or_reuse, which reuses what
// the session knows, takes back retired mappings, makes an older surrogate
// give way when a new real value equals it, and otherwise mints a surrogate
// in the session's mode ("fake", "token" or "noise"). It records the mapping
// both ways, counts it, confirms person name parts, raises a review flag for
// uncertain finds, writes the change record and returns the marker that the
// caller splices into the working text.
//
// Every retry loop is bounded: generators that keep producing unusable
// surrogates end in a token that is not in use yet.
//
// The questions about all values of the case (does a candidate surrogate
// meet a real value, which surrogate would a new value be taken for) are
// answered from indexes the session's maps keep (real_value_folds.h,
// surrogate_key_folds.h), so a new value costs what its text needs, not
// what the case holds.
//
// Thread-safety: none; one call at a time per session, and the object
// belongs to that call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kestravane/engine/surrogate/gen_context.h"
#include "kestravane/session/change_record.h"
#include "kestravane/session/markers.h"
#include "kestravane/session/mode.h"
#include "kestravane/session/session.h"

namespace kestravane::engine {

using Text = std::u32string;

// Retries of a generator before the mapping falls back to a token.
inline constexpr int MAX_SURROGATE_RETRIES = 50;
// Retries of a person surrogate during which it also shares no word with the
// surrogate of another person of several words; beyond them (a case whose
// persons have used up the name lists) two such surrogates may share one.
inline constexpr int STRICT_PERSON_RETRIES = 12;

// One reuse marker handed out; the call turns it into a reused change record.
struct ReuseEntry {
  Text real;
  std::string category;      // display category (or the key)
  std::string category_key;
  std::int64_t position = -1;
  Text marker;
  std::string reminted_reason;  // "" or "name_collision"
  std::string source;
};

struct ReplaceOptions {
  std::int64_t position = -1;
  double confidence = 1.0;
  std::optional<Text> fixed_fake;
  std::optional<std::string> display_category;
  std::string source = "regex";
  std::unordered_set<Text> unconfirmed_tokens;
  bool female = false;
  bool surname_only = false;
  bool silent = false;
  bool single_word = false;
};

// How a surrogate is generated in fake mode: category, value string,
// session (may be null), context (may be null). Defaults to the dispatcher
// `generate`; tests may give their own.
using SurrogateGenerator =
    std::function<Text(std::string_view category, std::u32string_view value, session::Session* session,
                       const GenContext* context)>;

class Mapping {
 public:
  Mapping(session::Session& session, std::u32string_view input, bool context_boost_enabled = true,
          bool supersede_enabled = true, SurrogateGenerator generator = {});

  // Maps a found value and returns the text to splice in for it (see the
  // file comment). An empty value (after trimming) comes back unchanged.
  Text replace_or_reuse(std::u32string_view real_value, std::string_view category,
                        const ReplaceOptions& options = {});
  Text replace_or_reuse(std::u32string_view real_value, std::string_view category, std::int64_t position) {
    ReplaceOptions o;
    o.position = position;
    return replace_or_reuse(real_value, category, o);
  }

  // Fake mode only: records a person's canonical name form with its
  // surrogate directly (no marker, change record, counter or flag) and
  // returns the surrogate; absent in other modes or when no usable
  // surrogate was found.
  std::optional<Text> mint_person_alias(std::u32string_view real, bool female = false);

  // Whether `candidate` may stand as the surrogate of `real` in `category`
  // by the rules every minted surrogate meets (not in use, no real value,
  // not in the input, nothing the tripwire or the restore would take for
  // another value): for a surrogate a pass builds itself.
  bool usable_surrogate(const Text& candidate, std::string_view category, std::u32string_view real) const {
    return !candidate.empty() && !is_bad(candidate, category, real);
  }

  // Does the candidate surrogate equal or overlap a real value of the case
  // or occur in the input (case-insensitive)?
  bool _collides_with_known_real(std::u32string_view candidate, std::string_view category,
                                 std::u32string_view own_real) const;
  // Is the candidate a person surrogate the case's way back could not give
  // back as its real value (a lone everyday-word surname in Turkish, a
  // surrogate of another real value in other letter case)?
  bool _unrestorable_person(std::u32string_view candidate, std::string_view category,
                            std::u32string_view own_real, bool strict = false) const;
  // The surrogate key of `mapping` (fake_to_real or retired) that the value
  // would be taken for, by name folding.
  std::optional<Text> _folded_match_key(const session::IndexedMap<Text, Text>& mapping, std::u32string_view value,
                                        std::string_view category = "") const;
  // The title split of one value, made on its first use: the supersede
  // look-up, coreference and the name register of a value all read it.
  class ValueTitles;
  // A new fake-mode surrogate for a value whose surrogate must change.
  Text _remint_fake(std::u32string_view real, std::string_view category, const GenContext& context);
  // Gives the real value behind `surrogate` a new surrogate.
  void _supersede_colliding_fake(std::u32string_view surrogate);
  // Fake mode: gives a new surrogate to every value of this call whose
  // surrogate holds a real value or name part that the call recorded only
  // after minting it (a surrogate date "30.10.2025" while the time "10.20"
  // stands further on): the leak tripwire would find that value in the
  // output. Run once the call has found all its values.
  void remint_surrogates_holding_reals();

  // ---- the call's state ----
  session::Session& session() { return session_; }
  const Text& input() const { return input_; }
  session::OrderedMap<Text, Text>& marker_map() { return marker_map_; }
  session::MarkerCounter& marker_counter() { return counter_; }
  std::vector<session::ChangeRecord>& changes() { return changes_; }
  std::vector<ReuseEntry>& reuse_entries() { return reuse_; }
  // The case's confirmed name parts: the session's own list, which only
  // this call's mapping extends while the call runs.
  const std::vector<Text>& name_parts() const { return session_.confirmed_name_parts.items(); }
  // The real value the session holds under a category marker of this call
  // (its surrogate until the call ends), if it still does.
  std::optional<Text> marker_real(const Text& marker) const;
  // Category marker of this call -> the real value recorded under it.
  const std::unordered_map<Text, Text>& marker_reals() const { return marker_reals_; }
  // The surrogate the dispatcher gave this call for a person-bound value
  // (MAIL, TEL, ORT, ORT_STREET, GEBDAT) found at `position`, when the
  // persona bindings it read are still as they were then: asking the
  // dispatcher again would give the same answer. Absent otherwise, and
  // always with a generator of the caller's own.
  std::optional<Text> generated_before(std::string_view category, std::u32string_view value,
                                       std::int64_t position) const;
  // The generator context of the call (its input, no person hints) for a
  // value at `position`; valid until the next use of the mapping.
  const GenContext& call_context(std::int64_t position) { return gen_context(position); }

 private:
  // The generator context for one surrogate. It holds the call's whole
  // input, so one object is filled once and reused (each use ends before
  // the next begins) instead of copying the input for every value.
  const GenContext& gen_context(std::int64_t position, bool female_hint = false, bool single_word = false);
  Text generate_with(std::string_view category, std::u32string_view value, session::Session* session,
                     const GenContext* context);
  bool is_bad(const Text& surrogate, std::string_view category, std::u32string_view own_real,
              bool strict = false) const;
  bool mail_holds_person_word(std::u32string_view folded_mail) const;
  // `candidate`, or the first of retry(1), retry(2), ... up to
  // MAX_SURROGATE_RETRIES that is not bad; absent when every one is.
  std::optional<Text> first_usable(Text candidate, std::string_view category, std::u32string_view own_real,
                                   const std::function<Text(int)>& retry) const;
  // A token of the category numbered above its counter and not in use as
  // a surrogate yet.
  Text fresh_token(std::string_view category) const;
  struct Coref {
    Text surrogate;
    Text key;
  };
  std::optional<Coref> coreference(std::u32string_view value, bool female, bool split_honorifics,
                                   ValueTitles& titles);
  std::optional<Text> folded_match_key(const session::IndexedMap<Text, Text>& mapping, std::u32string_view value,
                                       std::string_view category, ValueTitles& titles) const;
  void confirm_parts(std::u32string_view value, const std::unordered_set<Text>& unconfirmed);
  bool occurs_as_word(std::u32string_view folded_word) const;
  // What _folded_match_key compares of a surrogate key: its name fold, the
  // folded candidates of its title-less core, and the fold of the core's
  // first word (absent when too short or case-ambiguous). Worked out once
  // per call and key.
  struct KeyFolds {
    Text norm;
    std::vector<Text> core_targets;
    std::optional<Text> first_word;
  };
  const KeyFolds& key_folds(const Text& key) const;
  // The session's mode: read where it is used, since the owner may set the
  // session's mode after the mapping is made.
  session::Mode mode() const { return session::parse_mode(session_.mode); }

  session::Session& session_;
  Text input_;
  // The case folding of input_ and its maximal runs of word characters
  // (each with the hash of its text), made together on the first
  // whole-word test of the call; the runs are found by their hash through
  // a table of open addressing (run_slots_).
  struct WordRun {
    std::size_t hash;
    std::size_t start;
    std::size_t length;
  };
  void index_input_words() const;
  mutable Text folded_input_;
  mutable std::vector<WordRun> word_runs_;
  mutable std::vector<std::uint32_t> run_slots_;
  mutable bool input_words_ready_ = false;
  mutable std::unordered_map<Text, KeyFolds> key_folds_;
  GenContext gen_ctx_;
  std::unique_ptr<TextStarts> full_text_starts_;  // over gen_ctx_.full_text
  bool gen_ctx_ready_ = false;
  mutable std::string key_folds_country_;
  bool boost_enabled_;
  bool supersede_enabled_;
  SurrogateGenerator generator_;
  session::OrderedMap<Text, Text> marker_map_;
  session::MarkerCounter counter_;
  std::vector<session::ChangeRecord> changes_;
  std::vector<ReuseEntry> reuse_;
  std::unordered_map<Text, Text> marker_reals_;
  // What the persona-bound generators read of the session beyond the call's
  // fixed state: the persona bindings only grow during a call, and a binding
  // that changes in place comes with a new persona (the counter moves).
  struct PersonaStamp {
    std::size_t bindings = 0;
    std::int64_t counter = 0;
    std::int64_t space = 0;
    bool operator==(const PersonaStamp&) const = default;
  };
  PersonaStamp persona_stamp() const;
  struct Generated {
    std::string category;
    std::int64_t position;
    Text surrogate;
    PersonaStamp stamp;
  };
  std::unordered_map<Text, std::vector<Generated>> generated_;  // by value
};

// True when the value's canonical form is one of the user's learned names.
// "essen", "halle", ...: German place names that are also common words.
bool is_place_homograph(std::u32string_view lower_word);

bool _is_learned_name(std::u32string_view value);

}  // namespace kestravane::engine

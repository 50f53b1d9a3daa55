// Learned names: the words the user taught the detector for the whole
// installation.
//
// Five sets of canonical words (lexicon::canon: NFC, trimmed, case-folded,
// umlauts as ae/oe/ue, ß as ss) live in the vault record
// `__name_overrides__`: names no list knows, words that are never a name
// (non-names), title words stripped like "Dr.", quarantined non-names (too
// risky to apply, listed only) and the single words of released phrases
// (recorded so that they can be removed again; no rule reads them).
//
// The name predicates of the lexicon read the sets through the providers
// that install_learned_word_providers() installs. One anonymisation call
// may lay its case's own names and non-names over the stored sets: they
// travel in the call's context (core::CallContext::case_words), which is
// bound to the calling thread only, so two requests never see each other's
// case words; the call reads the combined sets once, at its start. The
// store is read from the vault of the bound context, else the active vault
// (store_access.h). With the environment
// variable KESTRAVANE_NO_OVERRIDES set to exactly "1" every reader treats
// the stored record as empty (the overlay still applies; learning still
// reads and writes).
//
// Records of schema version 1 quarantine their risky non-names when first
// read; that rewrite and the one-time move of an older plain-text file
// `name_overrides.toml` into the vault run under the learning lock.
//
// Learning needs an open, unlocked vault: without one a learning operation
// throws (see store_access.h) and nothing is kept; readers see nothing.
//
// Thread-safety: readers may run on any thread without a lock (the sets
// are immutable snapshots, replaced as a whole after each write); every
// learning operation is one step with respect to all other learning
// operations (learning_lock.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/context.h"
#include "kestravane/core/json.h"
#include "kestravane/lexicon/word_lists.h"

namespace kestravane::engine::learn {

using WordSetPtr = std::shared_ptr<const lexicon::WordSet>;

inline constexpr int NAME_OVERRIDES_SCHEMA_VERSION = 3;
inline constexpr const char* NAME_OVERRIDES_FILE = "name_overrides.toml";
inline constexpr const char* NO_OVERRIDES_ENV = "KESTRAVANE_NO_OVERRIDES";

// The canonical key of a word (lexicon::canon).
std::u32string canon(std::u32string_view word);
// The rule every learned word passes: its canonical form has at least two
// characters and holds no digit 0-9 and no "@" (such a word is structured
// personal data, not a name).
bool learnable_word(std::u32string_view word);
// A non-name too risky to apply permanently: a known first name or
// ambiguous surname, a surname-like ending (…mann, …huber, …), or a legal
// form ("gmbh", "ag", ...).
bool is_risky_permanent_non_name(std::u32string_view word);

// ---- case overlay --------------------------------------------------------------
// The case's words as a call context carries them: blank words dropped, the
// rest canonicalised; null when none is left.
std::shared_ptr<const core::CaseWords> case_words(const std::vector<std::u32string>& case_names,
                                                  const std::vector<std::u32string>& case_non_names);

// Binds a copy of the bound call context (or an empty one) with these case
// words (see case_words) until the scope ends; its learned words are then
// read afresh from the providers.
class CaseOverlayScope {
 public:
  CaseOverlayScope(const std::vector<std::u32string>& case_names, const std::vector<std::u32string>& case_non_names);

 private:
  core::CallScope scope_;
};
[[nodiscard]] inline CaseOverlayScope push_case_overlay(const std::vector<std::u32string>& case_names,
                                                        const std::vector<std::u32string>& case_non_names) {
  return CaseOverlayScope(case_names, case_non_names);
}

// ---- readers -------------------------------------------------------------------
// Stored names with the case names added and the case non-names removed.
WordSetPtr get_learned_names();
// Stored non-names with the case non-names added and the case names removed.
WordSetPtr get_learned_non_names();
WordSetPtr get_learned_titles();
WordSetPtr get_quarantined_non_names();
WordSetPtr get_learned_phrase_terms();
// {learned_names, learned_non_names, learned_titles, quarantined_non_names},
// each sorted, stored sets only (no overlay); all empty under the switch.
core::Json list_all();

// ---- learning ----------------------------------------------------------------------
struct Learned {
  bool stored = false;     // the word passed the word rule and was stored
  bool displaced = false;  // it was in the opposite list before
};
// Stores the word as a name (out of non-names and quarantine).
Learned learn_name_tracked(std::u32string_view word);
bool learn_name(std::u32string_view word);
// Stores the word as a non-name (out of names and quarantine).
Learned learn_non_name_tracked(std::u32string_view word);
bool learn_non_name(std::u32string_view word);
// False when refused or already a name, non-name or phrase term.
bool learn_phrase_term(std::u32string_view word);
bool learn_title(std::u32string_view word);
// False when the word was not in that list.
bool unlearn_non_name(std::u32string_view word);
bool unlearn_phrase_term(std::u32string_view word);
// Removes the word from all five sets; false when it was in none.
bool unlearn(std::u32string_view word);

struct ResetCounts {
  std::size_t names = 0, non_names = 0, titles = 0;
};
// Empties the store (writes only when something was stored); the counts before.
ResetCounts reset();

// Drops the cached sets (the next reader reads the record again).
void reload();
// Drops every process-wide state; run whenever a vault is published or withdrawn.
void reset_state();

// Installs the providers of the lexicon's learned-word predicates and the
// active-vault listener that runs reset_state(). Idempotent.
void install_learned_word_providers();

}  // namespace kestravane::engine::learn

// What the lexicon's predicates read from the layers above it.
//
// The word tests of the name lexicons depend on the active country and the
// active text language (values local to the calling request, read from
// their slots in this library: active_country_slot.h and lang.h) and on the
// user's learned names, non-names and titles, which the vault holds above
// this library. The learned-names layer installs its providers here at
// start-up; until it does, every learned set is empty. Tests may also
// override the country and language providers.
//
// Thread-safety: install_lexicon_context() is meant for start-up and tests;
// it swaps a shared snapshot under a mutex, so concurrent readers see either
// the old or the new providers, never a torn state. The providers
// themselves must be safe to call from any thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "kestravane/lexicon/word_lists.h"

namespace kestravane::lexicon {

struct LexiconContext {
  // Active country code (trimmed, upper case), e.g. "DE", "TR".
  std::function<std::string()> active_country;
  // Active text language key, e.g. "de", "en".
  std::function<std::string()> text_language;
  // Learned words in canonical form (see canon()); null means empty.
  std::function<std::shared_ptr<const WordSet>()> learned_names;
  std::function<std::shared_ptr<const WordSet>()> learned_non_names;
  std::function<std::shared_ptr<const WordSet>()> learned_titles;
};

// Installs the providers; members left empty keep their defaults.
void install_lexicon_context(LexiconContext ctx);
// Back to the defaults (tests).
void reset_lexicon_context();

std::string active_country();
std::string active_text_language();
bool learned_name(std::u32string_view word);      // canon(word) is a learned name
bool learned_non_name(std::u32string_view word);  // canon(word) is a learned non-name
bool learned_title(std::u32string_view word);     // canon(word) is a learned title
// False when learned_name is false for every word (no name learned): steps
// that only replace learned names can then be skipped.
bool any_learned_name();
// The learned-word sets the tests above read now (null when none is
// installed). A set is immutable: while one is held, the same pointer
// always means the same words, so a memo of word answers may be keyed by it.
std::shared_ptr<const WordSet> learned_names_set();
std::shared_ptr<const WordSet> learned_non_names_set();

// The canonical form of a learned word: NFC, trimmed, case-folded, with
// ä/ö/ü written ae/oe/ue and ß as ss (after folding ß is already "ss").
std::u32string canon(std::u32string_view word);

}  // namespace kestravane::lexicon

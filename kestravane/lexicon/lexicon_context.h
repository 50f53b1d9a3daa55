// What the lexicon's predicates read from the layers above it.
//
// The word tests of the name lexicons depend on the active country, the
// language of the text and the user's learned names, non-names and titles.
// Inside an engine call they read them from the call's context
// (core::bound_call(), see core/context.h): the country and language it
// gives, and its learned words when it gives them. Outside a call, or for a
// value the context leaves empty, the providers installed here answer: the
// learned-names layer installs its providers at start-up (until it does,
// every learned set is empty), and tests may install country and language
// providers; without one, the country is the thread's (active_country_slot.h)
// and the language "de".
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
std::shared_ptr<const WordSet> learned_titles_set();

// The canonical form of a learned word: NFC, trimmed, case-folded, with
// ä/ö/ü written ae/oe/ue and ß as ss (after folding ß is already "ss").
std::u32string canon(std::u32string_view word);

}  // namespace kestravane::lexicon

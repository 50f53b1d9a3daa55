// The leak tripwire's matching rule: when a value counts as standing in a
// text.
//
// A real value counts when it stands in the text, compared under
// leak_fold; values of two or three characters count as whole words only;
// case-ambiguous values (words that are also ordinary words) only in their
// own letters, as given or normalised. A confirmed name part counts as a
// whole word, folded, also with an ending (a genitive "s", or the Turkish
// case endings in a Turkish case).
//
// The tripwire (guard/tripwire.h) applies the rule to outgoing texts, where
// a value of letters of four characters or more counts as a whole word
// (with an ending) and a value with a digit anywhere; the surrogate
// collision test (leak_folds.h) applies the stricter form to every
// candidate surrogate (a value of four characters or more counts anywhere,
// also inside a longer word), so that no surrogate ever trips the tripwire.
//
// Thread-safety: pure functions; they read the context-local active country
// only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kestravane/session/session.h"

namespace kestravane::engine {

// Values shorter than this (after trimming) are checked as whole words;
// values shorter than 2 are not checked at all.
inline constexpr std::size_t _MIN_LEN = 4;
inline constexpr std::size_t _MIN_SHORT_LEN = 2;

// The tripwire's fold: name folding, then dotted and dotless i to plain i.
std::u32string leak_fold(std::u32string_view text);
// The tripwire's form of a case-ambiguous value and of the payload it is
// looked for in: NFC, white space collapsed, trimmed.
std::u32string leak_normalise(std::u32string_view text);

// Whether the Turkish endings apply: the session's country, else the
// active country, is TR.
bool leak_turkish_scope(const session::Session* session);

// The whole-word pattern of a literal with an optional ending pattern
// after it (case flags are the caller's). A letter or digit next to it
// makes it part of a longer word; an underscore does not: it separates the
// words of a file name, a handle or an identifier, as the echo of known
// values (session/value_patterns.h) reads it too. A literal shorter than
// _MIN_LEN, which the echo does not look for, is a word only where no
// underscore touches it either.
std::u32string leak_word_pattern(std::u32string_view literal, std::u32string_view ending = U"");
// The endings a name part may carry: "s?", or the Turkish folded endings.
std::u32string leak_part_ending(bool turkish);

}  // namespace kestravane::engine

// A spouse's or partner's word before a given name ("mein Mann Uwe", "my
// husband Tom", "mon mari Luc", "mi marido Pedro", "eşim Ayla").
//
// The person rows read a capitalised word before a given name as part of
// the name, so German's noun "Mann" gives "Mann Uwe". When a possessive
// stands before the word ("mein", "my", "mon", "mi", ...) or the word
// carries its own possessive ending (Turkish "eşim", "kocam"), it names
// the speaker's relation, and the given name alone is the person. "Mann",
// "Freund" and "Partner" are surnames too: without the possessive, and
// before a word that is no known given name, the value stays whole.
//
// Thread-safety: a pure function over its arguments and the lexicon's word
// tests; the word sets are immutable statics.
#pragma once

#include <optional>
#include <string_view>

#include "kestravane/engine/detect/person_spans/person_spans.h"

namespace kestravane::engine::person_spans {

// The given name inside the two-word `value` ("Mann Uwe") when its first
// word is a spouse's word and every place `text` writes the value follows a
// possessive, or the word holds the possessive itself.
std::optional<NameCore> given_name_after_spouse_word(std::u32string_view text, std::u32string_view value);

// True when the one word `value` is a spouse's word and every place `text`
// writes it follows a possessive ("mein Mann", "my husband"): a relation,
// no one's name, though "Mann" alone is also a surname.
bool spouse_word_after_possessive(std::u32string_view text, std::u32string_view value);

}  // namespace kestravane::engine::person_spans

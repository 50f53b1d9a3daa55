// A nickname in quotes between a given name and a surname ("Dolores «Loli»
// Fuentes", "Mathieu « Matou » Saint-Martin", "Jonatan \"Jony\" Sepúlveda").
//
// A pet form of a name is a nickname in any language. French, Spanish and
// English write their nouns in small letters, so a capitalised word in
// quotes right after a given name is a nickname there even where it is
// also a word ("Matou", the tomcat); German capitalises every noun, and an
// alias made of one ("Marvin „Ratte“ Hülsmann") stands as a value of its
// own. The surname after the nickname is a person's value the call found,
// a word that may be a name, a common surname or, outside German, a word
// written as a name (a capital, small letters, a hyphen between such parts:
// "Saint-Martin").
//
// Thread-safety: a pure function of its arguments and the lexicon's lists.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine::person_spans {

// True when `nick`, written in quotes after a found given name and before
// `surname`, belongs to one person's name with both (see above).
// `surname_found` is true when the call found the surname as a person's
// value.
bool nickname_in_name(std::u32string_view nick, std::u32string_view surname, bool surname_found);

// True when the word at [start, end) of `text` may be a short form of a
// given name the text names ("merci Val pour ces 6 ans" beside "Valérie"),
// although the language's list holds it as a word ("val"): written with a
// capital inside a sentence (after a letter, a comma or an opening
// bracket) in a language that writes its nouns in small letters (French,
// Spanish, English), letters only, no stop word, title, role word or
// month's short form, no digit or full stop right after it ("Mar 2021"),
// and nowhere in the text inside a handle or a file name ("@Caro").
bool capitalised_inside_sentence(std::u32string_view text, std::size_t start, std::size_t end);

// True when `text` writes `word` as a whole word inside a handle, a tag or
// a file name ("@Caro🦋", "#Caro", "caro_2024"): the passes over
// free-standing words leave such a place, so a short form taken elsewhere
// would stand there in clear.
bool written_in_handle(std::u32string_view text, std::u32string_view word);

}  // namespace kestravane::engine::person_spans

// A given name of another language that is an ordinary word of the text's
// language, where the text itself writes it so.
//
// The given-name lists hold Turkish given names that are words of the
// other languages: Spanish "Hacer" (to do) opens a checklist's item
// ("☐ Hacer fotos de los daños") and stands in a heading in small letters
// ("¿Qué hacer en caso de accidente?"). A text that writes the word in
// small letters as a word of its own uses it as the word, and where it
// writes it with a capital only at a line's or a sentence's start, the
// capital is the start's. Within a sentence ("Llamé a Hacer") it stays the
// person's. The test is asked of a one-word value only: beside a surname
// the value holds the full name.
//
// Thread-safety: a pure function over its arguments and the lexicon's word
// tests.
#pragma once

#include <string_view>

namespace kestravane::engine::person_spans {

// True when the one word `value` is a Turkish given name, the text's
// language is not Turkish, its dictionary holds the word in small letters,
// `text` writes it in small letters as a word of its own, and every place
// it writes `value` opens a line or a sentence.
bool foreign_given_name_as_word(std::u32string_view text, std::u32string_view value);

}  // namespace kestravane::engine::person_spans

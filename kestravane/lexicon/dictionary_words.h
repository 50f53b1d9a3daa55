// Ordinary words of German, English, French and Spanish, and common surnames.
//
// The weak person-name rules (a capitalised word before a verb, after a
// context word, any capitalised word once something was found, a first
// name found alone) must not take an ordinary word of the text's language
// for a name: "Daneben kommt ...", "Die Umlage ist nur bei ...", "Date of
// birth". The dictionaries are the Debian word lists, read at run time from
// one folder (KESTRAVANE_DICT_DIR, else /usr/share/dict): ngerman (package
// wngerman), american-english and british-english (wamerican, wbritish),
// french (wfrench) and spanish (wspanish). They are large and not ours to
// ship, so they are not copied into the program. A missing list is reported
// once on stderr and counts as empty: the weak rules then behave as they
// did without it (fail soft).
//
// The lists hold proper nouns too (Peter, Schmidt, Mike). A word is
// ordinary when
//   - its lower-case form is an entry and its capitalised form is not
//     ("nur", "daneben", "date", "hey": capitalised only at a sentence
//     start), or
//   - in German, its capitalised form is an entry (a noun: Gärtner,
//     Innenhof) and it is neither a known first name nor a common surname;
//   - in French and Spanish, whose lists write every entry in small letters
//     (proper nouns too), its lower-case form is an entry and it is not a
//     known first name.
// A common surname is never ordinary by this test: Koch, Bauer, Wolf and
// Vogel are nouns and names, and the caller decides by the grammar around
// them (an article before a noun) and by what the case already knows.
//
// The common surnames are a list of our own (data/common_surnames.txt).
//
// Thread-safety: every list is read once, on first use, under a once flag;
// afterwards the lists are immutable and any thread may read them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kestravane::lexicon {

// The folder the word lists are read from.
std::filesystem::path dictionary_dir();

// The dictionary language for the current text: English for a text
// detected as English; for any other Latin text the language of the active
// country (DE, AT, CH German; GB, IE, US English; FR French; ES Spanish);
// "" for a text in another script and for other countries (Turkey).
std::string dictionary_language();

// True when the word list of `lang` ("de", "en", "fr", "es") is present.
bool dictionary_available(std::string_view lang);
// The exact entry (compared after NFC) in the list of `lang`.
bool dictionary_has(std::string_view lang, std::u32string_view word);

// The rule above; false for an unknown language or a missing list.
bool is_ordinary_word(std::u32string_view word, std::string_view lang);
// In the common-surname list (as written, or with a capital first letter).
bool is_common_surname(std::u32string_view word);

}  // namespace kestravane::lexicon

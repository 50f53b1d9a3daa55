// Where a person's value starts and ends, and values of the person rows that
// name no one.
//
// The person rows read a run of capitalised words after a title, a label or
// beside a known name. Some of those words are not the name: a preposition
// before a lone given name ("Geburtsurkunde von Mathilde"), a kinship word
// before a given name ("Tatie Josiane", "Tante Hilde"), a title that
// Turkish writes outside the name ("Dr. M. Erdem"), a unit after the name
// ("Frau Kranzl vom Pflegedienst", "Andrés Gestoría"). `name_core` says which
// part of a value is the name; the rest stays as written.
//
// Other values hold no name at all: a team, a department or a hospital
// unit ("Democratic Services", "Satın Alma Ekibi", "Dahiliye"), an office
// or a role said instead of a name ("Kassierin", "Nöbetçi", "Mükellef"), a
// kinship word alone ("Mama"), a place named after a person or a saint
// ("Tanatorio San Antolín", "San Lázaro", "IES Antonio Machado"), a line of
// words joined by a preposition ("CARIDAD POR"), a product's short form
// ("MS Office"), or the conventional placeholder name of a language in a
// template or a help text ("Max Mustermann", "Jane Doe"). A surname in the
// German genitive before its noun is cut to the surname ("Frau Stöckls
// Aufgaben").
//
// Thread-safety: pure functions over their arguments and the word tests of
// the call's lexicon; the word sets and patterns are immutable statics.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace kestravane::engine::person_spans {

// The part of a person value that is the name, as offsets into `value`.
struct NameCore {
  std::size_t start = 0;
  std::size_t end = 0;
};

// The name inside `value` when words before or after it belong not to it
// (see above); nothing when the whole value is the name or no name is left.
// `turkish` is true for a Turkish case, where the titles stay outside.
std::optional<NameCore> name_core(std::u32string_view value, bool turkish);

// The given name of a two-word value whose first word is a short form of
// two to four capitals, no known surname, that labels a line, a product or a plan ("ETF Svenja", "PER
// Sandrine"): the given name is a known one, the word is no title, and the
// text writes the given name elsewhere without that word.
// A surname in capitals before a given name ("DURAND Sophie") stands
// before every place the text writes the given name, and is no label.
std::optional<NameCore> label_before_given_name(std::u32string_view text, std::u32string_view value);

// True when `word` names a firm's service, team or department: a unit's
// word ("Kundenservice", "Team") or a German compound ending in one
// ("Schadendienst", "Personalabteilung").
bool unit_word(std::u32string_view word);

// True when `value` names a team, a unit, an office or a role, or a kin by a
// kinship word alone, and no person.
bool names_no_one(std::u32string_view value);

// True when the one word `value` stands in `text` only before a unit's word,
// as a part of the unit's name ("Satın Alma Ekibi", "Leeds Branch"):
// no person's name there.
bool unit_name_word(std::u32string_view text, std::u32string_view value);

// True when every place `text` writes `value` follows a word that opens
// the name of a school, a church, a funeral home or a street ("IES Antonio
// Machado", "Lycée Jean Moulin"), or, in Spanish, the article's contraction
// "del"/"al" after a small word before a given name and a surname (a
// hospital or a school called by its namesake alone: "el oftalmólogo del
// Gregorio Marañón"): the place's name, no person.
bool institution_name(std::u32string_view text, std::u32string_view value);

// True when `value` is a conventional placeholder name ("Max Mustermann",
// "Erika Mustermann", "John Doe", "Jane Doe", "Joe Bloggs", "Jean Dupont",
// "Juan Pérez", "Fulano de Tal") and `text` presents itself as a template,
// a sample or a help text (text_shows_template: "Beispiel", "z. B.",
// "e.g.", "sample", "Platzhalter", "placeholder", "demo", "ejemplo",
// "exemple", "örnek", a template variable in braces, fields to fill in). A
// letter to a real person of that name has none of those cues.
bool placeholder_name(std::u32string_view text, std::u32string_view value);

// True when the one word `word` may be a given name the lists do not know:
// capitalised, letters only (a hyphen between two capitalised parts), and
// no title, role, stop word, unit, kinship or ordinary word of the text's
// language ("Engracia"; not "Familie", "Bei", "Office"). Right before the
// surname of a person the text names, a French or Spanish word of six or
// more letters that the language's list holds in small letters counts
// ("Clémence Besnard"): those lists hold given names as words.
bool may_be_given_name(std::u32string_view word, bool before_known_surname);

// True when `text` writes `word` joined by "et", "y", "und", "and", "&"
// (or "or" in the languages) to a known given name ("Clémence et Antoine").
bool joined_to_given_name(std::u32string_view text, std::u32string_view word);

// The same question for many words of one text: the places where a word
// would have to end (before " et Antoine") or begin (after "Antoine et ")
// are read once, so each word costs a look at those few places instead of
// a search of the whole text. The text must outlive the object.
class GivenNameJoins {
 public:
  explicit GivenNameJoins(std::u32string_view text);
  bool joined(std::u32string_view word) const;

 private:
  std::u32string_view text_;
  std::vector<std::size_t> ends_;    // a blank, a link word and a known given name follow
  std::vector<std::size_t> starts_;  // a known given name, a link word and a blank precede
};

// True when `word` is a short form of the given name `given`: its first
// three or more letters, two or more letters shorter, accents and case aside
// ("Asun" of "Asunción", "Cris" of "CRISTINA").
bool short_form_of(std::u32string_view word, std::u32string_view given);

// True when `word` is a verb that introduces a name after it at the start
// of a sentence ("Soy Tamara", "Pone LEO C."): no part of the name.
bool name_introducing_verb(std::u32string_view word);

}  // namespace kestravane::engine::person_spans

// Teaching material: lessons, lesson notes, worksheets, reading lists and
// course texts. They name public persons (authors on a reading list, the
// figures of a history lesson, the scientists of a lab sheet) and dates of
// history ("14 juillet 1789", "29 Mayıs 1453"); none of them is a party's
// data, so they stay as written.
//
// A text counts as teaching material when a cue word of those genres stands
// in it ("lesson", "worksheet", "reading list", "Arbeitsblatt", "Lektüre",
// "cours d'histoire", "liste de lectures", "actividades", "konu özeti",
// "etkinlik", ...) and nothing marks it as a letter or a form about a
// private person: no salutation or closing line ("Dear", "Sehr geehrte",
// "Madame, Monsieur", "Estimada", "Sayın", "Kind regards", ...), no filled
// person field ("Name: Tom Baker", "Élève : ...", "Adı Soyadı: ..."), no
// form label of a birth ("date of birth", "Geburtsdatum", "date de
// naissance", "fecha de nacimiento", "doğum tarihi").
//
// In such a text these stay:
//  - a person of the list of widely known public persons and authors
//    (lexicon/data/public_persons.txt), as written there;
//  - on a line that holds a year of history (see below), a name of two to
//    five capitalised words that begins with a known given name ("Thomas
//    Kent ... 1916"); in a history text (two or more years of history, no
//    full date after them) such a name anywhere, except as a field's value
//    after a label and colon;
//  - a ruler named by a given name and a regnal number, in either order
//    ("Louis XVI", Turkish "II. Mehmed", "XI. Konstantinos Paleologos");
//  - on a reading list, the author that opens an entry and the title after
//    it ("Willy Russell – Blood Brothers (1983)", "Amin Maalouf, Les
//    Échelles du Levant"), and an author named in brackets after a title
//    ("Ozymandias (Shelley)");
//  - a date whose year is one of history ("23 April 1916", "12 de octubre
//    de 1492"), and in a history text a day and month without a year ("27
//    avril", "22 Nisan"); never a date after a label of a birth ("geb.",
//    "born", "né le", "nacido el", "doğum").
// A year of history is `history_until` or earlier: older than a lifetime,
// so no pupil, parent or teacher a school's papers name holds it, and a
// birth is excluded by its label anyway.
//
// Thread-safety: pure functions over their arguments; the list and the
// compiled patterns are immutable statics.
#pragma once

#include <string_view>
#include <vector>

#include "kestravane/engine/detect/public_text/public_references.h"

namespace kestravane::engine {

// True when `text` is teaching material as described above (a cue word of
// the genre, no letter, no filled person field, no birth form label).
bool text_is_teaching_material(std::u32string_view text);

// The persons, titles and dates that stay in teaching material, in text
// order without overlaps. Whether `text` is teaching material is the
// caller's decision (text_is_teaching_material over the text as written;
// `text` may hold the markers of earlier passes). `forms` hold a
// person's name as written (so its repeats stay too); titles and dates
// come without forms.
std::vector<HistoricalFigure> teaching_text_figures(std::u32string_view text, int history_until);

}  // namespace kestravane::engine

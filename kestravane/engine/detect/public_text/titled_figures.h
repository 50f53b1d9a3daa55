// Persons a text names by a rank of history or a high public office, as
// histories, chronicles, museum texts and biographies do: "Kaiser
// Maximilian I.", "König Ludwig II.", "Reichspräsident Paul von
// Hindenburg", "Queen Elizabeth", "Pope Gregory", "le roi Louis XIV", "el
// rey Felipe VI", "le président de la République ...", "presidente del
// Gobierno ...", "Bundeskanzler ...", "Padişah Abdülhamid", "İsmet Paşa",
// and a ruler named by a given name and a regnal number alone ("Ludwig
// XIV.", "Henry VIII"); a regnal letter with a dot before a capitalised
// word is a middle initial ("Margaret V. Ashdown").
//
// The text marks these persons itself; no list of famous people is read
// (a private person may share such a name). Rank words that are also
// common surnames ("König", "Kaiser", "King", "Pope", "Rey") count only
// where they stand as a rank: not after a capitalised word that would make
// them a surname ("Thomas König Anna ..."), and the name after the rank
// begins with a known given name or carries a regnal number. Whether the
// text is read this way at all (it speaks to no one and is no mail) is the
// caller's decision, as for historical_figures.
//
// Thread-safety: pure function over its argument; the compiled patterns are
// immutable statics.
#pragma once

#include <string_view>
#include <vector>

#include "kestravane/engine/detect/public_text/public_references.h"

namespace kestravane::engine {

// The persons named so, in text order, without overlaps. `start`/`end`
// cover the rank word (when there is one), the name and its regnal number;
// `forms` are the ways the text names the person again: the whole name
// and, for a name of two or more words after a rank, its last word and
// that word's German genitive ("Hindenburg", "Hindenburgs").
std::vector<HistoricalFigure> titled_public_figures(std::u32string_view text);

// True when the text is about an estate or an heir ("Erblasser",
// "Nachlass", "Erbe", "heir", "probate", "succession", "heredero",
// "mirasçı", "muris"): the lives it tells, with their spans and dates, are
// a late party's and the party's relatives', not history, so no figure is
// read there.
bool about_an_estate(std::u32string_view text);

// A person whose life a text tells from birth to death as a reference work
// or a museum does, in prose instead of brackets: the name opens a
// sentence that tells the birth with its year ("Robert Koch wurde am 11.
// Dezember 1843 in Clausthal geboren", "Louis Pasteur naît le 27 décembre
// 1822", "Barış Manço, 2 Ocak 1943'te İstanbul'da doğdu"), and a sentence of
// the text tells a death in a year no later than `ended_by` ("starb am 27.
// Mai 1910", "Il meurt le 28 septembre 1895", "1 Şubat 1999'da hayatını
// kaybetti"). The name is two to five capitalised words, one of the first
// two a known given name. A text that names a relative by a kinship word
// and a given name ("ihr Sohn Wilhelm", "his daughter Mary") is a family's
// history: nothing is read there. The dates of the birth and of the death
// (where the death's sentence names no one else by a given name) come as
// entries without forms. `forms` as for historical_figures.
std::vector<HistoricalFigure> prose_life_figures(std::u32string_view text, int ended_by);

}  // namespace kestravane::engine

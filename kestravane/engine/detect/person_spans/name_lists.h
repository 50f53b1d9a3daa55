// Several persons read as one value.
//
// Rotas, team sheets and lists of helpers write the persons of one cell or
// one line joined by commas ("Helga Brandes, Irma Lohse", "Tom Nolan,
// Nuala", "Renate Kolb, Murat Aydin, Ella Sommer"). A row that reads a
// run of capitalised words takes such a run whole; each person is a value
// of their own. One word, a comma and more words stay whole: a surname and
// the given names ("Müller, Hans Peter", "Brandt, Lukas"), the order of a
// register or a form.
//
// Thread-safety: a pure function over its argument and the lexicon's word
// tests.
#pragma once

#include <string_view>
#include <vector>

#include "kestravane/engine/detect/person_spans/person_spans.h"

namespace kestravane::engine::person_spans {

// The persons of a person value that joins several by commas, as offsets
// into `value`, in order; nothing (an empty list) when `value` names one
// person or is no such list. Every part is one to three capitalised words
// (an initial with its dot among them), no title, no role and no ordinary
// word alone, and at least one part holds a given name and a surname.
std::vector<NameCore> listed_names(std::u32string_view value);

}  // namespace kestravane::engine::person_spans

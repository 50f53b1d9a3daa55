// Surnames after a plural form of address: "Mmes Pagès et Sabatier",
// "MM. Roux, Blanc et Vidal", "Sres. Ortega y Lozano", "Sras. Gil y Peña".
//
// French and Spanish address two or more persons with one title in the
// plural before their surnames joined by "et"/"y" (and commas). Each
// surname is a person's value of its own; the title stays as written, as it
// belongs to no one of them alone.
//
// Thread-safety: a pure function of its argument; the pattern is an
// immutable static.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine::person_spans {

// The surnames after a plural title in `text`, as [start, end) offsets. Only
// words written as names count (a capital, small letters, a hyphen between
// such parts); a text without a plural title gives nothing at once.
std::vector<std::pair<std::size_t, std::size_t>> surnames_after_plural_title(std::u32string_view text);

// A plural title before one family's surname ("Hola Sres. Pemberton",
// "Sres. Navarro Gil", "Mmes Laborde") addresses that household: the
// title and the surname are one value, as a singular title and its name
// are. Step handler of that row (group 1 the value, group 2 the surname
// words): the words must read as a surname, no stopword, role noun or
// ordinary word of the language ("Sres. Propietarios" is no one). The row
// of a surname after a police rank ("PHM Obergruber", the rank outside the
// value: group 1 alone) asks the same of its surname ("PK Mitte" is a
// station).
std::u32string handle_plural_title_surname(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// Puts the handler above under its key "plural_title_surname".
void register_plural_title_handlers(HandlerMap& map);

}  // namespace kestravane::engine::person_spans

// What belongs to a place's name beside the place word itself: the river or
// region a German town carries in brackets ("Halle (Saale)", "Frankfurt
// (Oder)", "Bielefeld (Westf.)") or after a slash ("Lauenburg/Elbe").
//
// Thread-safety: pure over their arguments, the read-only word lists and
// the call's active language.
#pragma once

#include <string_view>

namespace kestravane::engine::addresses {

// Whether `qualifier`, the one word in brackets (or, `slashed`, after a
// slash) right after a post code and its place, is a part of the place's
// name: a German text's river or region (a proper name, or a region's
// abbreviation with its point), not a word of the language that says who
// lives there or what the line is ("Schuldner", "Abtretender", "Stand"),
// nor a given name.
bool place_qualifier_belongs(std::u32string_view qualifier, bool slashed);

}  // namespace kestravane::engine::addresses

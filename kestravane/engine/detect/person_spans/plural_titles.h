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

namespace kestravane::engine::person_spans {

// The surnames after a plural title in `text`, as [start, end) offsets. Only
// words written as names count (a capital, small letters, a hyphen between
// such parts); a text without a plural title gives nothing at once.
std::vector<std::pair<std::size_t, std::size_t>> surnames_after_plural_title(std::u32string_view text);

}  // namespace kestravane::engine::person_spans

// A house number with its stair and door after a street's name, as Austrian
// and Viennese addresses write them ("Hauptplatz 7/2/11", "Hernalser
// Hauptstraße 44/2/17"): three numbers joined by slashes read like a short
// date, but after a street's word they are the address's, which the street
// step takes whole.
//
// Thread-safety: pure over its arguments.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine::dates {

// Whether a word ending as a street's name does (Straße, Gasse, Platz, Weg,
// Ring, ...) and blanks stand right before `start`.
bool street_word_before(std::u32string_view text, std::size_t start);

}  // namespace kestravane::engine::dates

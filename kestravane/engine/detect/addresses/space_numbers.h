// The number of a pitch, a parking space, a berth or a seat after its word
// ("Stellplatz 27", "Parkplatz 4", "Liegeplatz 112", "Sitzplatz 14"): a
// German compound that ends like a square's name ("-platz") but counts the
// places of a campsite, a car park, a marina or a hall, no street.
//
// Thread-safety: pure over its argument.
#pragma once

#include <string_view>

namespace kestravane::engine::addresses {

// Whether the first word of `street` (a street finder's value, its name
// and house number) is such a counted place.
bool counted_space_word(std::u32string_view street);

}  // namespace kestravane::engine::addresses

#include "kestravane/engine/detect/addresses/space_numbers.h"

#include "kestravane/core/unicode.h"

#include <array>
#include <string>

namespace kestravane::engine::addresses {

bool counted_space_word(std::u32string_view street) {
  const std::size_t blank = street.find_first_of(U" \t\u00A0");
  const std::u32string word = core::casefold(street.substr(0, blank));
  // The compound's head says what is counted: a caravan's or a tent's
  // pitch, a car's space, a boat's berth, a seat or a standing place.
  static constexpr std::array<std::u32string_view, 13> kCounted = {
      U"stellplatz", U"parkplatz",   U"zeltplatz",  U"liegeplatz", U"wohnmobilplatz", U"wohnwagenplatz", U"caravanplatz",
      U"bootsplatz", U"sitzplatz",   U"stehplatz",  U"standplatz", U"garagenplatz",   U"einstellplatz"};
  for (std::u32string_view tail : kCounted)
    if (word.size() >= tail.size() && std::u32string_view(word).substr(word.size() - tail.size()) == tail) return true;
  return false;
}

}  // namespace kestravane::engine::addresses

// GenContext: what the mapping function tells a surrogate generator about
// the place a value was found.
//
// `position` is the position hint of the change record (an offset into the
// working text of the pass that found the value, or into the call's input;
// -1 when unknown). It is used as it comes. `full_text` is the call's input
// before any replacement. `female_hint` is set when the detecting rule saw a
// woman, `single_word` when it found a lone name word.
//
// A plain value type; each generation gets its own, so no sharing rules.
#pragma once

#include <cstdint>
#include <string>

namespace kestravane::engine {

struct GenContext {
  std::int64_t position = -1;
  std::u32string full_text;
  bool female_hint = false;
  bool single_word = false;
};

}  // namespace kestravane::engine

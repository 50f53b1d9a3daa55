// A train's or a flight's number read as a post code: the digits after a
// train category ("MD 12810", "ALVIA 00621", "ICE 1023") or after an
// airline's two-character code before an airport code ("LX 1612  ZRH").
//
// Thread-safety: pure over its arguments.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine::addresses {

// Whether the post code and place `matched`, found at `start` of `text`,
// is a service number: a train category in capitals stands right before
// the digits, or a two-character airline code does and the "place" is an
// airport's three capitals.
bool service_number_before_place(std::u32string_view text, std::size_t start, std::u32string_view matched);

}  // namespace kestravane::engine::addresses

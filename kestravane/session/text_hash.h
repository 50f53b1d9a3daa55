// TextHash: a cheap hash of UTF-32 text for the indexes over a case's values.
//
// The indexes hash every value and word they file, and every piece of a
// text they look up. std::hash reads a UTF-32 string as bytes with a
// general-purpose byte hash; this one takes one character per step (an add
// and a multiply) and mixes once at the end, so that tables that keep only
// the low bits of a hash (open addressing over a power of two) see all of
// it. A caller that looks up every piece beginning at one place grows the
// hash one character at a time (step, then finish) instead of hashing each
// piece from its start.
//
// Transparent: tables keyed by std::u32string can be searched by views.
//
// char_classes(text): the classes (of 64) that the characters of a text
// fall in, as a bit set. A text that holds another holds all of its
// classes, so comparing two sets rules out most pairs of short texts before
// a search for one in the other.
//
// Thread-safety: stateless.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestravane::session {

struct TextHash {
  using is_transparent = void;
  static constexpr std::uint64_t step(std::uint64_t h, char32_t c) { return (h + c + 1) * 0x100000001B3ull; }
  static constexpr std::size_t finish(std::uint64_t h) {
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
  std::size_t operator()(std::u32string_view text) const noexcept {
    std::uint64_t h = 0;
    for (const char32_t c : text) h = step(h, c);
    return finish(h);
  }
};

constexpr std::uint64_t char_classes(std::u32string_view text) {
  std::uint64_t set = 0;
  for (const char32_t c : text) set |= std::uint64_t{1} << ((c * 0x9E3779B97F4A7C15ull) >> 58);
  return set;
}

}  // namespace kestravane::session

#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace kestravane::engine::life_story {

// The start of the sentence or clause that holds `start`, at most `reach`
// before it; `ends_at(text, i)` says whether the character at i ends one.
template <class EndsAt>
std::size_t sentence_start(std::u32string_view text, std::size_t start, std::size_t reach, EndsAt ends_at) {
  const std::size_t floor = start > reach ? start - reach : 0;
  for (std::size_t i = start; i > floor; --i)
    if (ends_at(text, i - 1)) return i;
  return floor;
}

// The end of the sentence or clause that holds `end`, at most `reach` after it.
template <class EndsAt>
std::size_t sentence_end(std::u32string_view text, std::size_t end, std::size_t reach, EndsAt ends_at) {
  const std::size_t ceiling = std::min(text.size(), end + reach);
  for (std::size_t i = end; i < ceiling; ++i)
    if (ends_at(text, i)) return i;
  return ceiling;
}

}  // namespace kestravane::engine::life_story

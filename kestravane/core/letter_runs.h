// The runs of letters of a text: its maximal stretches of characters that
// core::is_alpha takes for letters, left to right. Word lists, web-address
// words, reply-language tokens and the letter-case test of a text all walk
// a text this way.
//
// Header-only and pure; thread-safe.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kestravane/core/unicode.h"

namespace kestravane::core {

// One run: text[start, end).
struct LetterRun {
  std::size_t start = 0;
  std::size_t end = 0;
};

// Calls visit(start, end) for every run in order. A visitor that returns
// bool stops the walk by returning false; the function then returns false
// (true when every run was visited).
template <class Visit>
bool for_each_letter_run(std::u32string_view text, Visit&& visit) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!is_alpha(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && is_alpha(text[j])) ++j;
    if constexpr (std::is_same_v<std::invoke_result_t<Visit&, std::size_t, std::size_t>, bool>) {
      if (!visit(i, j)) return false;
    } else {
      visit(i, j);
    }
    i = j;
  }
  return true;
}

// Every run, in order.
inline std::vector<LetterRun> letter_runs(std::u32string_view text) {
  std::vector<LetterRun> runs;
  for_each_letter_run(text, [&](std::size_t start, std::size_t end) { runs.push_back({start, end}); });
  return runs;
}

}  // namespace kestravane::core

// Safe cut points: shorten a text without cutting a protected value in half.
//
// Thread-safety: pure function.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kestravane::engine {

// A cut position at or after max_chars such that no occurrence of a
// non-empty protected value starts before it and ends after it. Never past
// the end of the text (also when no values are given). Callers keep the text
// before the position.
std::size_t safe_cut(std::u32string_view text, std::size_t max_chars,
                     const std::vector<std::u32string>& protected_values);

}  // namespace kestravane::engine

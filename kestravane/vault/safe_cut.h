// Safe cut points: shorten a text without cutting a protected value (a
// surrogate that must stay whole so that it can still be restored) in half.
// The one implementation; the vault's history trimming, the engine and the
// history window of the AI clients use it.
//
// Thread-safety: pure function.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::vault {

// A cut position at or after `max_len` such that no occurrence of a
// non-empty protected value starts before it and ends after it (after each
// move every occurrence is examined again). Never past the end of the text,
// also when no values are given. Positions are code points; callers keep the
// text before the position.
std::size_t safe_cut(std::u32string_view text, std::size_t max_len, const std::vector<std::u32string>& protect);

}  // namespace kestravane::vault

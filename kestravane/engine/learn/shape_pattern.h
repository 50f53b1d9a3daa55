// The shape of an example value as a pattern, and its German description.
//
// The example is cut into runs, left to right: digits, capital letters
// (A-Z, Ä, Ö, Ü), small letters (a-z, ä, ö, ü, ß), characters that are not
// word characters, underscores; any other character (é, ş, ...) is skipped.
// Digit runs become \d{n}, letter runs [A-ZÄÖÜ]{n} or [a-zäöüß]{n}, other
// runs themselves, escaped. "AB-1234" gives [A-ZÄÖÜ]{2}\-\d{4}, described as
// "erkennt: 2 Buchstaben, Bindestrich, 4 Ziffern".
//
// Thread-safety: pure functions.
#pragma once

#include <string>
#include <string_view>

namespace kestravane::engine::learn {

std::u32string generalize_pattern(std::u32string_view example);
// "erkennt: " followed by one part per run, joined by ", ".
std::u32string describe_pattern(std::u32string_view example);
// The pattern holds a digit class.
bool pattern_is_anchored(std::u32string_view pattern);
// False only when the whole pattern is one digit class with a count of 1 to
// 6 (it would take every short number).
bool pattern_is_specific(std::u32string_view pattern);

}  // namespace kestravane::engine::learn

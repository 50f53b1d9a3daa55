// What the corpus keeps of a corrected value: its shape and a few features,
// never the value itself.
//
// A token's shape strips . , ; : ( ) and quotes from its ends: "?" for
// nothing left, "&", "9" for digits only, "X9" for a core with a digit, else
// "XX" (all capitals), "Xx" (capital first) or "xx", with "-" appended when
// the core holds a hyphen and "." when the token ends with a full stop.
// "Dr. Hans-Peter MÜLLER 12a &" has the shape "Xx. Xx- XX X9 &".
//
// Thread-safety: pure functions.
#pragma once

#include <string>
#include <string_view>

#include "kestravane/core/json.h"

namespace kestravane::corpus {

std::string token_shape(std::u32string_view token);
// {token_count, char_len, shape (first 8 tokens), has_digit, has_ampersand,
// has_hyphen, has_dot, has_diacritic, non_latin, has_particle,
// starts_with_honorific, first_core_is_known_first_name,
// last_looks_like_verb, last_is_ambiguous_surname}.
core::Json value_features(std::u32string_view value);

}  // namespace kestravane::corpus

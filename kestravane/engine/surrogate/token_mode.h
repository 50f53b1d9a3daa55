// Token mode: neutral labels such as PERSON_001 instead of realistic
// surrogates, numbered per category and session.
//
// Pure functions over an immutable table; thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestravane::engine::token_mode {

// Category key -> label, in table order (39 rows).
const std::vector<std::pair<std::string, std::string>>& TOKEN_LABELS();

// The category's label; a category without one uses its own key.
std::string token_label(std::string_view category);
// True when the label is one of the table's labels.
bool is_known_label(std::string_view label);

// label + "_" + the number with at least three digits: PERSON_001, NINO_1000.
std::u32string make_token(std::string_view category, std::int64_t number);

}  // namespace kestravane::engine::token_mode

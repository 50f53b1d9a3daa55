// The period a document covers (a tax year, a business year, a claim year,
// a service period), read from the head of its real text by fixed rules.
//
// Seven rules are tried in a fixed order (assessment period first); for
// each only its first match counts, and the first rule that yields a value
// decides. Values are written as "YYYY", "YYYY-MM" or
// "YYYY-MM-DD/YYYY-MM-DD"; days and months are taken as written, not
// range-checked. The comparisons refuse documents of different periods.
//
// Thread-safety: pure function.
#pragma once

#include <string_view>

#include "kestravane/case/case_document.h"

namespace kestravane::cases {

inline constexpr std::size_t PERIOD_HEAD_CHARS = 3000;

Period extract_period(std::u32string_view text, std::size_t head_chars = PERIOD_HEAD_CHARS);
Period extract_period(std::string_view text, std::size_t head_chars = PERIOD_HEAD_CHARS);

}  // namespace kestravane::cases

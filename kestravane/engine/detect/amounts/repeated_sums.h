// A sum written bare where the text writes the same sum with its currency
// elsewhere ("... sind das € 77,50 pro Nase. ... ich schick euch dann eure
// 77,50 weiter"): the bare number repeats that amount and is the same
// party's sum. A bare number the text never writes with a currency stays
// (a count, a measure, a rate of a table), and so does one inside a
// calculation ("150 × 11,86 = 1.779 TL"), whose factors are no sums.
//
// Thread-safety: pure over its arguments; the compiled patterns are
// immutable statics.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine {

// The sums in cents ("77,50", "1.085,00") that `text` writes right after or
// before a currency sign, code or word, as written.
std::unordered_set<std::u32string> sums_with_currency(std::u32string_view text);

// The handler of the bare repeat: held back like an amount when the text
// writes the number with its currency elsewhere and the match is no factor
// of a calculation; otherwise the match as written. The text's sums with
// their currency are read once per call.
std::u32string handle_amount_repeat(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

}  // namespace kestravane::engine

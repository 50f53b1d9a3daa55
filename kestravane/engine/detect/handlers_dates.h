// Dates that records write without a year.
//
//   date_no_year  a day and month joined by a slash ("14/03", "4/26") in
//                 English, French or Spanish text, taken as a date only
//                 where the record shows it as one (see the .cpp)
//
// Thread-safety: pure over their arguments; they read the context-local
// active country and text language.
#pragma once

#include <string>
#include <string_view>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine {

std::u32string handle_date_no_year(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// Whether the day and month pair at [start, end) of `text` ("14/03", "4/26")
// reads as a date there: the day exists in the month in the country's order
// (month first in the United States, day first elsewhere) and the record
// shows it as a date (see the .cpp). Exposed for the tests.
bool slash_day_month_is_date(std::u32string_view text, std::size_t start, std::size_t end, std::string_view country);

std::u32string handle_date_no_year_spelled(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// Whether the day and spelled month at [start, end) of `text` ("15 March",
// "28 de abril", "March 15") reads as a date there: a day from 1 to 31, not
// the name of a street, square, school or the like ("rue du 4 Septembre",
// "29 Ekim Caddesi"). Exposed for the tests.
bool spelled_day_month_is_date(std::u32string_view text, std::size_t start, std::size_t end);

}  // namespace kestravane::engine

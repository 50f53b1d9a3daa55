// A time of day written with a dot and no "Uhr" after a date on its line,
// as minutes, chats and invitations write the hour of a meeting ("MV
// 27.11.24 19.00", "Sitzung am 3.4. 18.30"): the date before makes the
// pair of numbers an hour, where alone it could be a sum or a measure.
//
// The date may stand as written or as the marker a step already put in its
// place; a marker's real value is read back through the call's context. A
// tab between the two is a table's column gap: the number is the column's
// ("2024-02-26<tab>19.00<tab>80" is a date, a wage and hours).
//
// Thread-safety: pure over its arguments (the context's look-up is const).
#pragma once

#include <cstddef>
#include <string_view>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine::dates {

// Whether a date, and at most a comma, stands right before `start` on its
// line.
bool date_before_time(std::u32string_view text, std::size_t start, const PipelineContext& ctx);

// Whether `value` is written as a date: day and month with dots or
// slashes, with or without the year, an ISO date, or a day and a spelled
// month.
bool written_as_date(std::u32string_view value);

}  // namespace kestravane::engine::dates

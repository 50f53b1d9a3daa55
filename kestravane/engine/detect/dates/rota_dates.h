// Days that open the lines of a rota, a duty plan or a list of meetings,
// written short: day and month with dots and no year, or a span of days in
// one month ("5.3.<tab>Ruth ...", "12.3.<tab>...", "01–03.07  Kadir ...",
// "04–06.07  ..."), a name or a note after a tab, a gap or a colon.
//
// Alone, "5.3." at a line's start could number a section ("3.2. Finanzen");
// a rota shows its days by their run: another line of the text starts with
// a day of the same month and another day, and no two lines share the
// first number with different second ones, as an outline's sections do.
//
// The days of a step's text are read once per step and kept in the call's
// context (PipelineContext::rota_days).
//
// Thread-safety: per call, as the context is.
#pragma once

#include <string>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine::dates {

// Handler of the rota day step: the day or span of days as a date, held
// back like any date without its year until a party of the text stands
// beside it; the number stays where the text runs no rota.
std::u32string handle_rota_line_date(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

}  // namespace kestravane::engine::dates

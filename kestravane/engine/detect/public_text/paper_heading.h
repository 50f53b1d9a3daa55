// The lines a public paper shows its kind by: the first line that holds
// letters (its heading, whatever blank or ruled lines stand above it) and
// any line of the text that a layout cue must be looked for in (a table
// head laid out in tab-separated cells). The finders of public papers
// (travel_schedules.h, school_schedules.h) share them, each with its own
// words.
//
// Thread-safety: pure functions over their arguments.
#pragma once

#include <functional>
#include <string_view>

namespace kestravane::engine {

// The first line of `text` that holds a letter; empty when none does.
std::u32string_view heading_line(std::u32string_view text);

// True when `test` holds for one of the lines of `text` (without their
// line break).
bool any_line(std::u32string_view text, const std::function<bool(std::u32string_view)>& test);

}  // namespace kestravane::engine

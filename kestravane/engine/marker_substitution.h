// Marker substitution: the step at the end of an anonymisation call that
// turns the placeholder markers of its working text into their final text.
//
// The markers are read as the pattern __KQ_[A-Za-z0-9_]*?_\d+__ reads them,
// left to right without overlap (a marker-shaped run the map does not know
// stays as written, and the reading goes on after it). A text is read in one
// scan, without a regex match per marker; where the regex layer's own tables
// would decide (a character beyond ASCII where the pattern reads digits:
// its \d takes digits of every script) the scan gives up and the caller runs
// the pattern instead, so both ways give the same text.
//
// Thread-safety: pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kestravane/session/indexed_map.h"

namespace kestravane::engine {

// The pattern the substitution follows, as the regex layer reads it.
inline constexpr std::u32string_view MARKER_PATTERN = U"__KQ_[A-Za-z0-9_]*?_\\d+__";

// `text` with every marker that `markers` holds replaced by its text;
// `again` is set when a replacement itself holds the marker prefix. Checks
// the text as a regex search would (core::check_text). Nullopt when the
// pattern must decide (see above).
std::optional<std::u32string> substitute_markers(const std::u32string& text,
                                                 const session::OrderedMap<std::u32string, std::u32string>& markers,
                                                 bool& again);

}  // namespace kestravane::engine

// The forms of a street value: the street without its house number, and
// the bare forms of the streets a case knows.
//
// Thread-safety: pure functions; the last two read the session.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/session/session.h"

namespace kestravane::engine {

// A street value without its house number: the words before a trailing
// number ("Dürener Straße" of "Dürener Straße 41"), with true, or after a
// leading one ("Carrington Road" of "14 Carrington Road"), with false.
// Nothing when the value has no number at either end.
std::optional<std::pair<std::u32string, bool>> street_without_number(std::u32string_view street);

// A street the case knows with its house number ("Dürener Straße 41") is
// the same street where a text names it without one: the bare forms of the
// session's streets (also with umlauts spelled out), each with the bare
// form of its surrogate, longest first. The echo of known values replaces
// them in every text; names_known_street_bare tells whether a text (a
// chunk stored before the street was learned) still names one that is not
// recorded yet. Both are defined with the echo (anonymizer.cpp).
std::vector<std::pair<std::u32string, std::u32string>> bare_street_forms(const session::Session& s);
bool names_known_street_bare(std::u32string_view text, const session::Session& s);

}  // namespace kestravane::engine

// Whether a learned rule (a global learned pattern or a user-defined
// category of the vault) produces a value, and the rules that produce one.
//
// A rule with match "pattern" and a pattern matches when the pattern,
// ignoring case, matches the whole value; a pattern that does not compile,
// or that hits the regex layer's match limits, matches nothing. Otherwise a
// rule with examples matches when the folded value equals a folded example,
// else when its folded value equals the folded value (fold: NFC, white
// space collapsed, trimmed, case-folded).
//
// Thread-safety: pure over the rule given; matching_rules reads the vault
// (which locks itself).
#pragma once

#include <string_view>

#include "kestravane/core/json.h"

namespace kestravane::vault {
class Vault;
}

namespace kestravane::turn {

bool rule_matches(const core::Json& rule, std::u32string_view value);

// Every user category, then every global learned pattern, that matches the
// value: [{id, kind ("category" / "pattern"), label}].
core::Json matching_rules(vault::Vault& vault, std::u32string_view value);

}  // namespace kestravane::turn

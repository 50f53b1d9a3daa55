// The checks that keep a case's personal data from passing undetected: a
// case type may need detection layers the installation lacks, or pattern
// groups the active profession profile does not switch on.
//
// The ingest calls assert_layers_available before reading any file into a
// case that has a case type, and the facade before setting one; the facade
// calls assert_pattern_groups_available before every model call on such a
// case (send, case search, summary, timeline).
//
// Thread-safety: pure functions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kestravane/case/blueprint/blueprint.h"

namespace kestravane::cases {

// The detection layers this installation has.
const std::vector<std::string>& AVAILABLE_LAYERS();

// Raises LayerUnavailableError when the case type names a layer outside
// AVAILABLE_LAYERS.
void assert_layers_available(const Blueprint& bp);

// The case type's pattern groups that the closure of the active groups does
// not cover, sorted.
std::vector<std::string> missing_pattern_groups(const Blueprint& bp, const std::vector<std::string>& active_groups);

// Raises PatternGroupUnavailableError when missing_pattern_groups is not
// empty; `profile_label` is named in the message when given.
void assert_pattern_groups_available(const Blueprint& bp, const std::vector<std::string>& active_groups,
                                     const std::optional<std::string>& profile_label = std::nullopt);

}  // namespace kestravane::cases

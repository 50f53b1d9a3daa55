// Helpers of the opt-in pseudonymised corpus that the vault applies to its
// `__anon_corpus__` namespace: trimming to the corpus limits and scrubbing a
// value out of stored texts.
//
// A corpus map is {"schema_version", "texts", "signals"}; text entries carry
// `id`, `case_ref`, `anonymized_prompt`, `anonymized_response` and an
// optional `redactions` list, signal entries `id` and `case_ref`.
// Thread-safety: pure functions.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "kestravane/core/json.h"

namespace kestravane::vault {

inline constexpr std::size_t MAX_TEXT_ENTRIES = 300;
inline constexpr std::size_t MAX_SIGNAL_ENTRIES = 1000;
inline constexpr std::size_t MAX_NAMESPACE_BYTES = 4'000'000;
inline constexpr const char* MISS_MARKER = "[[KQ_MISS]]";

// The empty corpus: schema 1, no texts, no signals.
core::Json empty_corpus();

// A new map with `schema_version` (default 1) and copies of both sequences,
// keeping the last 1000 signals and the last 300 texts, then dropping the
// oldest texts while the compact JSON (UTF-8, non-ASCII unescaped) exceeds
// 4,000,000 bytes. Never fails: missing or malformed parts read as empty.
core::Json trim_namespace(const core::Json& corpus);

// Replaces every whole-word occurrence of the trimmed value (case-insensitive,
// optionally followed by a possessive "s", "'s" or "’s") by MISS_MARKER.
// Values shorter than 3 characters change nothing. Returns the new text and
// the number of replacements.
std::pair<std::string, std::size_t> scrub_value(const std::string& text, const std::string& value);

}  // namespace kestravane::vault

// Highlight spans: where each replaced (or generalised) real value stands in
// a text, for the protection preview, the restored document view and image
// redaction.
//
// Offsets are code points into the NFC form of the text; `end` is exclusive.
// Longer values are placed first, so a name inside a longer replaced value
// is not highlighted twice.
//
// Thread-safety: pure functions over their inputs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/session/change_record.h"
#include "kestravane/session/session.h"

namespace kestravane::engine {

struct HighlightSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string category;
  std::u32string real;
  std::u32string fake;
  std::string source;
  std::optional<double> confidence;
  bool flagged = false;
  std::string flag_id;
  std::string confidence_reason;
  bool generalized = false;  // only on generalised values
  std::string rule;          // only on generalised values
};

core::Json to_json(const HighlightSpan& span);

// Spans of the replaced values, sorted by start.
std::vector<HighlightSpan> compute_spans(std::u32string_view text, const std::vector<session::ChangeRecord>& changes);

// Spans of the generalised values of the session's combination risks that do
// not overlap `taken`, sorted by start.
std::vector<HighlightSpan> generalized_spans(std::u32string_view text, const session::Session& session,
                                             const std::vector<HighlightSpan>& taken);

}  // namespace kestravane::engine

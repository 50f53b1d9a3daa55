// The case timeline: dated events collected by the AI model from all
// documents of the case. Only events whose date the model copied word for
// word from the text are kept; dates are normalised, near-duplicate events
// of one date merged, and the events sorted. Every event cites each place
// it was found, pointing into the document's real text.
//
// Only pseudonymised text leaves the device (the stored chunks, every
// prompt through the leak tripwire); answers are restored locally, which
// also moves the case's shifted dates back. A failing citation refuses the
// whole timeline (CitationError).
//
// Thread-safety: none of its own; the facade runs it under the case's lock.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/case/case_summary.h"

namespace kestravane::cases {

inline constexpr const char* PRECISION_DAY = "tag";
inline constexpr const char* PRECISION_MONTH = "monat";
inline constexpr const char* PRECISION_YEAR = "jahr";
inline constexpr const char* PRECISION_SEASON = "jahreszeit";
inline constexpr double _DEDUP_RATIO = 0.6;

struct TimelineEvent {
  std::string date_value;  // YYYY-MM-DD, YYYY-MM or YYYY
  std::string date_precision;
  std::string date_raw;  // the restored date as the model wrote it
  std::string description;
  std::vector<SourceRef> refs;
  core::Json to_dict() const;
};

struct Timeline : ModelRun {
  std::vector<TimelineEvent> events;
  // The reasons of `skipped` in `lang`.
  core::Json to_dict(std::string_view lang = "de") const;
};

extern const char* const TIMELINE_INSTRUCTIONS;

// A date text as (normalised value, precision), or none.
std::optional<std::pair<std::string, std::string>> parse_timeline_date(std::string_view text);

Timeline build_timeline(const core::Json& chunks, const CaseDocumentIndex& index, session::Session& session,
                        const ModelCall& call);

}  // namespace kestravane::cases

// Deadlines by rule: a case type's deadline rules run from a date read out
// of a document (the anchor field, an extracted date) for a stated ISO 8601
// duration, optionally after a notice fiction (days after which a document
// counts as received), optionally moved off a weekend. Public holidays are
// not considered. Rules that cannot be computed are reported with the
// reason, never guessed.
//
// Thread-safety: pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/case/case_texts.h"
#include "kestravane/case/blueprint/blueprint.h"
#include "kestravane/case/calendar_date.h"
#include "kestravane/case/blueprint/field_extraction.h"

namespace kestravane::cases {

struct DeadlineFinding {
  std::string rule_id;
  std::string label;
  std::string basis;
  bool computable = false;
  std::string reason;  // German; empty when computable
  std::string doc_sha;  // the anchor's document; empty when the rule failed as a whole
  std::string file_name;
  std::string anchor_value;
  std::string fiktion_value;  // the date the notice fiction gives, or empty
  std::string due_date;
  bool weekend_adjusted = false;
  std::optional<SourceRef> ref;  // the anchor field's citation
  Wording wording{};  // the reason in any language

  // The reason in `lang`.
  core::Json to_dict(std::string_view lang = "de") const;
};

struct DeadlineReport {
  std::vector<DeadlineFinding> findings;  // in the order computed
  std::size_t computed() const;
  std::size_t unresolvable() const;
  core::Json to_dict(std::string_view lang = "de") const;
};

// A duration "P[nY][nM][nD]" (at least one part, upper-case letters, no
// weeks, times or signs).
struct Duration {
  long long years = 0, months = 0, days = 0;
};
std::optional<Duration> parse_duration(std::string_view text);

// The date plus the duration (months first, then days); none for an
// invalid duration or a date outside the calendar.
std::optional<CalendarDate> add_duration(const CalendarDate& d, std::string_view duration);
// The date itself, or the following Monday for a Saturday or Sunday.
std::optional<CalendarDate> shift_to_business_day(const CalendarDate& d);

DeadlineReport compute_deadlines(const Blueprint& bp, const std::vector<ExtractionResult>& extractions);

}  // namespace kestravane::cases

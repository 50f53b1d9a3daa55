// The completeness check: a case's documents held against the documents
// its case type requires. Each requirement is fulfilled (citing the
// documents that fulfil it), missing, or not verifiable by machine with
// the reason. It never guesses: a condition it does not understand, a
// distinguishing feature it cannot prove from the file, or a document type
// the case type does not know makes the requirement "nicht_pruefbar".
//
// Thread-safety: pure functions.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kestravane/case/case_texts.h"
#include "kestravane/case/blueprint/blueprint.h"
#include "kestravane/case/calendar_date.h"
#include "kestravane/case/case_document.h"
#include "kestravane/case/source_ref.h"

namespace kestravane::cases {

inline constexpr const char* STATUS_OK = "erfuellt";
inline constexpr const char* STATUS_MISSING = "fehlt";
inline constexpr const char* STATUS_UNVERIFIABLE = "nicht_pruefbar";

struct CompletenessFinding {
  std::string id;
  std::string label;
  std::string status;
  std::string basis;
  std::string severity;
  std::string condition;
  std::string reason;  // German
  std::vector<SourceRef> refs;
  Wording wording{};  // the reason in any language
  core::Json to_dict(std::string_view lang = "de") const;
};

struct CompletenessReport {
  std::string blueprint;
  std::size_t checked_documents = 0;
  std::vector<CompletenessFinding> findings;
  std::size_t count(const std::string& status) const;
  // The findings' reasons in `lang`.
  core::Json to_dict(std::string_view lang = "de") const;
};

// The outcome of a requirement's condition over the present types.
struct ConditionOutcome {
  bool verifiable = true;
  bool applies = false;
  std::string reason;  // when not verifiable
  Wording wording{};
};
ConditionOutcome evaluate_condition(const std::string& condition, const std::vector<std::string>& present_types);

CompletenessReport check_completeness(const CaseDocumentIndex& index, const Blueprint& bp,
                                      const std::map<std::string, SourceRef>& refs_by_sha,
                                      std::optional<CalendarDate> today = std::nullopt);

}  // namespace kestravane::cases

// Document comparison by rule: pairs of documents whose types the case
// type declares comparable are compared field by field, with a citation
// for every value found. A pair that is not of the declared types, is one
// document twice, or does not cover one and the same known period is
// refused (NotComparableError), since values of two periods differ for
// good reasons.
//
// Values are compared in a comparison form: amounts as two-decimal
// numbers, dates as year-month-day when they begin with a dotted date
// (other text as written), everything else without regard to case and
// spacing.
//
// Thread-safety: pure functions.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "kestravane/case/blueprint/blueprint.h"
#include "kestravane/case/case_document.h"
#include "kestravane/case/case_texts.h"
#include "kestravane/case/blueprint/field_extraction.h"
#include "kestravane/core/errors.h"

namespace kestravane::cases {

inline constexpr const char* STATUS_DIFFERS = "abweichung";
inline constexpr const char* STATUS_EQUAL = "gleich";
inline constexpr const char* STATUS_ABSENT = "nicht_gefunden";

// The refusal of a pair; its message is the German reason, `wording()`
// the same reason to be worded in another language.
class NotComparableError : public core::UserError {
 public:
  explicit NotComparableError(Wording wording) : core::UserError(say("de", wording)), wording_(std::move(wording)) {}
  const Wording& wording() const { return wording_; }

 private:
  Wording wording_;
};

struct FieldFinding {
  std::string field_id;
  std::string label;
  std::string status;
  std::string left_value;  // the raw texts found; empty when absent
  std::string right_value;
  std::optional<SourceRef> left_ref;
  std::optional<SourceRef> right_ref;
  core::Json to_dict() const;
};

struct ComparisonResult {
  std::string pair_id;
  std::string label;
  std::string left_file;
  std::string right_file;
  std::string period;
  std::vector<FieldFinding> findings;
  std::string skipped_reason;
  std::size_t deviations() const;
  core::Json to_dict() const;
};

// The comparison form of a raw value under a kind, or none.
std::optional<std::string> comparison_value(std::string_view raw, std::string_view kind);
// A field in a text with the comparison form.
std::optional<FieldHit> compare_field(std::u32string_view text, const core::Json& field);

struct CandidatePair {
  const CaseDocument* left;
  const CaseDocument* right;
  const core::Json* entry;
};
// Every pair to compare: per comparison entry, each live typed document of
// the left type with each of the right type, a document never with itself.
std::vector<CandidatePair> candidate_pairs(const std::vector<CaseDocument>& documents, const Blueprint& bp);

// Raises NotComparableError unless the pair may be compared.
void assert_comparable(const CaseDocument& left, const CaseDocument& right, const core::Json& entry);

// The field entries of a comparison entry, completed from the extraction
// schemas of its two types where an entry has no pattern of its own.
std::vector<core::Json> resolve_fields(const core::Json& entry, const Blueprint* bp);

using DocRefFor = std::function<SourceRef(const CaseDocument&, std::size_t offset)>;

ComparisonResult compare(const CaseDocument& left, std::u32string_view left_text, const CaseDocument& right,
                         std::u32string_view right_text, const core::Json& entry, const DocRefFor& ref_for,
                         const Blueprint* bp);

}  // namespace kestravane::cases

// Field extraction by rule: the fields a case type declares per document
// type (amounts, dates, numbers, short texts) read from a document's real
// text by regular expressions, each value normalised to a comparable form
// and cited by its position; required fields not found are listed, and
// sums that do not add up are reported. No model is involved.
//
// The results feed the deadlines, the comparisons, the template bindings
// and the extraction work product.
//
// Thread-safety: pure functions; compiled field patterns are cached
// process-wide behind a lock.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/case/blueprint/blueprint.h"
#include "kestravane/case/case_texts.h"
#include "kestravane/case/source_ref.h"
#include "kestravane/core/json.h"
#include "kestravane/core/regex.h"

namespace kestravane::cases {

inline constexpr const char* KIND_AMOUNT = "betrag";
inline constexpr const char* KIND_DATE = "datum";
inline constexpr const char* KIND_NUMBER = "nummer";
inline constexpr const char* KIND_TEXT = "text";

struct ExtractedField {
  std::string field_id;
  std::string label;
  std::string kind;
  std::string raw;    // the matched text, stripped
  std::string value;  // normalised
  std::optional<SourceRef> ref;
  std::string source = "regel";
  core::Json to_dict() const;
};

struct ExtractionResult {
  std::string doc_sha;
  std::string file_name;
  std::string doc_type;  // the text reported as the document's type (its label)
  std::vector<ExtractedField> fields;  // in the order found, ids unique
  std::vector<std::string> missing;    // labels of required fields not found
  std::vector<std::string> errors;     // failed sum checks
  std::vector<std::string> warnings;
  // The failed sum checks in any language, in the order of `errors` (an
  // error without one is shown as it stands).
  std::vector<Wording> error_wordings{};

  bool ok() const { return errors.empty(); }
  const ExtractedField* field(const std::string& id) const;
  // The field's normalised value, or "" when it was not found.
  std::string value_of(const std::string& id) const;
  core::Json to_dict() const;
};

// The first extraction schema of the case type for that document type.
const core::Json* schema_for(const Blueprint& bp, const std::string& doc_type);

// An amount as "1234.56" (two decimals, a point, no grouping), or none.
// German "1.234,56" and English "1,234.56" both give 1234.56; a lone comma
// is the decimal mark.
std::optional<std::string> normalize_amount(std::string_view raw);

// The normalised value of a raw text under a kind, or none when the text
// is no value of that kind.
std::optional<std::string> normalize(std::string_view raw, std::string_view kind);

// The compiled pattern of a field (case-insensitive), or nullptr when it
// does not compile.
std::shared_ptr<const core::Regex> field_pattern(const std::string& pattern);

struct FieldHit {
  std::string raw;
  std::string value;
  std::size_t offset = 0;  // code points into the searched text
};

// Finds one field entry in the text with a normalisation; none without a
// pattern, for a pattern that does not compile, without a match, or when
// the raw text does not normalise.
using Normalizer = std::function<std::optional<std::string>(std::string_view raw, std::string_view kind)>;
std::optional<FieldHit> find_field(std::u32string_view text, const core::Json& field, const Normalizer& normalizer);
// The extraction's finding: find_field with normalize.
std::optional<FieldHit> extract_field(std::u32string_view text, const core::Json& field);

using RefFor = std::function<SourceRef(std::size_t offset)>;

struct ExtractOptions {
  std::string doc_sha;
  std::string file_name;
  std::string doc_type;
  RefFor ref_for;  // may be empty
  bool use_model = false;
};

ExtractionResult extract_document(std::u32string_view text, const core::Json& schema, const ExtractOptions& options);

// A function that fills fields the rules left open when `use_model` is
// set; nothing in the system registers one. Install at start-up.
using ExtractionSecondStage = std::function<void(std::u32string_view text, const core::Json& schema, ExtractionResult&)>;
void set_extraction_second_stage(ExtractionSecondStage stage);

}  // namespace kestravane::cases

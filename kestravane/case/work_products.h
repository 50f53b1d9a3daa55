// Work products: Markdown documents about a case that its case type offers,
// each built from the result of one case analysis (its "source") or from a
// template filled from the case's files, with the number of citations it
// carries. A product the case type marks as needing citations but that has
// none carries a warning instead of being refused.
//
// This module renders; the facade runs the analysis the source names and
// passes its result in. Every fixed text (head lines, section titles, table
// heads, status words, warnings, reasons, page words of citations) comes
// from the case text table in the language of the call; German, word for
// word as always, when none is given. Texts of the case type itself
// (titles, labels) and of the documents stay as they are.
//
// Thread-safety: pure functions (template products read the template
// folders).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kestravane/case/case_document.h"
#include "kestravane/case/case_summary.h"
#include "kestravane/case/case_texts.h"
#include "kestravane/case/case_timeline.h"
#include "kestravane/case/blueprint/completeness.h"
#include "kestravane/case/contradictions.h"
#include "kestravane/case/deadlines.h"
#include "kestravane/case/blueprint/field_bindings.h"
#include "kestravane/case/parties.h"
#include "kestravane/core/errors.h"

namespace kestravane::cases {

// The nine analysis sources, in this order.
const std::vector<std::string>& PHASE_SOURCES();
inline constexpr const char* TEMPLATE_SOURCE = "template";

class WorkProductError : public core::UserError {
 public:
  using core::UserError::UserError;
};

struct WorkProduct {
  std::string product_id;
  std::string title;
  std::string markdown;
  std::string source;
  long long citations = 0;
  std::vector<std::string> warnings;
  core::Json to_dict() const;
};

// A comparison pair that was refused.
struct SkippedPair {
  std::string pair_id;
  std::string left_file;
  std::string right_file;
  std::string reason;  // German
  Wording wording{};  // the same reason in any language
  core::Json to_dict(std::string_view lang = "de") const;
};

struct ComparisonRun {
  std::vector<ComparisonResult> results;
  std::vector<SkippedPair> skipped;
  std::size_t deviations() const;
};

struct WorkProductInputs {
  const CaseDocumentIndex* documents = nullptr;
  const CasePartyIndex* parties = nullptr;
  std::function<std::string(const Party&)> real_name_of;
  const CompletenessReport* completeness = nullptr;
  const ComparisonRun* comparison = nullptr;
  const CaseSummary* summary = nullptr;
  const std::vector<ExtractionResult>* extraction = nullptr;
  const Timeline* timeline = nullptr;
  const DeadlineReport* deadlines = nullptr;
  const CrossCheckReport* contradictions = nullptr;
  const ResolvedBindings* bindings = nullptr;
  std::string lang = "de";  // the language of the product's own texts
};

// A rendered body and its number of citations.
struct Rendered {
  std::string body;
  long long citations = 0;
  // The analysis found nothing at all a citation could back (a deadlines
  // product without any deadline): no warning about missing citations.
  bool nothing_found = false;
};

Rendered render_documents(const CaseDocumentIndex& documents, std::string_view lang = "de");
Rendered render_parties(const CasePartyIndex& parties, const std::function<std::string(const Party&)>& real_name_of,
                        std::string_view lang = "de");
Rendered render_completeness(const CompletenessReport& report, std::string_view lang = "de");
Rendered render_comparison(const ComparisonRun& run, std::string_view lang = "de");
Rendered render_summary(const CaseSummary& summary, std::string_view lang = "de");
Rendered render_timeline(const Timeline& timeline, std::string_view lang = "de");
Rendered render_contradictions(const CrossCheckReport& report, std::string_view lang = "de");
Rendered render_deadlines(const DeadlineReport& report, std::string_view lang = "de");
Rendered render_extraction(const std::vector<ExtractionResult>& results, std::string_view lang = "de");

// A Markdown pipe table ("_Keine Einträge._", in `lang`, without rows). In body cells
// "|" is escaped and a line break becomes a blank, so the table stays one
// table.
std::string markdown_table(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows,
                           std::string_view lang = "de");

// Builds the product of a work-product definition (a table of the case type).
// Raises WorkProductError for a source that does not exist and for a
// template that does not load.
WorkProduct build_work_product(const core::Json& desc, const WorkProductInputs& inputs);

// Whether the definition's template loads (template products only).
bool template_available(const core::Json& desc);

}  // namespace kestravane::cases

// The case summary: each document of the case summarised by the AI model
// in at most three sentences, grouped by document type, every item cited.
//
// Only pseudonymised text leaves the device: the stored pseudonymised
// chunks are sent (one call per CHAR_BUDGET slice), every prompt passes the
// leak tripwire first, and the answers are restored locally. The whole
// summary is refused (CitationError) when a citation fails the guard, so
// nothing of it is returned.
//
// Thread-safety: none of its own; the facade runs it under the case's lock.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kestravane/case/case_document.h"
#include "kestravane/case/model_slices.h"
#include "kestravane/case/source_ref.h"

namespace kestravane::cases {

inline constexpr int MAX_SENTENCES = 3;
inline constexpr const char* NO_TYPE_SECTION = "Ohne Dokumenttyp";

struct SummaryItem {
  std::string doc_sha;
  std::string file_name;
  std::string doc_type;
  std::string doc_type_label;
  std::string text;  // the restored summary
  SourceRef ref;
  core::Json to_dict() const;
};

struct CaseSummary : ModelRun {
  std::vector<SummaryItem> items;  // in the order of the documents' file names

  // One group per distinct type label, sorted by label; items without a
  // label last under "Ohne Dokumenttyp" (in `lang`).
  std::vector<std::pair<std::string, std::vector<const SummaryItem*>>> by_type(std::string_view lang = "de") const;
  core::Json to_dict(std::string_view lang = "de") const;
};

// The prompt's instructions (before the document frame).
extern const char* const SUMMARY_INSTRUCTIONS;

// `chunks` are the case's stored chunks (dictionary form).
CaseSummary build_summary(const core::Json& chunks, const CaseDocumentIndex& index, session::Session& session,
                          const ModelCall& call);

}  // namespace kestravane::cases

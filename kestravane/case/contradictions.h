// Cross-document checks: a value the case type says must be the same in
// every document of a period (a tax number, a claim number, a licence
// plate) is read from each document and each period whose documents
// disagree is reported, every value with its citation. Documents without a
// known period are named as left out instead of being compared.
//
// Thread-safety: pure functions.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kestravane/case/comparison.h"

namespace kestravane::cases {

struct ValueOccurrence {
  std::string doc_sha;
  std::string file_name;
  std::string raw;
  std::string normalized;
  std::optional<SourceRef> ref;
  core::Json to_dict() const;
};

struct CrossCheckResult {
  std::string check_id;
  std::string label;
  std::string period;
  std::string status;  // "gleich" or "abweichung"
  std::vector<ValueOccurrence> occurrences;
  core::Json to_dict() const;
};

struct CrossCheckSkip {
  std::string check_id;
  std::string label;
  std::string reason;  // German
  Wording wording{};  // the same reason in any language
};

struct CrossCheckReport {
  std::vector<CrossCheckResult> results;
  std::vector<CrossCheckSkip> skipped;
  std::size_t deviations() const;
  // The reasons of `skipped` in `lang`.
  core::Json to_dict(std::string_view lang = "de") const;
};

// `texts` maps a document hash to its (restored) text; an absent text
// counts as empty.
CrossCheckReport check_contradictions(const std::vector<CaseDocument>& documents,
                                      const std::map<std::string, std::u32string>& texts, const Blueprint& bp,
                                      const DocRefFor& ref_for);

}  // namespace kestravane::cases

// Self-report: the two sentinel lines a model is asked to append to a
// drafted document, naming what it missed ("KQ-FEHLT:" / "KQ-MISSING:") and
// what it added ("KQ-ERGAENZT:" / "KQ-ADDED:").
//
// split_self_report takes the block off the end of an answer only when it
// is complete, stands at the very end, is not interrupted by other text,
// is at most MAX_BLOCK_CHARS long and holds no closing formula; otherwise
// the answer stays whole and there is no report. reconcile matches the
// added items with the provenance findings, so that a finding the model
// admits itself counts as confirmed.
//
// Thread-safety: pure functions over immutable tables.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/engine/guard/provenance.h"

namespace kestravane::engine::self_report {

inline constexpr std::size_t MAX_BLOCK_CHARS = 600;
inline constexpr std::size_t MIN_SUBSTRING_MATCH_LEN = 6;

// The instruction appended to the system prompt (German / English), sent as
// it stands.
extern const std::string_view PROMPT_ADDITION_DE;
extern const std::string_view PROMPT_ADDITION_EN;

struct SelfReport {
  std::vector<std::u32string> missing;
  std::vector<std::u32string> added;
  std::u32string raw;  // the block as found
};

struct ReconciledReport {
  std::vector<std::u32string> missing, confirmed, unconfirmed, in_sources;
  std::set<std::u32string> confirmed_invented_norms;
  std::set<std::u32string> confirmed_citation_norms;
};

// (remainder, report): the answer without the block, or the answer
// unchanged and no report.
std::pair<std::u32string, std::optional<SelfReport>> split_self_report(std::u32string_view text);

// The items of one sentinel value: nothing for "keine", "none", "-", ...;
// split at ";", line feeds, commas that are no decimal commas, and " und " /
// " and ".
std::vector<std::u32string> split_items(std::u32string_view value);

ReconciledReport reconcile(const std::optional<SelfReport>& report,
                           const std::vector<provenance::InventedValue>& invented,
                           const provenance::SourceIndex& sources,
                           const std::vector<provenance::Citation>& citations = {});

}  // namespace kestravane::engine::self_report

/*
 * Bridges the engine's provenance and self-report checks, which work in UTF-32, and the turn's own
 * types, which hold UTF-8 and JSON. A caller first splits the self-report off the answer, then
 * passes that report to check_answer. There one source index feeds the invention check, the
 * citation check and the reconciliation, whose result marks the single findings and fills the
 * summary.
 */
#include "kestravane/turn/answer/answer_checks.h"

#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/provenance.h"
#include "kestravane/engine/guard/self_report.h"

namespace kestravane::turn {
namespace {

namespace pv = engine::provenance;
namespace sr = engine::self_report;

std::vector<std::string> utf8_list(const std::vector<std::u32string>& values) {
  std::vector<std::string> out;
  for (const auto& v : values) out.push_back(core::to_utf8(v));
  return out;
}

std::vector<std::u32string> u32_list(const std::vector<std::string>& values) {
  std::vector<std::u32string> out;
  for (const auto& v : values) out.push_back(core::to_u32_lenient(v));
  return out;
}

}  // namespace

std::pair<std::u32string, std::optional<SelfReport>> split_self_report(std::u32string_view answer) {
  auto [rest, found] = sr::split_self_report(answer);
  // No report is told apart from a report with empty lists: the first gives nullopt, and
  // check_answer then hands the reconciliation an empty optional.
  if (!found) return {std::move(rest), std::nullopt};
  SelfReport report;
  report.missing = utf8_list(found->missing);
  report.added = utf8_list(found->added);
  report.raw = core::to_utf8(found->raw);
  return {std::move(rest), std::move(report)};
}

AnswerFindings check_answer(std::u32string_view answer, std::u32string_view typed, const session::Session& session,
                            const std::vector<std::string>& letterhead_values,
                            const std::optional<SelfReport>& report) {
  // Built once and used three times below, so all the checks judge the answer against the same
  // sources.
  const pv::SourceIndex sources = pv::provenance_sources(typed, &session, u32_list(letterhead_values));
  const auto invented = pv::check_provenance(answer, sources);
  const auto citations = pv::check_citations(answer, sources);
  std::optional<sr::SelfReport> engine_report;
  if (report) {
    engine_report.emplace();
    engine_report->missing = u32_list(report->missing);
    engine_report->added = u32_list(report->added);
    engine_report->raw = core::to_u32_lenient(report->raw);
  }
  // Must follow both checks, because it compares what the model admitted with what they found.
  const sr::ReconciledReport r = sr::reconcile(engine_report, invented, sources, citations);

  AnswerFindings out;
  for (const auto& v : invented) {
    // The confirmed set holds normalised values, so the lookup has to normalise too; the raw value
    // could miss its own entry.
    out.invented.push_back({{"value", core::to_utf8(v.value)},
                            {"category", v.category},
                            {"start", v.start},
                            {"end", v.end},
                            {"self_confirmed", r.confirmed_invented_norms.count(pv::normalize(v.value)) != 0}});
  }
  for (const auto& c : citations) {
    // Citations are matched by statute key instead. A citation that yields no key is still listed,
    // with self_confirmed false.
    const auto key = pv::statute_citation_key(c.value);
    out.citations.push_back({{"value", core::to_utf8(c.value)},
                             {"start", c.start},
                             {"end", c.end},
                             {"self_confirmed", key && r.confirmed_citation_norms.count(*key) != 0}});
  }
  // When all four lists are empty, self_report keeps its null default, so readers must test for
  // null before they look up a list.
  if (!r.missing.empty() || !r.confirmed.empty() || !r.unconfirmed.empty() || !r.in_sources.empty()) {
    out.self_report = {{"missing", utf8_list(r.missing)},
                       {"confirmed", utf8_list(r.confirmed)},
                       {"unconfirmed", utf8_list(r.unconfirmed)},
                       {"in_sources", utf8_list(r.in_sources)}};
  }
  return out;
}

}  // namespace kestravane::turn

/*
 * Connects the engine's review and guard functions to the service slots that the preview and the
 * send call. The engine works on UTF-32 text and its own report type, the services on UTF-8
 * strings and JSON, so much of the code converts between the two. For an answer, split separates
 * the model's self-report from the text, and check_answer takes such a report back and weighs it
 * against its own findings. Removing a learning entry is separate from this and works directly on
 * the vault.
 */
#include "kestravane/app/review_services.h"

#include <algorithm>
#include <set>

#include "kestravane/app/retired_mappings.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/provenance.h"
#include "kestravane/engine/guard/self_report.h"
#include "kestravane/engine/review/review_hints.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

namespace pv = engine::provenance;
namespace sr = engine::self_report;

std::vector<std::string> utf8_all(const std::vector<std::u32string>& values) {
  std::vector<std::string> out;
  for (const auto& v : values) out.push_back(core::to_utf8(v));
  return out;
}

std::vector<std::u32string> u32_all(const std::vector<std::string>& values) {
  std::vector<std::u32string> out;
  for (const auto& v : values) out.push_back(core::to_u32_lenient(v));
  return out;
}

// Without a self-report the second part is empty, which differs from a report whose lists are
// empty. check_answer keeps that difference when it calls the engine.
std::pair<std::u32string, std::optional<SelfReport>> split(std::u32string_view answer) {
  auto [rest, found] = sr::split_self_report(answer);
  if (!found) return {std::move(rest), std::nullopt};
  SelfReport report;
  report.missing = utf8_all(found->missing);
  report.added = utf8_all(found->added);
  report.raw = core::to_utf8(found->raw);
  return {std::move(rest), std::move(report)};
}

// The source index is built once from the typed text, the session and the letterhead values, and
// both checks and the reconciliation use it. A value therefore counts as known in all three or in
// none.
AnswerFindings check_answer(std::u32string_view answer, std::u32string_view typed, const session::Session& session,
                            const std::vector<std::string>& letterhead_values,
                            const std::optional<SelfReport>& report) {
  const pv::SourceIndex sources = pv::provenance_sources(typed, &session, u32_all(letterhead_values));
  const auto invented = pv::check_provenance(answer, sources);
  const auto citations = pv::check_citations(answer, sources);
  // Stays empty when the answer had no self-report. The reconciliation still runs, so the two
  // checks yield their findings without one.
  std::optional<sr::SelfReport> engine_report;
  if (report) {
    engine_report.emplace();
    engine_report->missing = u32_all(report->missing);
    engine_report->added = u32_all(report->added);
    engine_report->raw = core::to_u32_lenient(report->raw);
  }
  const sr::ReconciledReport r = sr::reconcile(engine_report, invented, sources, citations);

  AnswerFindings out;
  for (const auto& v : invented) {
    out.invented.push_back({{"value", core::to_utf8(v.value)},
                            {"category", v.category},
                            {"start", v.start},
                            {"end", v.end},
                            {"self_confirmed", r.confirmed_invented_norms.count(pv::normalize(v.value)) != 0}});
  }
  for (const auto& c : citations) {
    // The key is optional. A citation for which none can be formed is still listed, but never as
    // confirmed by the model.
    const auto key = pv::statute_citation_key(c.value);
    out.citations.push_back({{"value", core::to_utf8(c.value)},
                             {"start", c.start},
                             {"end", c.end},
                             {"self_confirmed", key && r.confirmed_citation_norms.count(*key) != 0}});
  }
  // With all four lists empty, self_report keeps its default value, so a reader can tell "nothing
  // to report" from a report with content.
  if (!r.missing.empty() || !r.confirmed.empty() || !r.unconfirmed.empty() || !r.in_sources.empty()) {
    out.self_report = {{"missing", utf8_all(r.missing)},
                       {"confirmed", utf8_all(r.confirmed)},
                       {"unconfirmed", utf8_all(r.unconfirmed)},
                       {"in_sources", utf8_all(r.in_sources)}};
  }
  return out;
}

using core::text_field;

// Removes the entries with one of the ids; whether any was removed.
bool remove_by_id(core::Json& entries, const std::set<std::string>& ids) {
  // Anything but an array is left untouched and counts as nothing removed.
  if (!entries.is_array()) return false;
  const std::size_t before = entries.size();
  core::Json kept = core::Json::array();
  // The id is read before the entry is moved, since a moved-from entry no longer has one. Kept
  // entries stay in their order.
  for (auto& e : entries)
    if (!ids.count(text_field(e, "id"))) kept.push_back(std::move(e));
  entries = std::move(kept);
  return entries.size() != before;
}

}  // namespace

// The form of the id decides where to look. "case:K7:a|b" means the entries a and b of case K7:
// the second colon is found at position 7, so the case id is the two characters from position 5.
// An id without a known prefix is sought in the global lists.
bool remove_learning_entry_plain(vault::Vault& vault, const std::string& entry_id) {
  if (entry_id.rfind("case:", 0) == 0) {
    const std::size_t second = entry_id.find(':', 5);
    if (second == std::string::npos) return false;
    const std::string case_id = entry_id.substr(5, second - 5);
    std::set<std::string> ids;
    // Empty pieces, as in "a||b", are skipped so that they cannot match entries with an empty id.
    for (const auto& id : core::split(std::string_view(entry_id).substr(second + 1), "|"))
      if (!id.empty()) ids.insert(id);
    core::Json entries = vault.load_case_learning(case_id);
    // Nothing is saved when no entry matched, so a wrong id causes no write. The two global lists
    // below follow the same rule.
    if (!remove_by_id(entries, ids)) return false;
    vault.save_case_learning(case_id, entries);
    return true;
  }
  // Override ids are refused before the global lists are searched, because this removal does not
  // handle them.
  if (entry_id.rfind("name_overrides:", 0) == 0 || entry_id.rfind("title_overrides:", 0) == 0) return false;
  // Patterns come before categories and the first hit ends the search, so one call changes at most
  // one of the two lists.
  core::Json patterns = vault.load_learned_patterns();
  if (remove_by_id(patterns, {entry_id})) {
    vault.save_learned_patterns(patterns);
    return true;
  }
  core::Json categories = vault.load_learned_categories();
  if (remove_by_id(categories, {entry_id})) {
    vault.save_learned_categories(categories);
    return true;
  }
  return false;
}

void install_review_services(NeighbourServices& services) {
  services.unresolved_candidates = [](const session::Session& session, std::u32string_view text,
                                      const std::vector<std::u32string>& replaced) {
    core::Json out = core::Json::array();
    for (const auto& c : engine::review_hints::unresolved_candidates(session.dpo_flags, text, replaced))
      out.push_back(engine::review_hints::to_json(c));
    return out;
  };
  services.context_hints = [](std::u32string_view text, const std::vector<session::ChangeRecord>& changes,
                              const std::vector<std::u32string>& replaced) {
    core::Json out = core::Json::array();
    for (const auto& h : engine::review_hints::context_hints(text, changes, replaced))
      out.push_back(engine::review_hints::to_json(h));
    return out;
  };
  // Both mapping clean-ups change the caller's session in place, and the lambdas save nothing
  // themselves. Whoever calls them must store the session if the change is to last.
  services.retire_released_pairs = [](session::Session& session) { return retire_released_pairs(session); };
  services.drop_false_positive_mappings = [](session::Session& session) { drop_false_positive_mappings(session); };
  services.self_report_instruction_de = std::string(sr::PROMPT_ADDITION_DE);
  services.self_report_instruction_en = std::string(sr::PROMPT_ADDITION_EN);
  services.split_self_report = &split;
  services.check_answer = &check_answer;
  services.remove_learning_entry = &remove_learning_entry_plain;
}

}  // namespace kestravane::app

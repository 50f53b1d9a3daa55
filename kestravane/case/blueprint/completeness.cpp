/*
 * Holds the types of a case's documents against the required documents of its case type and
 * reports the outcome with a reason. check_completeness gathers the live documents and their types
 * first, then passes a requirement through a fixed series of exits: start date, discriminator,
 * condition, unknown types, and last the search for matching documents. An early exit either drops
 * the requirement silently or records it as not verifiable. A reason is built as a Wording and
 * rendered to German at once, so to_dict can still phrase it in another language later.
 */
#include "kestravane/case/blueprint/completeness.h"

#include <algorithm>

#include "kestravane/case/blueprint/blueprint_texts.h"
#include "kestravane/case/table_values.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::cases {

core::Json CompletenessFinding::to_dict(std::string_view lang) const {
  core::Json d = core::Json::object();
  d["id"] = id;
  d["label"] = label;
  d["status"] = status;
  d["basis"] = basis;
  d["severity"] = severity;
  d["condition"] = condition;
  d["reason"] = say_or(lang, wording, reason);
  core::Json list = core::Json::array();
  for (const auto& r : refs) list.push_back(cases::to_dict(r));
  d["refs"] = std::move(list);
  return d;
}

std::size_t CompletenessReport::count(const std::string& status) const {
  return static_cast<std::size_t>(std::count_if(findings.begin(), findings.end(),
                                                [&](const CompletenessFinding& f) { return f.status == status; }));
}

core::Json CompletenessReport::to_dict(std::string_view lang) const {
  core::Json d = core::Json::object();
  d["blueprint"] = blueprint;
  d["checked_documents"] = checked_documents;
  core::Json list = core::Json::array();
  for (const auto& f : findings) list.push_back(f.to_dict(lang));
  d["findings"] = std::move(list);
  d["missing"] = count(STATUS_MISSING);
  d["fulfilled"] = count(STATUS_OK);
  d["unverifiable"] = count(STATUS_UNVERIFIABLE);
  return d;
}

// Understands two forms: one of the words true, immer and always, or a single hat_doc_type('x')
// with an optional nicht in front. Keywords match in any letter case, but the type inside the
// quotes is compared exactly. With "rechnung" present, "nicht hat_doc_type('rechnung')" is
// verifiable and does not apply.
ConditionOutcome evaluate_condition(const std::string& condition, const std::vector<std::string>& present_types) {
  static const auto function_form = core::Regex::compile(
      std::string_view(R"((?:(nicht)\s+)?hat_doc_type\(\s*['"]([A-Za-z0-9_-]+)['"]\s*\))"), core::RE_IGNORECASE);
  const std::string text = core::strip(condition);
  // applies is false here as well, so a caller must test verifiable first or it would take an
  // unreadable condition for one that does not hold.
  auto unverifiable = [](Wording why) { return ConditionOutcome{false, false, say("de", why), why}; };
  if (text.empty()) return unverifiable({"compl.no_condition", {}});
  const std::string folded = core::lower(text);
  if (folded == "true" || folded == "immer" || folded == "always") return {true, true, "", {}};
  const std::u32string t = core::to_u32(text);
  // The whole text has to match. Two calls joined by another word therefore end as an unknown
  // condition instead of being judged by the first call alone.
  if (auto m = function_form->fullmatch(t)) {
    const std::string type = core::to_utf8(m->group(2));
    const bool present = std::find(present_types.begin(), present_types.end(), type) != present_types.end();
    return {true, m->matched(1) ? !present : present, "", {}};
  }
  return unverifiable({"compl.condition_unknown", {{"condition", text}}});
}

CompletenessReport check_completeness(const CaseDocumentIndex& index, const Blueprint& bp,
                                      const std::map<std::string, SourceRef>& refs_by_sha,
                                      std::optional<CalendarDate> today) {
  const CalendarDate day = today.value_or(today_local());
  CompletenessReport report;
  report.blueprint = bp.name;
  std::vector<const CaseDocument*> live;
  std::vector<std::string> present;
  for (const auto& d : index.documents()) {
    if (d.ignored) continue;
    live.push_back(&d);
    // A document without a type still counts as checked, but it can't make a condition true.
    if (!d.doc_type.empty()) present.push_back(d.doc_type);
  }
  report.checked_documents = live.size();

  for (const auto& req : bp.required_documents) {
    // A requirement that starts after the day of the check yields no finding; one that starts on
    // that very day is checked. Without a readable date there is no limit.
    if (auto from = parse_iso_date_prefix(table_text(req, "gueltig_ab")); from && *from > day) continue;
    CompletenessFinding f;
    f.id = table_text(req, "id");
    f.label = table_text(req, "label");
    if (f.label.empty()) f.label = f.id;
    f.basis = table_text(req, "basis");
    f.severity = table_text(req, "severity");
    if (f.severity.empty()) f.severity = "warn";
    f.condition = table_text(req, "condition");

    const std::string discriminator = table_text(req, "discriminator");
    // This comes before the condition and the document search, so a requirement with a
    // discriminator stays unverifiable even when a matching document is present.
    if (!discriminator.empty()) {
      f.status = STATUS_UNVERIFIABLE;
      // The feature by its name in the case type's language, never its id.
      f.wording = {"compl.discriminator", {{"feature", feature_name(req)}}};
      f.reason = say("de", f.wording);
      report.findings.push_back(std::move(f));
      continue;
    }
    const ConditionOutcome outcome = evaluate_condition(f.condition, present);
    if (!outcome.verifiable) {
      f.status = STATUS_UNVERIFIABLE;
      f.reason = outcome.reason;
      f.wording = outcome.wording;
      report.findings.push_back(std::move(f));
      continue;
    }
    // Understood but not met: the requirement leaves no trace, so the report can hold fewer
    // findings than the case type has requirements.
    if (!outcome.applies) continue;

    std::vector<std::string> targets = table_strings(req, "satisfied_by");
    // Without satisfied_by, the requirement's own id serves as the document type to look for.
    if (targets.empty()) targets = {f.id};
    std::vector<std::string> unknown;
    for (const auto& t : targets)
      if (!bp.doc_type(t)) unknown.push_back(t);
    // One unknown type is enough to stop here, even if a document of another accepted type exists.
    // The lookup of names further down relies on this exit.
    if (!unknown.empty()) {
      f.status = STATUS_UNVERIFIABLE;
      f.wording = {"compl.unknown_types", {{"types", core::join(", ", unknown)}}};
      f.reason = say("de", f.wording);
      report.findings.push_back(std::move(f));
      continue;
    }
    // The accepted types are alternatives: one document of one type fulfils the requirement, and
    // further matches are cited too, in the order of the types and then of the documents.
    for (const auto& t : targets)
      for (const auto* d : live) {
        if (d->doc_type != t) continue;
        auto it = refs_by_sha.find(d->doc_sha);
        f.refs.push_back(it != refs_by_sha.end() ? it->second : document_ref(d->doc_sha, d->file_name));
      }
    if (!f.refs.empty()) {
      f.status = STATUS_OK;
    } else {
      f.status = STATUS_MISSING;
      // The types by their names in the case type's language, for the
      // texts that name them so.
      std::vector<std::string> names;
      // doc_type(t) can't be null at this point, because requirements with unknown types have
      // already left the loop.
      for (const auto& t : targets) names.push_back(bp.doc_type(t)->label.empty() ? t : bp.doc_type(t)->label);
      f.wording = {"compl.no_document", {{"types", core::join(", ", targets)}, {"names", core::join(", ", names)}}};
      f.reason = say("de", f.wording);
    }
    report.findings.push_back(std::move(f));
  }
  return report;
}

}  // namespace kestravane::cases

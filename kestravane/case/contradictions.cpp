/*
 * Checks, period by period, whether a field reads the same in the documents that show it.
 * field_entry finds the pattern for a document's type, compare_field supplies the raw text and its
 * comparison form, and the forms decide the status. Unlike the pairwise comparison, one result
 * takes in any number of documents, and a document without a hit is left out of it. Documents
 * without a period end up in the report's skipped list.
 */
#include "kestravane/case/contradictions.h"

#include <algorithm>

#include "kestravane/case/table_values.h"
#include "kestravane/core/unicode.h"

namespace kestravane::cases {
namespace {

// The field entry of a cross check for one document: the check itself when
// it has a pattern, else the named field of the document type's schema.
const core::Json* field_entry(const core::Json& check, const Blueprint& bp, const std::string& doc_type) {
  // A pattern in the check itself applies to all document types alike. Either way the pointer
  // leads into the blueprint's data, so the caller neither owns it nor may keep it longer than the
  // blueprint.
  if (table_filled(check, "pattern")) return &check;
  const core::Json* schema = schema_for(bp, doc_type);
  if (!schema || !schema->contains("fields") || !(*schema)["fields"].is_array()) return nullptr;
  const std::string id = table_text(check, "field");
  for (const auto& f : (*schema)["fields"])
    if (table_text(f, "id") == id) return &f;
  return nullptr;
}

}  // namespace

core::Json ValueOccurrence::to_dict() const {
  core::Json d = core::Json::object();
  d["doc_sha"] = doc_sha;
  d["file_name"] = file_name;
  d["raw"] = raw;
  d["normalized"] = normalized;
  d["ref"] = ref ? cases::to_dict(*ref) : core::Json(nullptr);
  return d;
}

core::Json CrossCheckResult::to_dict() const {
  core::Json d = core::Json::object();
  d["check_id"] = check_id;
  d["label"] = label;
  d["period"] = period;
  d["status"] = status;
  core::Json list = core::Json::array();
  for (const auto& o : occurrences) list.push_back(o.to_dict());
  d["occurrences"] = std::move(list);
  return d;
}

// Counts results, each being one check in one period, not the documents or values that disagree.
std::size_t CrossCheckReport::deviations() const {
  return static_cast<std::size_t>(std::count_if(results.begin(), results.end(), [](const CrossCheckResult& r) {
    return r.status == STATUS_DIFFERS;
  }));
}

core::Json CrossCheckReport::to_dict(std::string_view lang) const {
  core::Json d = core::Json::object();
  core::Json list = core::Json::array();
  for (const auto& r : results) list.push_back(r.to_dict());
  d["results"] = std::move(list);
  core::Json skips = core::Json::array();
  for (const auto& s : skipped) skips.push_back({{"check_id", s.check_id}, {"label", s.label}, {"reason", say_or(lang, s.wording, s.reason)}});
  d["skipped"] = std::move(skips);
  d["deviations"] = deviations();
  return d;
}

CrossCheckReport check_contradictions(const std::vector<CaseDocument>& documents,
                                      const std::map<std::string, std::u32string>& texts, const Blueprint& bp,
                                      const DocRefFor& ref_for) {
  CrossCheckReport report;
  std::vector<const CaseDocument*> live;
  for (const auto& d : documents)
    if (!d.ignored && !d.doc_type.empty()) live.push_back(&d);
  for (const auto& check : bp.cross_checks) {
    const std::string id = table_text(check, "id");
    std::string label = table_text(check, "label");
    if (label.empty()) label = id;
    const std::vector<std::string> types = table_strings(check, "doc_types");
    std::vector<const CaseDocument*> dated;
    std::vector<std::string> undated;
    for (const auto* d : live) {
      // A check that lists no types applies to every live document.
      if (!types.empty() && std::find(types.begin(), types.end(), d->doc_type) == types.end()) continue;
      if (d->period.empty()) undated.push_back(d->file_name);
      else dated.push_back(d);
    }
    // All undated documents of a check share one entry that gives their number and names. The
    // check still goes on with the dated ones, so the same check can appear under both skipped and
    // results.
    if (!undated.empty()) {
      Wording why{"cross.undated", {{"n", std::to_string(undated.size())}, {"files", core::join(", ", undated)}}};
      report.skipped.push_back({id, label, say("de", why), why});
    }
    // Collects each period once, in order of first appearance, so the results follow the order of
    // the documents rather than that of the calendar.
    std::vector<std::string> periods;
    for (const auto* d : dated)
      if (std::find(periods.begin(), periods.end(), d->period) == periods.end()) periods.push_back(d->period);
    for (const auto& period : periods) {
      // The status starts as equal and is changed only when a differing value turns up below.
      CrossCheckResult result{id, label, period, STATUS_EQUAL, {}};
      for (const auto* d : dated) {
        if (d->period != period) continue;
        const core::Json* field = field_entry(check, bp, d->doc_type);
        // The type's schema may not have this field; such a document is passed over without an
        // entry in the report.
        if (!field) continue;
        auto it = texts.find(d->doc_sha);
        const std::u32string empty;
        const auto hit = compare_field(it == texts.end() ? empty : it->second, *field);
        if (!hit) continue;
        ValueOccurrence o{d->doc_sha, d->file_name, hit->raw, hit->value, std::nullopt};
        // A reference is attached when the caller supplied ref_for; otherwise the occurrence
        // carries its value without one.
        if (ref_for) o.ref = ref_for(*d, hit->offset);
        result.occurrences.push_back(std::move(o));
      }
      // One value has nothing to disagree with, so a period with fewer than two occurrences yields
      // no result at all, not an "equal" one.
      if (result.occurrences.size() < 2) continue;
      // Comparing with the first occurrence is enough: if all equal it, they equal one another.
      // For "a1", "a1" and "a2" the third sets the status, and all three stay listed, so the
      // report shows which document deviates.
      for (const auto& o : result.occurrences)
        if (o.normalized != result.occurrences.front().normalized) result.status = STATUS_DIFFERS;
      report.results.push_back(std::move(result));
    }
  }
  return report;
}

}  // namespace kestravane::cases

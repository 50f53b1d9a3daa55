/*
 * Reads the same fields from two documents and sets their values side by side. candidate_pairs
 * proposes pairs by type alone; compare then runs assert_comparable, which throws when the periods
 * are unknown or unlike, so a caller working through the candidates must expect refusals.
 * resolve_fields settles the patterns before a text is read, and comparison_value brings both raw
 * texts into the form that decides equality, while the findings keep the raw texts.
 */
#include "kestravane/case/comparison.h"

#include <algorithm>
#include <map>
#include <set>

#include "kestravane/case/table_values.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::cases {
namespace {

// An absent reference becomes a JSON null, so the key is present in every finding.
core::Json ref_json(const std::optional<SourceRef>& ref) { return ref ? cases::to_dict(*ref) : core::Json(nullptr); }

std::string label_or_id(const core::Json& entry) {
  const std::string label = table_text(entry, "label");
  return label.empty() ? table_text(entry, "id") : label;
}

// Returns a pointer into the blueprint's schema, not a copy, so it must not outlive the blueprint.
// The first field with the id wins; a missing schema or a "fields" entry that is no array gives
// nullptr.
const core::Json* schema_field(const Blueprint& bp, const std::string& doc_type, const std::string& id) {
  const core::Json* schema = schema_for(bp, doc_type);
  if (!schema || !schema->contains("fields") || !(*schema)["fields"].is_array()) return nullptr;
  for (const auto& f : (*schema)["fields"])
    if (table_text(f, "id") == id) return &f;
  return nullptr;
}

}  // namespace

core::Json FieldFinding::to_dict() const {
  core::Json d = core::Json::object();
  d["field_id"] = field_id;
  d["label"] = label;
  d["status"] = status;
  d["left_value"] = left_value;
  d["right_value"] = right_value;
  d["left_ref"] = ref_json(left_ref);
  d["right_ref"] = ref_json(right_ref);
  return d;
}

// Fields missing on one or both sides have a status of their own and don't count as deviations.
std::size_t ComparisonResult::deviations() const {
  return static_cast<std::size_t>(
      std::count_if(findings.begin(), findings.end(), [](const FieldFinding& f) { return f.status == STATUS_DIFFERS; }));
}

core::Json ComparisonResult::to_dict() const {
  core::Json d = core::Json::object();
  d["pair_id"] = pair_id;
  d["label"] = label;
  d["left_file"] = left_file;
  d["right_file"] = right_file;
  d["period"] = period;
  d["skipped_reason"] = skipped_reason;
  core::Json list = core::Json::array();
  for (const auto& f : findings) list.push_back(f.to_dict());
  d["findings"] = std::move(list);
  d["deviations"] = deviations();
  return d;
}

std::optional<std::string> comparison_value(std::string_view raw, std::string_view kind) {
  if (kind == KIND_AMOUNT) {
    std::string compact;
    // Blanks inside an amount are removed before it is normalised, so "1 234,50" and "1234,50"
    // reach normalize_amount as the same text.
    for (char32_t c : core::to_u32_lenient(raw))
      if (!core::is_space(c)) compact += core::to_utf8(c);
    return normalize_amount(compact);
  }
  const std::string text = core::strip(raw);
  if (text.empty()) return std::nullopt;
  if (kind == KIND_DATE) {
    // The year must lie between 1900 and 2099, and text after the date is dropped: "5.3.2024
    // (Eingang)" becomes "2024-03-05". The digits are rearranged without a calendar check.
    static const auto leading = core::Regex::compile(std::string_view(R"(([0-9]{1,2})\.([0-9]{1,2})\.((?:19|20)[0-9]{2}))"));
    const std::u32string t = core::to_u32_lenient(text);
    if (auto m = leading->match(t)) {
      // Pads day and month to two digits, so that "5.3.2024" and "05.03.2024" compare equal.
      auto two = [&](std::size_t g) {
        std::string s = core::to_utf8(m->group(g));
        return s.size() == 1 ? "0" + s : s;
      };
      return core::to_utf8(m->group(3)) + "-" + two(2) + "-" + two(1);
    }
    return text;
  }
  return core::lower(core::collapse_whitespace(text));
}

std::optional<FieldHit> compare_field(std::u32string_view text, const core::Json& field) {
  return find_field(text, field, [](std::string_view raw, std::string_view kind) { return comparison_value(raw, kind); });
}

// The pairs hold pointers into documents and bp.compare_pairs, so both must stay alive and
// unchanged while the pairs are in use. Two left and three right documents give six pairs; periods
// are not looked at here.
std::vector<CandidatePair> candidate_pairs(const std::vector<CaseDocument>& documents, const Blueprint& bp) {
  std::map<std::string, std::vector<const CaseDocument*>> by_type;
  for (const auto& d : documents)
    if (!d.ignored && !d.doc_type.empty()) by_type[d.doc_type].push_back(&d);
  std::vector<CandidatePair> out;
  for (const auto& entry : bp.compare_pairs) {
    // Looking up a type no document has inserts an empty list, and the loops below then do
    // nothing. The second lookup may insert while lefts is in use, which std::map allows without
    // invalidating references.
    const auto& lefts = by_type[table_text(entry, "left")];
    const auto& rights = by_type[table_text(entry, "right")];
    for (const auto* l : lefts)
      for (const auto* r : rights)
        if (l != r) out.push_back({l, r, &entry});
  }
  return out;
}

void assert_comparable(const CaseDocument& left, const CaseDocument& right, const core::Json& entry) {
  const std::string want_left = table_text(entry, "left"), want_right = table_text(entry, "right");
  // Comparing sets accepts the two types in either order, yet refuses two documents of one type
  // when the entry names two different ones.
  if (std::set<std::string>{left.doc_type, right.doc_type} != std::set<std::string>{want_left, want_right}) {
    std::vector<std::string> wanted = {want_left, want_right};
    std::sort(wanted.begin(), wanted.end());
    throw NotComparableError(
        {"cmp.type_mismatch", {{"left", left.doc_type}, {"right", right.doc_type}, {"wanted", core::join(", ", wanted)}}});
  }
  if (left.doc_sha == right.doc_sha) throw NotComparableError({"cmp.same_document", {}});
  // Unknown periods are ruled out before the comparison below, as two empty periods would
  // otherwise pass for the same one.
  if (left.period.empty() || right.period.empty()) {
    const std::string unknown = left.period.empty() ? left.file_name : right.file_name;
    throw NotComparableError({"cmp.period_unknown", {{"file", unknown}}});
  }
  if (left.period != right.period)
    throw NotComparableError({"cmp.periods_differ", {{"left", left.period}, {"right", right.period}}});
}

// An entry with its own pattern is taken as it stands, as is every entry when there is no
// blueprint. Otherwise the left type's schema is asked first, then the right one's, and an entry
// found in neither is passed on unchanged.
std::vector<core::Json> resolve_fields(const core::Json& entry, const Blueprint* bp) {
  std::vector<core::Json> out;
  if (!entry.is_object() || !entry.contains("fields") || !entry["fields"].is_array()) return out;
  for (const auto& field : entry["fields"]) {
    if (!bp || table_filled(field, "pattern")) {
      out.push_back(field);
      continue;
    }
    const std::string id = table_text(field, "id");
    const core::Json* base = schema_field(*bp, table_text(entry, "left"), id);
    if (!base) base = schema_field(*bp, table_text(entry, "right"), id);
    if (!base) {
      out.push_back(field);
      continue;
    }
    // Works on a copy, so the blueprint's schema stays as it was. Filled values of the entry
    // override the schema's, while blank ones don't erase them: a schema label "Betrag" survives
    // an entry whose label is empty.
    core::Json merged = *base;
    if (field.is_object())
      for (const auto& [key, value] : field.items())
        if (json_filled(value)) merged[key] = value;
    out.push_back(std::move(merged));
  }
  return out;
}

ComparisonResult compare(const CaseDocument& left, std::u32string_view left_text, const CaseDocument& right,
                         std::u32string_view right_text, const core::Json& entry, const DocRefFor& ref_for,
                         const Blueprint* bp) {
  assert_comparable(left, right, entry);
  ComparisonResult result;
  result.pair_id = table_text(entry, "id");
  result.label = table_text(entry, "label");
  result.left_file = left.file_name;
  result.right_file = right.file_name;
  // Either side would do, since assert_comparable has established that both periods are equal.
  result.period = left.period;
  for (const auto& field : resolve_fields(entry, bp)) {
    FieldFinding f;
    f.field_id = table_text(field, "id");
    f.label = label_or_id(field);
    const auto l = compare_field(left_text, field);
    const auto r = compare_field(right_text, field);
    if (l) f.left_value = l->raw;
    if (r) f.right_value = r->raw;
    // A value found on one side alone is still shown in the finding, but both references stay
    // unset.
    if (!l || !r) {
      f.status = STATUS_ABSENT;
    } else {
      // Equality is decided on the comparison forms, so "5.3.2024" and "05.03.2024" in a date
      // field count as equal although the raw values differ.
      f.status = l->value == r->value ? STATUS_EQUAL : STATUS_DIFFERS;
      if (ref_for) {
        f.left_ref = ref_for(left, l->offset);
        f.right_ref = ref_for(right, r->offset);
      }
    }
    result.findings.push_back(std::move(f));
  }
  return result;
}

}  // namespace kestravane::cases

/*
 * Turns a case type's deadline rules into findings by pairing each rule with the extraction
 * results that hold its anchor field. compute_deadlines starts from the anchor date, applies the
 * optional fiction days, the duration and the optional weekend rule in that order, and stops at
 * the first step that fails. A finding ends up either computable, with its dates and citation, or
 * with a reason kept twice: as German text and as a Wording that to_dict can render in another
 * language. The date helpers return no value for failure, so every step checks before the next one
 * uses the date.
 */
#include "kestravane/case/deadlines.h"

#include "kestravane/case/table_values.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::cases {
namespace {

// Separates a rule whose anchor no schema declares from one that merely finds no date in the
// documents. Schemas without a "fields" array are skipped, not treated as errors.
bool schema_declares(const Blueprint& bp, const std::string& field_id) {
  for (const auto& schema : bp.extract_schemas) {
    if (!schema.is_object() || !schema.contains("fields") || !schema["fields"].is_array()) continue;
    for (const auto& f : schema["fields"])
      if (table_text(f, "id") == field_id) return true;
  }
  return false;
}

// Digits as a count; none when it does not fit (far beyond any calendar).
std::optional<long long> count(std::u32string_view digits) {
  // A part missing from the duration arrives here as an empty group and counts as zero, so "P1M"
  // gives zero years and zero days.
  if (digits.empty()) return 0;
  // Twelve digits stay below 10^12, so the sum cannot overflow a long long. The limit is on
  // length, so leading zeros count towards it too.
  if (digits.size() > 12) return std::nullopt;
  long long v = 0;
  for (char32_t c : digits) v = v * 10 + static_cast<long long>(c - U'0');
  return v;
}

DeadlineFinding finding_for(const core::Json& rule) {
  DeadlineFinding f;
  f.rule_id = table_text(rule, "id");
  f.label = table_text(rule, "label");
  // The label is what people read, so a rule without one shows its id.
  if (f.label.empty()) f.label = f.rule_id;
  f.basis = table_text(rule, "basis");
  return f;
}

}  // namespace

core::Json DeadlineFinding::to_dict(std::string_view lang) const {
  core::Json d = core::Json::object();
  d["rule_id"] = rule_id;
  d["label"] = label;
  d["basis"] = basis;
  d["computable"] = computable;
  d["reason"] = say_or(lang, wording, reason);
  d["doc_sha"] = doc_sha;
  d["file_name"] = file_name;
  d["anchor_value"] = anchor_value;
  d["fiktion_value"] = fiktion_value;
  d["due_date"] = due_date;
  d["weekend_adjusted"] = weekend_adjusted;
  d["ref"] = ref ? cases::to_dict(*ref) : core::Json(nullptr);
  return d;
}

std::size_t DeadlineReport::computed() const {
  std::size_t n = 0;
  for (const auto& f : findings) n += f.computable ? 1 : 0;
  return n;
}

// Each finding is either computable or not, so the two counts always add up to the number of
// findings.
std::size_t DeadlineReport::unresolvable() const { return findings.size() - computed(); }

core::Json DeadlineReport::to_dict(std::string_view lang) const {
  core::Json list = core::Json::array();
  for (const auto& f : findings) list.push_back(f.to_dict(lang));
  core::Json d = core::Json::object();
  d["findings"] = std::move(list);
  d["computed"] = computed();
  d["unresolvable"] = unresolvable();
  return d;
}

std::optional<Duration> parse_duration(std::string_view text) {
  static const auto re = core::Regex::compile(std::string_view(R"(P(?:([0-9]+)Y)?(?:([0-9]+)M)?(?:([0-9]+)D)?)"));
  const std::u32string t = core::strip(core::to_u32_lenient(text));
  auto m = re->fullmatch(t);
  // All three parts are optional in the pattern, so a bare "P" matches and has to be refused here.
  // "P0D" passes as a duration of zero.
  if (!m || (!m->matched(1) && !m->matched(2) && !m->matched(3))) return std::nullopt;
  Duration d;
  auto years = count(m->group(1)), months = count(m->group(2)), days = count(m->group(3));
  // A part too long to count cannot land in the calendar; the caller sees
  // it as out of range through an absurd value.
  d.years = years.value_or(1'000'000);
  d.months = months.value_or(1'000'000);
  d.days = days.value_or(1'000'000'000);
  return d;
}

std::optional<CalendarDate> add_duration(const CalendarDate& date, std::string_view duration) {
  const auto d = parse_duration(duration);
  if (!d) return std::nullopt;
  CalendarDate out = date;
  // The order changes the result: 28 February 2023 plus "P1M1D" gives 28 March and then 29 March,
  // while days first would give 1 March and then 1 April.
  if (d->years || d->months) {
    // Bounds both parts before the multiplication, so at most 2,400,000 months reach add_months.
    if (d->years > 100'000 || d->months > 1'200'000) return std::nullopt;
    auto moved = add_months(out, d->years * 12 + d->months);
    if (!moved) return std::nullopt;
    out = *moved;
  }
  return add_days(out, d->days);
}

std::optional<CalendarDate> shift_to_business_day(const CalendarDate& d) { return next_business_day(d); }

// Rules form the outer loop and extractions the inner one, so findings are grouped by rule. One
// rule can yield several findings, one for each matching result, or none at all.
DeadlineReport compute_deadlines(const Blueprint& bp, const std::vector<ExtractionResult>& extractions) {
  DeadlineReport report;
  for (const auto& rule : bp.deadline_rules) {
    const std::string anchor = table_text(rule, "anchor");
    if (!schema_declares(bp, anchor)) {
      // Reported once for the rule as a whole, without a document, instead of once per extraction.
      DeadlineFinding f = finding_for(rule);
      f.wording = {"dl.anchor_unmapped", {{"anchor", anchor}}};
      f.reason = say("de", f.wording);
      report.findings.push_back(std::move(f));
      continue;
    }
    const auto valid_from = parse_iso_date_prefix(table_text(rule, "gueltig_ab"));
    const std::string offset = table_text(rule, "offset");
    for (const auto& result : extractions) {
      const ExtractedField* field = result.field(anchor);
      // These skips leave no finding: the document simply does not offer this anchor. Requiring a
      // ref here also means that every computable finding carries a citation.
      if (!field || field->kind != KIND_DATE || !field->ref) continue;
      const auto anchor_date = parse_iso_date(field->value);
      if (!anchor_date) continue;
      // An anchor date equal to gueltig_ab still falls under the rule. When gueltig_ab yields no
      // date, this check drops out.
      if (valid_from && *valid_from > *anchor_date) continue;

      DeadlineFinding f = finding_for(rule);
      f.doc_sha = result.doc_sha;
      f.file_name = result.file_name;
      // A finding that is not computable names the rule, the document and
      // the reason only.
      auto refuse = [&](Wording why) {
        // The text is built before `why` is moved from. The finding itself is moved into the
        // report, so each caller must continue with the next extraction right after refusing.
        f.reason = say("de", why);
        f.wording = std::move(why);
        report.findings.push_back(std::move(f));
      };
      std::optional<CalendarDate> start = anchor_date;
      const bool fiction = table_filled(rule, "fiktion_tage");
      if (fiction) {
        const auto days = table_int(rule, "fiktion_tage");
        if (!days) {
          refuse({"dl.fiction_not_days", {{"value", table_text(rule, "fiktion_tage")}}});
          continue;
        }
        start = add_days(*anchor_date, *days);
        // The fiction date leaves the weekend whether or not the rule has a weekend_rule, and the
        // duration then runs from the moved date. With 3 days, Wednesday 1 May 2024 gives Saturday
        // 4 May, moved to Monday 6 May; "P1M" then ends on 6 June.
        if (start) start = next_business_day(*start);
        if (!start) {
          refuse({"dl.out_of_calendar", {}});
          continue;
        }
      }
      // add_duration returns no value for a malformed duration and for a date outside the calendar
      // alike. Parsing first lets the two get different reasons.
      if (!parse_duration(offset)) {
        refuse({"dl.duration_invalid", {{"offset", offset}}});
        continue;
      }
      auto due = add_duration(*start, offset);
      bool adjusted = false;
      if (due && table_filled(rule, "weekend_rule")) {
        auto moved = next_business_day(*due);
        adjusted = moved && *moved != *due;
        // If the move fails, `due` becomes empty and the check below reports it as out of the
        // calendar.
        due = moved;
      }
      if (!due) {
        refuse({"dl.out_of_calendar", {}});
        continue;
      }
      f.computable = true;
      f.anchor_value = anchor_date->iso();
      if (fiction) f.fiktion_value = start->iso();
      f.due_date = due->iso();
      f.weekend_adjusted = adjusted;
      f.ref = field->ref;
      report.findings.push_back(std::move(f));
    }
  }
  return report;
}

}  // namespace kestravane::cases

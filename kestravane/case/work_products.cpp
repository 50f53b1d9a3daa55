/*
 * Turns the results of case analyses, or a filled template, into Markdown documents with a
 * citation count and warnings. build_work_product reads the definition's source and either hands
 * over to template_product or checks the name and lets render_source pick a renderer. The
 * renderers collect lines in a Body and return the text together with its citation count; the
 * builder then sets the title in front and compares the count with what the definition demands.
 * Analysis results arrive as pointers that may be null, and a missing result renders like an empty
 * one.
 */
#include "kestravane/case/work_products.h"

#include <algorithm>

#include "kestravane/case/blueprint/role_texts.h"
#include "kestravane/case/table_values.h"
#include "kestravane/core/numbers.h"
#include "kestravane/core/unicode.h"
#include "kestravane/templates/template_loader.h"

namespace kestravane::cases {
namespace {

const char* DASH = "—";
const char* HARD_BREAK = "  ";  // two trailing blanks: a Markdown line break

std::string num(std::size_t n) { return std::to_string(n); }

// A table cell: "|" escaped, every line break (CR LF, CR or LF) a blank.
std::string cell(const std::string& text, bool escape_bars) {
  // Works byte by byte, which suits UTF-8 because "|", CR and LF do not occur inside a multi-byte
  // character.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += ' ';
      // Steps over the LF of a CR LF pair, so "a\r\nb" becomes "a b" with one blank, not two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += ' ';
    } else if (c == '|' && escape_bars) {
      out += "\\|";
    } else {
      out += c;
    }
  }
  return out;
}

std::string row(const std::vector<std::string>& cells, bool escape_bars) {
  std::vector<std::string> parts;
  for (const auto& c : cells) parts.push_back(cell(c, escape_bars));
  return "| " + core::join(" | ", parts) + " |";
}

// Lines of a body; sections begin with an empty line, their heading and an
// empty line.
struct Body {
  std::string lang;
  std::vector<std::string> lines;
  void line(std::string text) { lines.push_back(std::move(text)); }
  void blank() { lines.emplace_back(); }
  void section(const std::string& heading) {
    blank();
    line("### " + heading);
    blank();
  }
  void table(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows) {
    // The whole table goes in as one entry with its own line breaks; text() joins with the same
    // "\n", so the result still reads as separate lines.
    line(markdown_table(header, rows, lang));
  }
  std::string text() const { return core::join("\n", lines); }
};

std::string cite(const std::optional<SourceRef>& ref, std::string_view lang) { return ref ? label(*ref, lang) : DASH; }

// The text of `key` in `lang`.
struct Say {
  // A view, not a copy: the language text has to outlive the Say. The renderers meet this by
  // keeping it as a local built from their own parameter.
  std::string_view lang;
  std::string operator()(std::string_view key, const TextParams& params = {}) const { return say(lang, key, params); }
};

// Expects a fraction: 0.87 is shown as "87%".
std::string percent(double confidence) { return core::format_fixed(confidence * 100.0, 0) + "%"; }


}  // namespace

// build_work_product accepts these names besides "template". A name added here also needs a branch
// in render_source, whose last line would otherwise render it as contradictions.
const std::vector<std::string>& PHASE_SOURCES() {
  static const std::vector<std::string> sources = {"phase2",  "phase3",  "phase4",  "phase5", "phase6",
                                                   "phase3b", "phase3c", "phase7a", "phase7b"};
  return sources;
}

core::Json WorkProduct::to_dict() const {
  core::Json d = core::Json::object();
  d["product_id"] = product_id;
  d["title"] = title;
  d["markdown"] = markdown;
  d["source"] = source;
  d["citations"] = citations;
  d["warnings"] = warnings;
  return d;
}

core::Json SkippedPair::to_dict(std::string_view lang) const {
  return core::Json{{"pair_id", pair_id},
                    {"left_file", left_file},
                    {"right_file", right_file},
                    {"reason", say_or(lang, wording, reason)}};
}

// Sums over the pairs that were compared; refused pairs in `skipped` add nothing.
std::size_t ComparisonRun::deviations() const {
  std::size_t n = 0;
  for (const auto& r : results) n += r.deviations();
  return n;
}

std::string markdown_table(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows,
                           std::string_view lang) {
  // Without rows not even the header appears, just the one sentence.
  if (rows.empty()) return say(lang, "wp.no_entries");
  std::vector<std::string> lines = {row(header, false)};
  // One "---" per header cell: three columns give "|---|---|---|". Row lengths are not compared
  // with the header, so a new column has to be added to both by the renderer.
  lines.push_back("|" + core::join("|", std::vector<std::string>(header.size(), "---")) + "|");
  for (const auto& r : rows) lines.push_back(row(r, true));
  return core::join("\n", lines);
}

// ---- renderers ------------------------------------------------------------------------

Rendered render_documents(const CaseDocumentIndex& documents, std::string_view lang) {
  const Say t{lang};
  std::vector<const CaseDocument*> docs = by_file_name(documents);
  // Counts the documents that are not ignored; the ignored ones still get a row, so the number in
  // the head line can be smaller than the number of rows.
  std::size_t live = 0;
  std::vector<std::vector<std::string>> rows;
  for (const auto* d : docs) {
    const std::string type_label = d->doc_type_label.empty() ? d->doc_type : d->doc_type_label;
    if (d->ignored) {
      rows.push_back({d->file_name, t("wp.docs.ignored", {{"type", type_label}}), DASH, DASH});
      continue;
    }
    ++live;
    // Decided by doc_type and not by the label, so a document with a label but no type shows as
    // unclassified and without a confidence.
    const bool typed = !d->doc_type.empty();
    rows.push_back({d->file_name, typed ? type_label : t("wp.docs.unclassified"),
                    typed ? percent(d->doc_type_confidence) : DASH, d->period.empty() ? DASH : d->period});
  }
  Body b{std::string(lang), {}};
  b.line(t("wp.docs.head", {{"n", num(live)}}));
  b.blank();
  b.table({t("wp.col.document"), t("wp.col.type"), t("wp.col.confidence"), t("wp.col.period")}, rows);
  return {b.text(), 0};
}

Rendered render_parties(const CasePartyIndex& parties, const std::function<std::string(const Party&)>& real_name_of,
                        std::string_view lang) {
  const Say t{lang};
  // Pointers into the index: sorting them leaves the index in its own order and copies no party.
  std::vector<const Party*> list;
  for (const auto& p : parties.parties()) list.push_back(&p);
  // Most mentioned first, equal counts by display_name: B with 5, A with 5 and C with 9 come out
  // as C, A, B. The order follows display_name even where a real name is shown in the row.
  std::stable_sort(list.begin(), list.end(), [](const Party* a, const Party* b) {
    return a->mentions != b->mentions ? a->mentions > b->mentions : a->display_name < b->display_name;
  });
  std::vector<std::vector<std::string>> rows;
  long long citations = 0;
  for (const auto* p : list) {
    // The callback may be unset, and calling an empty std::function throws, so it is tested first.
    // An empty answer falls back to display_name.
    std::string name = real_name_of ? real_name_of(*p) : std::string();
    if (name.empty()) name = p->display_name;
    if (p->first_seen) ++citations;
    rows.push_back({name, t(p->subject_kind == "natural" ? "wp.party.person" : "wp.party.org"),
                    p->role.empty() ? t("wp.party.no_role") : role_text(p->role, lang), std::to_string(p->mentions) + "×",
                    cite(p->first_seen, lang)});
  }
  Body b{std::string(lang), {}};
  b.table({t("wp.col.party"), t("wp.col.kind"), t("wp.col.role"), t("wp.col.mentions"), t("wp.col.first")}, rows);
  return {b.text(), citations};
}

Rendered render_completeness(const CompletenessReport& report, std::string_view lang) {
  const Say t{lang};
  Body b{std::string(lang), {}};
  b.line(t("wp.compl.head", {{"checked", num(report.checked_documents)},
                             {"missing", num(report.count(STATUS_MISSING))},
                             {"fulfilled", num(report.count(STATUS_OK))},
                             {"unverifiable", num(report.count(STATUS_UNVERIFIABLE))}}));
  long long citations = 0;
  // Sets the order of the sections: what is missing comes first, what is fulfilled last.
  const std::vector<std::pair<const char*, const char*>> sections = {
      {STATUS_MISSING, "wp.sec.missing"}, {STATUS_UNVERIFIABLE, "wp.sec.unverifiable"}, {STATUS_OK, "wp.sec.fulfilled"}};
  for (const auto& [status, heading] : sections) {
    // Leaves out the heading of a status without findings.
    if (report.count(status) == 0) continue;
    b.section(t(heading));
    for (const auto& f : report.findings) {
      if (f.status != status) continue;
      // The hard break here and the two blanks at the start of the next line keep both lines
      // inside one list item, with the second on a line of its own.
      b.line("- **" + f.label + "**" + (f.basis.empty() ? "" : " — " + f.basis) + HARD_BREAK);
      std::vector<std::string> refs;
      for (const auto& r : f.refs) refs.push_back(label(r, lang));
      // Counts references, not findings: a finding with three refs adds three. One without any
      // adds nothing and shows its reason instead.
      citations += static_cast<long long>(f.refs.size());
      b.line("  " + (refs.empty() ? say_or(lang, f.wording, f.reason) : core::join(", ", refs)));
    }
  }
  return {b.text(), citations};
}

Rendered render_comparison(const ComparisonRun& run, std::string_view lang) {
  const Say t{lang};
  Body b{std::string(lang), {}};
  b.line(t("wp.cmp.head", {{"n", num(run.deviations())}, {"pairs", num(run.results.size())}}));
  long long citations = 0;
  // Writes one side's cell and counts its reference as a side effect, so a finding with references
  // on both sides adds two citations. Call it once per cell.
  auto side = [&](const std::string& value, const std::optional<SourceRef>& ref) {
    std::string text = value.empty() ? DASH : value;
    if (ref) {
      text += " (" + label(*ref, lang) + ")";
      ++citations;
    }
    return text;
  };
  for (const auto& r : run.results) {
    b.section(r.label + t("wp.colon") + r.left_file + " ↔ " + r.right_file +
              (r.period.empty() ? "" : t("wp.period_suffix", {{"period", r.period}})));
    std::vector<std::vector<std::string>> rows;
    for (const auto& f : r.findings) {
      // A status that is neither of the two named here falls through to the "absent" text.
      const std::string verdict = t(f.status == STATUS_DIFFERS ? "wp.verdict.differs"
                                    : f.status == STATUS_EQUAL ? "wp.verdict.equal"
                                                               : "wp.verdict.absent");
      rows.push_back({f.label, side(f.left_value, f.left_ref), side(f.right_value, f.right_ref), verdict});
    }
    b.table({t("wp.col.field"), r.left_file, r.right_file, t("wp.col.finding")}, rows);
  }
  if (!run.skipped.empty()) {
    b.section(t("wp.sec.not_compared"));
    for (const auto& s : run.skipped)
      b.line("- " + s.left_file + " ↔ " + s.right_file + t("wp.colon") + say_or(lang, s.wording, s.reason));
  }
  return {b.text(), citations};
}

Rendered render_summary(const CaseSummary& summary, std::string_view lang) {
  const Say t{lang};
  Body b{std::string(lang), {}};
  // The full stop is added at the end because the text about left-out documents may come in
  // between.
  b.line(t("wp.sum.head", {{"n", num(summary.items.size())}}) +
         (summary.skipped.empty() ? "" : t("wp.sum.left_out", {{"n", num(summary.skipped.size())}})) + ".");
  for (const auto& [heading, items] : summary.by_type(lang)) {
    b.section(heading);
    for (const auto* item : items) {
      b.line("- **" + item->file_name + "** (" + label(item->ref, lang) + ")" + HARD_BREAK);
      b.line("  " + item->text);
    }
  }
  if (!summary.skipped.empty()) {
    b.section(t("wp.sec.not_summarised"));
    for (const auto& s : summary.skipped) b.line("- " + s.file_name + t("wp.colon") + say_or(lang, s.wording, s.reason));
  }
  // One citation per item, in step with the ref label written beside each file name.
  return {b.text(), static_cast<long long>(summary.items.size())};
}

Rendered render_timeline(const Timeline& timeline, std::string_view lang) {
  const Say t{lang};
  Body b{std::string(lang), {}};
  b.line(t("wp.tl.head", {{"n", num(timeline.events.size())}}));
  b.blank();
  std::vector<std::vector<std::string>> rows;
  long long citations = 0;
  for (const auto& e : timeline.events) {
    std::string date = e.date_raw;
    // Shows the raw date text and adds a note for month, year and season precision; any other
    // precision stays bare.
    if (e.date_precision == PRECISION_MONTH) date += t("wp.tl.month");
    else if (e.date_precision == PRECISION_YEAR) date += t("wp.tl.year");
    else if (e.date_precision == PRECISION_SEASON) date += t("wp.tl.season");
    std::vector<std::string> refs;
    for (const auto& r : e.refs) refs.push_back(label(r, lang));
    citations += static_cast<long long>(e.refs.size());
    rows.push_back({date, e.description, core::join("; ", refs)});
  }
  b.table({t("wp.col.date"), t("wp.col.event"), t("wp.col.sources")}, rows);
  if (!timeline.skipped.empty()) {
    b.section(t("wp.sec.not_taken"));
    for (const auto& s : timeline.skipped) b.line("- " + s.file_name + t("wp.colon") + say_or(lang, s.wording, s.reason));
  }
  return {b.text(), citations};
}

Rendered render_contradictions(const CrossCheckReport& report, std::string_view lang) {
  const Say t{lang};
  Body b{std::string(lang), {}};
  b.line(t("wp.cc.head", {{"n", num(report.deviations())}, {"groups", num(report.results.size())}}));
  long long citations = 0;
  for (const auto& r : report.results) {
    b.section(r.label + t("wp.period_suffix", {{"period", r.period}}) + " — " +
              t(r.status == STATUS_DIFFERS ? "wp.verdict.differs" : "wp.verdict.equal"));
    std::vector<std::vector<std::string>> rows;
    for (const auto& o : r.occurrences) {
      // An occurrence without a reference still gets its row, with a dash as source, but is not
      // counted.
      if (o.ref) ++citations;
      rows.push_back({o.file_name, o.raw, cite(o.ref, lang)});
    }
    b.table({t("wp.col.document"), t("wp.col.value"), t("wp.col.source")}, rows);
  }
  if (!report.skipped.empty()) {
    b.section(t("wp.sec.not_checked"));
    for (const auto& s : report.skipped) b.line("- " + s.label + t("wp.colon") + say_or(lang, s.wording, s.reason));
  }
  return {b.text(), citations};
}

Rendered render_deadlines(const DeadlineReport& report, std::string_view lang) {
  const Say t{lang};
  Body b{std::string(lang), {}};
  b.line(t("wp.dl.head", {{"n", num(report.computed())}}));
  b.blank();
  // No rule found its start date in any document: nothing was computed
  // and nothing failed, so the product says so instead of an empty table
  // (and needs no citation).
  if (report.findings.empty()) {
    b.line(t("wp.dl.none"));
    // The third value sets nothing_found, which keeps build_work_product from warning about
    // missing citations although the count is 0.
    return {b.text(), 0, true};
  }
  std::vector<std::vector<std::string>> rows;
  for (const auto& f : report.findings) {
    // Left out of the table here and listed with its reason further down.
    if (!f.computable) continue;
    rows.push_back({f.label, f.due_date,
                    f.anchor_value + (f.fiktion_value.empty() ? "" : t("wp.dl.fiction", {{"date", f.fiktion_value}})),
                    cite(f.ref, lang) + (f.weekend_adjusted ? t("wp.dl.weekend") : "")});
  }
  b.table({t("wp.col.deadline"), t("wp.col.due"), t("wp.col.anchor"), t("wp.col.source")}, rows);
  if (report.unresolvable() > 0) {
    b.section(t("wp.sec.not_computable"));
    for (const auto& f : report.findings)
      if (!f.computable) b.line("- **" + f.label + "**" + t("wp.colon") + say_or(lang, f.wording, f.reason));
  }
  return {b.text(), static_cast<long long>(report.computed())};
}

Rendered render_extraction(const std::vector<ExtractionResult>& results, std::string_view lang) {
  const Say t{lang};
  Body b{std::string(lang), {}};
  b.line(t("wp.ex.head", {{"n", num(results.size())}}));
  long long citations = 0;
  for (const auto& r : results) {
    b.section(r.file_name + " — " + r.doc_type);
    std::vector<std::vector<std::string>> rows;
    for (const auto& f : r.fields) {
      if (f.ref) ++citations;
      rows.push_back({f.label, f.raw, f.ref ? label(*f.ref, lang) : t("wp.ex.no_source")});
    }
    b.table({t("wp.col.field"), t("wp.col.value"), t("wp.col.source")}, rows);
    if (!r.missing.empty()) {
      b.blank();
      b.line(t("wp.ex.missing_required", {{"fields", core::join(", ", r.missing)}}));
    }
    for (std::size_t i = 0; i < r.errors.size(); ++i) {
      b.blank();
      // errors and error_wordings run in parallel by index, but the second list may be shorter. An
      // error beyond its end gets this empty Wording, with its text from errors passed along
      // beside it.
      const Wording none;
      b.line(t("wp.ex.arithmetic") + say_or(lang, i < r.error_wordings.size() ? r.error_wordings[i] : none, r.errors[i]));
    }
  }
  return {b.text(), citations};
}

// ---- building ---------------------------------------------------------------------------

namespace {

// The id takes the place of a missing or empty label.
std::string title_of(const core::Json& desc) {
  const std::string label = table_text(desc, "label");
  return label.empty() ? table_text(desc, "id") : label;
}

// None has two causes, a definition without a template id and a load that yields nothing;
// template_product and template_available treat them alike.
std::optional<templates::Template> definition_template(const core::Json& desc) {
  const std::string id = table_text(desc, "template");
  if (id.empty()) return std::nullopt;
  return templates::load_template(table_text(desc, "template_profile"), id, "DE");
}

WorkProduct template_product(const core::Json& desc, const WorkProductInputs& in) {
  // The values are positional and follow the declaration order of WorkProduct (id, title,
  // markdown, source, citations, warnings), so reordering its fields would break this line and the
  // one in build_work_product.
  WorkProduct p{table_text(desc, "id"), title_of(desc), "", TEMPLATE_SOURCE, 0, {}};
  const auto t = definition_template(desc);
  if (!t) {
    const std::string id = table_text(desc, "template"), group = table_text(desc, "template_profile");
    throw WorkProductError(say(in.lang, "wp.err.template_missing",
                               {{"title", p.title}, {"template", id.empty() ? "?" : id}, {"group", group.empty() ? "?" : group}}));
  }
  const core::Json values = in.bindings ? in.bindings->values : core::Json::object();
  std::vector<std::string> unfilled;
  for (const auto& f : t->fields) {
    if (!f.required) continue;
    auto it = values.find(f.id);
    // A key that is present but gives empty text counts as unfilled even if the field has a
    // default; an absent key counts as unfilled when there is no default. With the default
    // "Berlin", no key passes while "" is reported. A null or a list reads as empty text too.
    const bool empty_value = it != values.end() && table_text(values, f.id.c_str()).empty();
    const bool no_value = it == values.end() && f.default_value.empty();
    if (empty_value || no_value) unfilled.push_back(f.label.empty() ? f.id : f.label);
  }
  std::string body = templates::render_template(*t, values);
  // Unfilled required fields do not stop the product: it is rendered, and their labels follow
  // after a horizontal rule.
  if (!unfilled.empty()) body += "\n\n---\n" + say(in.lang, "wp.still_to_fill", {{"fields", core::join(", ", unfilled)}});
  p.citations = in.bindings ? static_cast<long long>(in.bindings->citation_count) : 0;
  if (table_filled(desc, "requires_citation") && p.citations == 0) p.warnings.push_back(say(in.lang, "wp.warn.template_without_values"));
  p.markdown = "# " + p.title + "\n\n" + body + "\n";
  return p;
}

Rendered render_source(const std::string& source, const WorkProductInputs& in) {
  // Empty results used where the caller left a pointer null, so the renderers can take references
  // and need no null checks. They are const and made once, on the first call.
  static const CaseDocumentIndex no_documents;
  static const CasePartyIndex no_parties;
  static const std::vector<ExtractionResult> no_extraction;
  static const CompletenessReport no_completeness;
  static const ComparisonRun no_comparison;
  static const CaseSummary no_summary;
  static const Timeline no_timeline;
  static const DeadlineReport no_deadlines;
  static const CrossCheckReport no_contradictions;
  const std::string_view lang = in.lang;
  if (source == "phase2") return render_parties(in.parties ? *in.parties : no_parties, in.real_name_of, lang);
  if (source == "phase3") return render_documents(in.documents ? *in.documents : no_documents, lang);
  if (source == "phase3b") return render_summary(in.summary ? *in.summary : no_summary, lang);
  if (source == "phase3c") return render_extraction(in.extraction ? *in.extraction : no_extraction, lang);
  if (source == "phase4") return render_timeline(in.timeline ? *in.timeline : no_timeline, lang);
  if (source == "phase5") return render_deadlines(in.deadlines ? *in.deadlines : no_deadlines, lang);
  if (source == "phase6") return render_completeness(in.completeness ? *in.completeness : no_completeness, lang);
  if (source == "phase7a") return render_comparison(in.comparison ? *in.comparison : no_comparison, lang);
  // Needs no test of its own: "phase7b" is the one name of PHASE_SOURCES left at this point.
  return render_contradictions(in.contradictions ? *in.contradictions : no_contradictions, lang);
}

}  // namespace

bool template_available(const core::Json& desc) { return definition_template(desc).has_value(); }

WorkProduct build_work_product(const core::Json& desc, const WorkProductInputs& inputs) {
  // A definition without a source counts as a template product.
  const std::string source = table_text(desc, "source", TEMPLATE_SOURCE);
  if (source == TEMPLATE_SOURCE) return template_product(desc, inputs);
  WorkProduct p{table_text(desc, "id"), title_of(desc), "", source, 0, {}};
  // This check has to run before render_source, which does not refuse an unknown name itself.
  const auto& phases = PHASE_SOURCES();
  if (std::find(phases.begin(), phases.end(), source) == phases.end())
    throw WorkProductError(say(inputs.lang, "wp.err.unknown_source", {{"title", p.title}, {"source", source}}));
  const Rendered r = render_source(source, inputs);
  p.citations = r.citations;
  if (table_filled(desc, "requires_citation") && p.citations == 0 && !r.nothing_found)
    p.warnings.push_back(say(inputs.lang, "wp.warn.missing_citation"));
  // Unlike a template product, this text gets no line break at its end.
  p.markdown = "# " + p.title + "\n\n" + r.body;
  return p;
}

}  // namespace kestravane::cases

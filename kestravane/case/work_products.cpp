#include "kestravane/case/work_products.h"

#include <algorithm>

#include "kestravane/case/table_values.h"
#include "kestravane/core/numbers.h"
#include "kestravane/core/unicode.h"
#include "kestravane/templates/template_loader.h"

namespace kestravane::cases {
namespace {

const char* DASH = "—";
const char* HARD_BREAK = "  ";  // two trailing blanks: a Markdown line break
const char* MISSING_CITATION_WARNING =
    "Dieses Arbeitsprodukt soll jede Aussage belegen, enthält aber keine Fundstelle — bitte prüfen, ob die Akte die "
    "nötigen Dokumente enthält.";
const char* TEMPLATE_WITHOUT_VALUES_WARNING =
    "Dieses Arbeitsprodukt soll aus der Akte belegte Werte übernehmen, konnte aber keinen einzigen Platzhalter aus "
    "der Akte füllen — bitte pruefen, ob field_bindings fuer dieses Arbeitsprodukt in dieser Aktenart greifen.";

std::string num(std::size_t n) { return std::to_string(n); }

// A table cell: "|" escaped, every line break (CR LF, CR or LF) a blank.
std::string cell(const std::string& text, bool escape_bars) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += ' ';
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
  std::vector<std::string> lines;
  void line(std::string text) { lines.push_back(std::move(text)); }
  void blank() { lines.emplace_back(); }
  void section(const std::string& heading) {
    blank();
    line("### " + heading);
    blank();
  }
  void table(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows) {
    line(markdown_table(header, rows));
  }
  std::string text() const { return core::join("\n", lines); }
};

std::string cite(const std::optional<SourceRef>& ref) { return ref ? label(*ref) : DASH; }

std::string percent(double confidence) { return core::format_fixed(confidence * 100.0, 0) + "%"; }


}  // namespace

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

core::Json SkippedPair::to_dict() const {
  return core::Json{{"pair_id", pair_id}, {"left_file", left_file}, {"right_file", right_file}, {"reason", reason}};
}

std::size_t ComparisonRun::deviations() const {
  std::size_t n = 0;
  for (const auto& r : results) n += r.deviations();
  return n;
}

std::string markdown_table(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows) {
  if (rows.empty()) return "_Keine Einträge._";
  std::vector<std::string> lines = {row(header, false)};
  lines.push_back("|" + core::join("|", std::vector<std::string>(header.size(), "---")) + "|");
  for (const auto& r : rows) lines.push_back(row(r, true));
  return core::join("\n", lines);
}

// ---- renderers ------------------------------------------------------------------------

Rendered render_documents(const CaseDocumentIndex& documents) {
  std::vector<const CaseDocument*> docs = by_file_name(documents);
  std::size_t live = 0;
  std::vector<std::vector<std::string>> rows;
  for (const auto* d : docs) {
    const std::string type_label = d->doc_type_label.empty() ? d->doc_type : d->doc_type_label;
    if (d->ignored) {
      rows.push_back({d->file_name, "_" + type_label + " — nicht in der Akte_", DASH, DASH});
      continue;
    }
    ++live;
    const bool typed = !d->doc_type.empty();
    rows.push_back({d->file_name, typed ? type_label : "_unklassifiziert_", typed ? percent(d->doc_type_confidence) : DASH,
                    d->period.empty() ? DASH : d->period});
  }
  Body b;
  b.line(num(live) + " Dokument(e) in der Akte.");
  b.blank();
  b.table({"Dokument", "Typ", "Sicherheit", "Zeitraum"}, rows);
  return {b.text(), 0};
}

Rendered render_parties(const CasePartyIndex& parties, const std::function<std::string(const Party&)>& real_name_of) {
  std::vector<const Party*> list;
  for (const auto& p : parties.parties()) list.push_back(&p);
  std::stable_sort(list.begin(), list.end(), [](const Party* a, const Party* b) {
    return a->mentions != b->mentions ? a->mentions > b->mentions : a->display_name < b->display_name;
  });
  std::vector<std::vector<std::string>> rows;
  long long citations = 0;
  for (const auto* p : list) {
    std::string name = real_name_of ? real_name_of(*p) : std::string();
    if (name.empty()) name = p->display_name;
    if (p->first_seen) ++citations;
    rows.push_back({name, p->subject_kind == "natural" ? "Person" : "Organisation",
                    p->role.empty() ? "_ohne Rolle_" : p->role, std::to_string(p->mentions) + "×", cite(p->first_seen)});
  }
  Body b;
  b.table({"Beteiligte(r)", "Art", "Rolle", "Nennungen", "Zuerst"}, rows);
  return {b.text(), citations};
}

Rendered render_completeness(const CompletenessReport& report) {
  Body b;
  b.line(num(report.checked_documents) + " Dokument(e) geprüft · " + num(report.count(STATUS_MISSING)) + " fehlend · " +
         num(report.count(STATUS_OK)) + " erfüllt · " + num(report.count(STATUS_UNVERIFIABLE)) + " nicht prüfbar");
  long long citations = 0;
  const std::vector<std::pair<const char*, const char*>> sections = {
      {STATUS_MISSING, "Fehlt"}, {STATUS_UNVERIFIABLE, "Nicht prüfbar"}, {STATUS_OK, "Erfüllt"}};
  for (const auto& [status, heading] : sections) {
    if (report.count(status) == 0) continue;
    b.section(heading);
    for (const auto& f : report.findings) {
      if (f.status != status) continue;
      b.line("- **" + f.label + "**" + (f.basis.empty() ? "" : " — " + f.basis) + HARD_BREAK);
      std::vector<std::string> refs;
      for (const auto& r : f.refs) refs.push_back(label(r));
      citations += static_cast<long long>(f.refs.size());
      b.line("  " + (refs.empty() ? f.reason : core::join(", ", refs)));
    }
  }
  return {b.text(), citations};
}

Rendered render_comparison(const ComparisonRun& run) {
  Body b;
  b.line(num(run.deviations()) + " Abweichung(en) in " + num(run.results.size()) + " verglichenen Paar(en).");
  long long citations = 0;
  auto side = [&](const std::string& value, const std::optional<SourceRef>& ref) {
    std::string text = value.empty() ? DASH : value;
    if (ref) {
      text += " (" + label(*ref) + ")";
      ++citations;
    }
    return text;
  };
  for (const auto& r : run.results) {
    b.section(r.label + ": " + r.left_file + " ↔ " + r.right_file + (r.period.empty() ? "" : " · Zeitraum " + r.period));
    std::vector<std::vector<std::string>> rows;
    for (const auto& f : r.findings) {
      const std::string verdict =
          f.status == STATUS_DIFFERS ? "**abweichend**" : f.status == STATUS_EQUAL ? "gleich" : "nicht gefunden";
      rows.push_back({f.label, side(f.left_value, f.left_ref), side(f.right_value, f.right_ref), verdict});
    }
    b.table({"Feld", r.left_file, r.right_file, "Befund"}, rows);
  }
  if (!run.skipped.empty()) {
    b.section("Nicht verglichen");
    for (const auto& s : run.skipped) b.line("- " + s.left_file + " ↔ " + s.right_file + ": " + s.reason);
  }
  return {b.text(), citations};
}

Rendered render_summary(const CaseSummary& summary) {
  Body b;
  b.line(num(summary.items.size()) + " Dokument(e) zusammengefasst" +
         (summary.skipped.empty() ? "" : ", " + num(summary.skipped.size()) + " ausgelassen") + ".");
  for (const auto& [heading, items] : summary.by_type()) {
    b.section(heading);
    for (const auto* item : items) {
      b.line("- **" + item->file_name + "** (" + label(item->ref) + ")" + HARD_BREAK);
      b.line("  " + item->text);
    }
  }
  if (!summary.skipped.empty()) {
    b.section("Nicht zusammengefasst");
    for (const auto& s : summary.skipped) b.line("- " + s.file_name + ": " + s.reason);
  }
  return {b.text(), static_cast<long long>(summary.items.size())};
}

Rendered render_timeline(const Timeline& timeline) {
  Body b;
  b.line(num(timeline.events.size()) + " Ereignis(se) erkannt.");
  b.blank();
  std::vector<std::vector<std::string>> rows;
  long long citations = 0;
  for (const auto& e : timeline.events) {
    std::string date = e.date_raw;
    if (e.date_precision == PRECISION_MONTH) date += " (Monat)";
    else if (e.date_precision == PRECISION_YEAR) date += " (Jahr)";
    else if (e.date_precision == PRECISION_SEASON) date += " (unscharf)";
    std::vector<std::string> refs;
    for (const auto& r : e.refs) refs.push_back(label(r));
    citations += static_cast<long long>(e.refs.size());
    rows.push_back({date, e.description, core::join("; ", refs)});
  }
  b.table({"Datum", "Ereignis", "Fundstelle(n)"}, rows);
  if (!timeline.skipped.empty()) {
    b.section("Nicht übernommen");
    for (const auto& s : timeline.skipped) b.line("- " + s.file_name + ": " + s.reason);
  }
  return {b.text(), citations};
}

Rendered render_contradictions(const CrossCheckReport& report) {
  Body b;
  b.line(num(report.deviations()) + " Abweichung(en) in " + num(report.results.size()) +
         " geprüften Feld/Periode-Gruppe(n).");
  long long citations = 0;
  for (const auto& r : report.results) {
    b.section(r.label + " · Zeitraum " + r.period + " — " + (r.status == STATUS_DIFFERS ? "**abweichend**" : "gleich"));
    std::vector<std::vector<std::string>> rows;
    for (const auto& o : r.occurrences) {
      if (o.ref) ++citations;
      rows.push_back({o.file_name, o.raw, cite(o.ref)});
    }
    b.table({"Dokument", "Wert", "Fundstelle"}, rows);
  }
  if (!report.skipped.empty()) {
    b.section("Nicht geprüft");
    for (const auto& s : report.skipped) b.line("- " + s.label + ": " + s.reason);
  }
  return {b.text(), citations};
}

Rendered render_deadlines(const DeadlineReport& report) {
  Body b;
  b.line(num(report.computed()) + " berechnete Frist(en).");
  b.blank();
  std::vector<std::vector<std::string>> rows;
  for (const auto& f : report.findings) {
    if (!f.computable) continue;
    rows.push_back({f.label, f.due_date,
                    f.anchor_value + (f.fiktion_value.empty() ? "" : " (Fiktion: " + f.fiktion_value + ")"),
                    cite(f.ref) + (f.weekend_adjusted ? " · Wochenende verschoben" : "")});
  }
  b.table({"Frist", "Fällig am", "Anker", "Fundstelle"}, rows);
  if (report.unresolvable() > 0) {
    b.section("Nicht berechenbar");
    for (const auto& f : report.findings)
      if (!f.computable) b.line("- **" + f.label + "**: " + f.reason);
  }
  return {b.text(), static_cast<long long>(report.computed())};
}

Rendered render_extraction(const std::vector<ExtractionResult>& results) {
  Body b;
  b.line(num(results.size()) + " Dokument(e) mit deklarierten Feldern.");
  long long citations = 0;
  for (const auto& r : results) {
    b.section(r.file_name + " — " + r.doc_type);
    std::vector<std::vector<std::string>> rows;
    for (const auto& f : r.fields) {
      if (f.ref) ++citations;
      rows.push_back({f.label, f.raw, f.ref ? label(*f.ref) : "_ohne Fundstelle_"});
    }
    b.table({"Feld", "Wert", "Fundstelle"}, rows);
    if (!r.missing.empty()) {
      b.blank();
      b.line("_Pflichtfelder ohne Wert: " + core::join(", ", r.missing) + "._");
    }
    for (const auto& e : r.errors) {
      b.blank();
      b.line("**Rechnerisch nicht schlüssig:** " + e);
    }
  }
  return {b.text(), citations};
}

// ---- building ---------------------------------------------------------------------------

namespace {

std::string title_of(const core::Json& desc) {
  const std::string label = table_text(desc, "label");
  return label.empty() ? table_text(desc, "id") : label;
}

std::optional<templates::Template> definition_template(const core::Json& desc) {
  const std::string id = table_text(desc, "template");
  if (id.empty()) return std::nullopt;
  return templates::load_template(table_text(desc, "template_profile"), id, "DE");
}

WorkProduct template_product(const core::Json& desc, const WorkProductInputs& in) {
  WorkProduct p{table_text(desc, "id"), title_of(desc), "", TEMPLATE_SOURCE, 0, {}};
  const auto t = definition_template(desc);
  if (!t) {
    const std::string id = table_text(desc, "template"), group = table_text(desc, "template_profile");
    throw WorkProductError("'" + p.title + "' verweist auf die Vorlage '" + (id.empty() ? "?" : id) + "' im Profil '" +
                           (group.empty() ? "?" : group) + "' — die es in dieser Version nicht gibt.");
  }
  const core::Json values = in.bindings ? in.bindings->values : core::Json::object();
  std::vector<std::string> unfilled;
  for (const auto& f : t->fields) {
    if (!f.required) continue;
    auto it = values.find(f.id);
    const bool empty_value = it != values.end() && table_text(values, f.id.c_str()).empty();
    const bool no_value = it == values.end() && f.default_value.empty();
    if (empty_value || no_value) unfilled.push_back(f.label.empty() ? f.id : f.label);
  }
  std::string body = templates::render_template(*t, values);
  if (!unfilled.empty()) body += "\n\n---\n_Noch auszufüllen: " + core::join(", ", unfilled) + "._";
  p.citations = in.bindings ? static_cast<long long>(in.bindings->citation_count) : 0;
  if (table_filled(desc, "requires_citation") && p.citations == 0) p.warnings.push_back(TEMPLATE_WITHOUT_VALUES_WARNING);
  p.markdown = "# " + p.title + "\n\n" + body + "\n";
  return p;
}

Rendered render_source(const std::string& source, const WorkProductInputs& in) {
  static const CaseDocumentIndex no_documents;
  static const CasePartyIndex no_parties;
  static const std::vector<ExtractionResult> no_extraction;
  static const CompletenessReport no_completeness;
  static const ComparisonRun no_comparison;
  static const CaseSummary no_summary;
  static const Timeline no_timeline;
  static const DeadlineReport no_deadlines;
  static const CrossCheckReport no_contradictions;
  if (source == "phase2") return render_parties(in.parties ? *in.parties : no_parties, in.real_name_of);
  if (source == "phase3") return render_documents(in.documents ? *in.documents : no_documents);
  if (source == "phase3b") return render_summary(in.summary ? *in.summary : no_summary);
  if (source == "phase3c") return render_extraction(in.extraction ? *in.extraction : no_extraction);
  if (source == "phase4") return render_timeline(in.timeline ? *in.timeline : no_timeline);
  if (source == "phase5") return render_deadlines(in.deadlines ? *in.deadlines : no_deadlines);
  if (source == "phase6") return render_completeness(in.completeness ? *in.completeness : no_completeness);
  if (source == "phase7a") return render_comparison(in.comparison ? *in.comparison : no_comparison);
  return render_contradictions(in.contradictions ? *in.contradictions : no_contradictions);
}

}  // namespace

bool template_available(const core::Json& desc) { return definition_template(desc).has_value(); }

WorkProduct build_work_product(const core::Json& desc, const WorkProductInputs& inputs) {
  const std::string source = table_text(desc, "source", TEMPLATE_SOURCE);
  if (source == TEMPLATE_SOURCE) return template_product(desc, inputs);
  WorkProduct p{table_text(desc, "id"), title_of(desc), "", source, 0, {}};
  const auto& phases = PHASE_SOURCES();
  if (std::find(phases.begin(), phases.end(), source) == phases.end())
    throw WorkProductError("'" + p.title + "' wird aus '" + source +
                           "' erzeugt — diese Quelle gibt es in dieser Version noch nicht. (Vorlagen-gebundene "
                           "Entwürfe folgen mit den Feldbindungen, s. N-7.)");
  const Rendered r = render_source(source, inputs);
  p.citations = r.citations;
  if (table_filled(desc, "requires_citation") && p.citations == 0) p.warnings.push_back(MISSING_CITATION_WARNING);
  p.markdown = "# " + p.title + "\n\n" + r.body;
  return p;
}

}  // namespace kestravane::cases

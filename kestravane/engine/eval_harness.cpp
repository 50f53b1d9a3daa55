/*
 * Measures how well the anonymizer finds what a labelled corpus expects. Each non-blank line of a
 * corpus is parsed as JSON into a record, run through anonymize in a session of its own, and the
 * changes that come back are matched against the record's expected values. The matches, misses and
 * surplus findings are counted per category and overall in an EvalReport, from which the JSON and
 * the German text report are both built. Precision, recall and F1 are worked out from those counts
 * when asked for. The rule-only path of evaluate switches the name finder off for the process, so
 * the order of runs matters.
 */
#include "kestravane/engine/eval_harness.h"

#include <algorithm>
#include <cstdio>

#include "kestravane/core/data_files.h"
#include "kestravane/core/files.h"
#include "kestravane/core/numbers.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/local_classifier.h"
#include "kestravane/engine/detect/ner_backend.h"
#include "kestravane/engine/rules/categories.h"
#include "kestravane/engine/rules/profile_groups.h"
#include "kestravane/profiles/group_tables.h"
#include "kestravane/profiles/registry.h"

namespace kestravane::engine::eval {
namespace {

// An empty denominator gives no value instead of 0, so "nothing to measure" stays distinct from
// "all wrong": tp=0, fp=0 has no precision, while tp=0, fp=2 has precision 0.
std::optional<double> ratio(std::int64_t num, std::int64_t den) {
  if (den == 0) return std::nullopt;
  return static_cast<double>(num) / static_cast<double>(den);
}

core::Json optional_json(const std::optional<double>& v) { return v ? core::Json(*v) : core::Json(nullptr); }

core::Json entry_json(const EvalEntry& e) {
  core::Json j = core::Json::object();
  j["text"] = core::to_utf8(e.text);
  j["value"] = core::to_utf8(e.value);
  j["category"] = e.category;
  j["profile"] = e.profile;
  return j;
}

// The registry profile's groups; the registry reads the step table's group
// facts, which are installed here when the program has not done so yet.
std::optional<std::vector<std::string>> registry_groups(std::string_view name) {
  if (!profiles::group_tables_installed()) install_profile_group_tables();
  const profiles::ProfilePtr p = profiles::get(name);
  // An unknown profile name is no error here; pattern_groups_for replaces the missing result with
  // the standard group.
  if (!p) return std::nullopt;
  return p->pattern_groups;
}

}  // namespace

bool CorpusRecord::has_tag(std::string_view tag) const {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// ---- counters --------------------------------------------------------------------------------

std::optional<double> CategoryStats::precision() const { return ratio(tp, tp + fp); }
std::optional<double> CategoryStats::recall() const { return ratio(tp, tp + fn); }
// With tp=3, fp=1, fn=2 precision is 0.75, recall 0.6 and F1 0.9 / 1.35, about 0.667. There is no
// value when either part is missing, nor when both are 0 (tp=0, fp=2, fn=3), where the formula
// would divide 0 by 0.
std::optional<double> CategoryStats::f1() const {
  const auto p = precision(), r = recall();
  if (!p || !r || *p + *r == 0.0) return std::nullopt;
  return 2.0 * *p * *r / (*p + *r);
}

core::Json CategoryStats::to_json() const {
  core::Json j = core::Json::object();
  j["tp"] = tp;
  j["fp"] = fp;
  j["fn"] = fn;
  j["precision"] = optional_json(precision());
  j["recall"] = optional_json(recall());
  j["f1"] = optional_json(f1());
  return j;
}

// Adds the raw counts and leaves the ratios to be derived from the sums, so a merged result weighs
// each finding equally; averaging the ratios would not.
CategoryStats& CategoryStats::operator+=(const CategoryStats& o) {
  tp += o.tp;
  fp += o.fp;
  fn += o.fn;
  return *this;
}

// Ratios without a value become null. The two error lists carry the full text of the record beside
// the value, so the output holds corpus text as written.
core::Json EvalReport::to_json() const {
  core::Json j = core::Json::object();
  j["n_records"] = n_records;
  j["with_classifier"] = with_classifier;
  j["overall"] = overall.to_json();
  core::Json per = core::Json::object();
  for (const auto& [code, stats] : per_category) per[code] = stats.to_json();
  j["per_category"] = per;
  core::Json fns = core::Json::array(), fps = core::Json::array();
  for (const auto& e : false_negatives) fns.push_back(entry_json(e));
  for (const auto& e : false_positives) fps.push_back(entry_json(e));
  j["false_negatives"] = fns;
  j["false_positives"] = fps;
  return j;
}

const std::vector<std::string>& CRITICAL_CATEGORIES() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<std::string> keys = critical_category_keys();
  return keys;
}

bool is_critical(std::string_view category) {
  const auto& keys = CRITICAL_CATEGORIES();
  // Binary search needs ascending keys. Nothing here sorts them, so critical_category_keys has to
  // return them in order.
  return std::binary_search(keys.begin(), keys.end(), category);
}

// ---- corpora ---------------------------------------------------------------------------------

std::filesystem::path corpus_dir() { return core::shipped_path("eval", "tests/eval"); }

std::filesystem::path corpus_path(std::string_view name) { return corpus_dir() / std::string(name); }

// Reads leniently: a field that is absent or of the wrong type leaves the record's default in
// place. A row that is no object gives a record with nothing but `raw` set, which still counts as
// a record later on.
CorpusRecord record_from_json(const core::Json& row) {
  CorpusRecord r;
  r.raw = row;
  if (!row.is_object()) return r;
  r.text = core::to_u32(core::text_field(row, "text"));
  if (row.contains("profile") && row["profile"].is_string()) r.profile = row["profile"].get<std::string>();
  if (row.contains("country") && row["country"].is_string()) r.country = row["country"].get<std::string>();
  if (row.contains("expected") && row["expected"].is_array()) {
    for (const auto& e : row["expected"]) {
      if (!e.is_object()) continue;
      r.expected.push_back({core::to_u32(core::text_field(e, "value")), core::text_field(e, "category")});
    }
  }
  if (row.contains("tags") && row["tags"].is_array())
    for (const auto& t : row["tags"])
      if (t.is_string()) r.tags.push_back(t.get<std::string>());
  return r;
}

// One JSON value per line; lines of nothing but white space are skipped. With include_ocr_noise
// false, records tagged "ocr_noise" are parsed and then dropped.
std::vector<CorpusRecord> load_corpus(const std::filesystem::path& path, bool include_ocr_noise) {
  const std::string content = core::read_file(path);
  std::vector<CorpusRecord> out;
  for (const std::string& line : core::splitlines(std::string_view(content))) {
    if (core::strip(std::string_view(line)).empty()) continue;
    CorpusRecord r = record_from_json(core::json_loads(line));
    if (!include_ocr_noise && r.has_tag("ocr_noise")) continue;
    out.push_back(std::move(r));
  }
  return out;
}

// The groups a record is tested with: those of its profile, or "standard" for a name the registry
// does not know, passed through the country's own adjustment.
std::vector<std::string> pattern_groups_for(std::string_view profile, std::string_view country) {
  std::optional<std::vector<std::string>> groups = registry_groups(profile);
  if (!groups) groups = std::vector<std::string>{"standard"};
  return countries::effective_groups(groups, country);
}

// ---- evaluation ------------------------------------------------------------------------------

session::AnonymizeResult anonymize_record(const CorpusRecord& r, session::Session& s) {
  const std::vector<std::string> groups = pattern_groups_for(r.profile, r.country);
  // The caller's country comes back on every way out.
  countries::UseCountry scope(r.country);
  AnonymizeOptions options;
  options.mode = "fake";
  options.pattern_groups = groups;
  return anonymize(r.text, &s, options);
}

std::vector<std::pair<Text, std::string>> findings_of(const CorpusRecord& record) {
  std::vector<std::pair<Text, std::string>> out;
  // A new session for each record, so nothing it holds carries over from one text to the next.
  session::Session s;
  // The temporary result lives for the whole loop because `changes` is a data member of it; a
  // function returning a reference in its place would not extend that life.
  for (const auto& c : anonymize_record(record, s).changes) out.emplace_back(c.real, c.category);
  return out;
}

// Pairs expected values with findings one to one, by exact text and category. Two expected entries
// "Koch"/P against a single such finding give one tp and one fn. The right text under the wrong
// category counts twice: as fn for the expected category and as fp for the one found.
void tally_row(EvalReport& report, const CorpusRecord& r, const std::vector<std::pair<Text, std::string>>& findings) {
  std::vector<bool> matched(findings.size(), false);
  for (const auto& exp : r.expected) {
    bool hit = false;
    for (std::size_t i = 0; i < findings.size(); ++i) {
      // A finding already used is passed over, so it cannot satisfy a second expected entry.
      if (matched[i] || findings[i].first != exp.value || findings[i].second != exp.category) continue;
      matched[i] = true;
      hit = true;
      break;
    }
    // Looking the category up creates its row, so an expected category shows in the report even
    // when none of its values was found.
    CategoryStats& cat = report.per_category[exp.category];
    if (hit) {
      ++cat.tp;
      ++report.overall.tp;
    } else {
      ++cat.fn;
      ++report.overall.fn;
      report.false_negatives.push_back({r.text, exp.value, exp.category, r.profile});
    }
  }
  // Whatever no expected entry claimed is a false positive, booked under the category the finding
  // itself carries. A record with no expected entries therefore tests for false alarms alone.
  for (std::size_t i = 0; i < findings.size(); ++i) {
    if (matched[i]) continue;
    ++report.per_category[findings[i].second].fp;
    ++report.overall.fp;
    report.false_positives.push_back({r.text, findings[i].first, findings[i].second, r.profile});
  }
  ++report.n_records;
}

// The classifier check comes before the first record, so a run that cannot be done throws without
// a partial report. An empty list gives a report of zero counts whose ratios have no value.
EvalReport evaluate(const std::vector<CorpusRecord>& records, bool with_classifier) {
  if (!with_classifier) {
    // Rule-only runs: the name finder stays off from here on.
    ner::disable();
  } else if (!local_classifier::is_configured()) {
    // No classifier backend is installed in this process.
    throw ClassifierUnavailable(
        "Der lokale Multi-Entity-Klassifikator (kestravane.engine.local_classifier) existiert in diesem Stand noch "
        "nicht — er ist Teil von Phase 2 des Plans und wird parallel in einem anderen Arbeitsbereich gebaut. "
        "--with-classifier kann daher noch nicht ausgewertet werden; nutze --regex-only (Default).");
  }
  EvalReport report;
  report.with_classifier = with_classifier;
  for (const CorpusRecord& r : records) tally_row(report, r, findings_of(r));
  return report;
}

RunResult run(bool with_classifier, const std::filesystem::path& path) {
  const auto rows = load_corpus(path, true);
  std::vector<CorpusRecord> main, ocr;
  // Noisy records are split off so that their errors do not touch the main figures. The
  // conditional picks one of the two vectors itself, not a copy, so push_back lands in the right
  // one.
  for (const auto& r : rows) (r.has_tag("ocr_noise") ? ocr : main).push_back(r);
  RunResult result;
  result.main = evaluate(main, with_classifier);
  // `ocr` stays unset when no record has the tag, and format_run then leaves out the second
  // section.
  if (!ocr.empty()) result.ocr = evaluate(ocr, with_classifier);
  return result;
}

// ---- report text -----------------------------------------------------------------------------

std::string percent(const std::optional<double>& value) {
  if (!value) return "n/a";
  return core::format_fixed(*value * 100.0, 2) + "%";
}

namespace {

bool printable(char32_t c) {
  // The plain space is let through first because its category, Zs, is refused below; other blanks
  // such as the no-break space thus come out as visible escapes.
  if (c == U' ') return true;
  const std::string cat = core::general_category(c);
  return !(cat == "Cc" || cat == "Cf" || cat == "Cs" || cat == "Co" || cat == "Cn" || cat == "Zl" || cat == "Zp" ||
           cat == "Zs");
}

std::string hex_escape(char32_t c) {
  char buf[16];
  if (c < 0x100) {
    std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c));
  } else if (c < 0x10000) {
    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
  } else {
    std::snprintf(buf, sizeof buf, "\\U%08x", static_cast<unsigned>(c));
  }
  return buf;
}

// Width is counted in code points, not UTF-8 bytes, so "ä" takes one place and not two. Text that
// is already wide enough is returned uncut.
std::string pad_left(const std::string& s, std::size_t width) {
  const std::size_t n = core::to_u32(s).size();
  return n >= width ? s : std::string(width - n, ' ') + s;
}

std::string pad_right(const std::string& s, std::size_t width) {
  const std::size_t n = core::to_u32(s).size();
  return n >= width ? s : s + std::string(width - n, ' ');
}

// Header and rows both go through here, which keeps the figures under their headings.
std::string columns(const std::string& p, const std::string& r, const std::string& f, const std::string& tp,
                    const std::string& fp, const std::string& fn) {
  return " " + pad_left(p, 10) + " " + pad_left(r, 10) + " " + pad_left(f, 10) + " " + pad_left(tp, 5) + " " +
         pad_left(fp, 5) + " " + pad_left(fn, 5);
}

// `title` is the heading before the count: "False Negatives (verpasste Erkennungen".
void entry_lines(std::vector<std::string>& lines, const std::vector<EvalEntry>& entries, const std::string& title) {
  if (entries.empty()) return;
  lines.push_back("");
  // `title` comes with an open bracket that is closed here after the count.
  lines.push_back(title + ", n=" + std::to_string(entries.size()) + "):");
  for (const auto& e : entries)
    lines.push_back("  - [" + e.category + "] " + quoted_literal(e.value) + " in: " + quoted_literal(e.text));
}

}  // namespace

// Puts a text on one line in quotes, with line breaks, tabs and invisible characters escaped.
// Double quotes are used just when the text has a single quote and no double one: it's becomes
// "it's". With both kinds present, single quotes enclose it and the inner single ones get a
// backslash.
std::string quoted_literal(std::u32string_view text) {
  const bool has_single = text.find(U'\'') != std::u32string_view::npos;
  const bool has_double = text.find(U'"') != std::u32string_view::npos;
  const char32_t quote = has_single && !has_double ? U'"' : U'\'';
  std::string out(1, static_cast<char>(quote));
  for (char32_t c : text) {
    if (c == U'\\' || c == quote) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == U'\n') {
      out += "\\n";
    } else if (c == U'\r') {
      out += "\\r";
    } else if (c == U'\t') {
      out += "\\t";
    } else if (!printable(c)) {
      out += hex_escape(c);
    } else {
      out += core::to_utf8(std::u32string_view(&c, 1));
    }
  }
  out += static_cast<char>(quote);
  return out;
}

std::string format_report(const EvalReport& report) {
  std::vector<std::string> lines;
  const std::string mode = report.with_classifier ? "mit lokalem Klassifikator" : "regex-only";
  lines.push_back("Kestravane Eval-Report (" + mode + ") — " + std::to_string(report.n_records) + " Textzeilen");
  lines.push_back(std::string(70, '='));
  const CategoryStats& o = report.overall;
  lines.push_back("GESAMT   Precision=" + percent(o.precision()) + "  Recall=" + percent(o.recall()) +
                  "  F1=" + percent(o.f1()) + "  (TP=" + std::to_string(o.tp) + " FP=" + std::to_string(o.fp) +
                  " FN=" + std::to_string(o.fn) + ")");
  lines.push_back("");
  lines.push_back(pad_right("Kategorie", 10) + columns("Precision", "Recall", "F1", "TP", "FP", "FN"));
  for (const auto& [code, s] : report.per_category) {
    // Nine places for the code and one for the mark add up to the ten of the "Kategorie" heading.
    lines.push_back(pad_right(code, 9) + (is_critical(code) ? "*" : " ") +
                    columns(percent(s.precision()), percent(s.recall()), percent(s.f1()), std::to_string(s.tp),
                            std::to_string(s.fp), std::to_string(s.fn)));
  }
  lines.push_back("(* = CRITICAL-Kategorie)");
  entry_lines(lines, report.false_negatives, "False Negatives (verpasste Erkennungen");
  entry_lines(lines, report.false_positives, "False Positives (fehlerhafte Erkennungen");
  std::string out;
  // Line breaks go between lines and not after the last, so format_run adds its own before the
  // second section.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

std::string format_run(const RunResult& result) {
  std::string text = format_report(result.main);
  if (result.ocr) {
    text += "\n\n" + std::string(70, '=') + "\n";
    text += "OCR-Rausch-Beobachtung (Tag 'ocr_noise') — NICHT Teil des Gates:\n";
    text += format_report(*result.ocr);
  }
  return text;
}

// ---- German legal corpus ---------------------------------------------------------------------

const std::vector<std::string>& LEGAL_DE_CATEGORIES() {
  static const std::vector<std::string> keys = {"P", "AZ", "FIRMA", "ORT", "ORT_STREET", "HRNR", "FIN"};
  return keys;
}

// Runs the corpus without its noisy records and reports a fixed set of categories; findings of
// other categories are left out of the result.
core::Json legal_de_report(const std::filesystem::path& path) {
  const EvalReport report = evaluate(load_corpus(path, false));
  core::Json out = core::Json::object();
  for (const auto& code : LEGAL_DE_CATEGORIES()) {
    auto it = report.per_category.find(code);
    // A category the run never met still gets its entry, with zero counts and null ratios, so
    // readers can rely on each key being there.
    const CategoryStats s = it == report.per_category.end() ? CategoryStats{} : it->second;
    core::Json j = core::Json::object();
    j["recall"] = optional_json(s.recall());
    j["precision"] = optional_json(s.precision());
    j["tp"] = s.tp;
    j["fp"] = s.fp;
    j["fn"] = s.fn;
    out[code] = j;
  }
  return out;
}

}  // namespace kestravane::engine::eval

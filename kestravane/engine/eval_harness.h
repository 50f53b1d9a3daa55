// The evaluation harness: measures how well detection finds personal data.
//
// A gold corpus is a JSON-lines file whose rows carry a text and the values
// that must be found in it (value and category). `evaluate` runs the full
// anonymisation call over every row with a fresh session in fake mode, under
// the row's country and the pattern groups of the row's profile, and counts
// hits (tp), misses (fn) and false alarms (fp) per category and in total.
// `format_report` writes the German text report the API facade's evaluation
// run stores in the output folder.
//
// Beside the main report the harness carries the Turkish quality gates
// (three stages, a ratchet of measured values, a visibility gate with a leak
// and round-trip check on native sentences) and a report over the German
// legal corpus; no caller of the program reaches them, they serve
// evaluation outside it (the corpora lie in tests/eval of the source tree
// and are not shipped).
//
// Thread-safety: an evaluation runs on the calling thread; it sets the
// active country only in the calling context and restores it on every way
// out. Every row gets its own session; nothing is stored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/core/json.h"
#include "kestravane/session/change_record.h"
#include "kestravane/session/session.h"

namespace kestravane::engine::eval {

using Text = std::u32string;

// One expected finding of a corpus row.
struct ExpectedValue {
  Text value;
  std::string category;
};

// One corpus row: the fields the harness reads, and the row as read.
struct CorpusRecord {
  Text text;
  std::string profile = "allgemein";
  std::string country = "DE";
  std::vector<ExpectedValue> expected;
  std::vector<std::string> tags;
  core::Json raw;  // the whole row, other fields included

  bool has_tag(std::string_view tag) const;
};

// Counters of one category (or of the total).
struct CategoryStats {
  std::int64_t tp = 0;
  std::int64_t fp = 0;
  std::int64_t fn = 0;
  std::optional<double> precision() const;
  std::optional<double> recall() const;
  std::optional<double> f1() const;
  // {tp, fp, fn, precision, recall, f1}; absent values as null.
  core::Json to_json() const;
  CategoryStats& operator+=(const CategoryStats& other);
};

// A miss or a false alarm: the row's text, the value, its category, the profile.
struct EvalEntry {
  Text text;
  Text value;
  std::string category;
  std::string profile;
};

struct EvalReport {
  std::map<std::string, CategoryStats> per_category;  // sorted by code
  CategoryStats overall;
  std::vector<EvalEntry> false_negatives;
  std::vector<EvalEntry> false_positives;
  std::int64_t n_records = 0;
  bool with_classifier = false;
  // {n_records, with_classifier, overall, per_category, false_negatives, false_positives}
  core::Json to_json() const;
};

// The main report and, when the corpus has rows tagged "ocr_noise", the
// report over those rows.
struct RunResult {
  EvalReport main;
  std::optional<EvalReport> ocr;
};

// Asked to evaluate with the local classifier while it cannot be loaded.
class ClassifierUnavailable : public core::UserError {
 public:
  using core::UserError::UserError;
};

// Declared targets; the evaluation run reports the figures and does not apply them.
inline constexpr double CRITICAL_RECALL_MIN = 0.97;
inline constexpr double OVERALL_PRECISION_MIN = 0.95;
inline constexpr double CRITICAL_RECALL_MIN_EN = 0.9;
inline constexpr double OVERALL_PRECISION_MIN_EN = 0.9;
inline constexpr double LEGAL_RECALL_MIN = 0.95;

// The codes of the CRITICAL categories of the category table, sorted.
const std::vector<std::string>& CRITICAL_CATEGORIES();
bool is_critical(std::string_view category);

// The gold corpora: tests/eval of the source tree (of KESTRAVANE_DATA_ROOT
// when set), eval/ of an installed copy's data folder.
std::filesystem::path corpus_dir();
// corpus_dir()/<name>; the default corpus is corpus_de.jsonl.
std::filesystem::path corpus_path(std::string_view name = "corpus_de.jsonl");

// The rows of a corpus file in order (blank lines ignored). A missing file
// raises core::FileError, a line that is no valid JSON core::JsonError.
std::vector<CorpusRecord> load_corpus(const std::filesystem::path& path = corpus_path(),
                                      bool include_ocr_noise = true);
CorpusRecord record_from_json(const core::Json& row);

// The pattern groups a row is evaluated with: the profile's groups (just
// "standard" for a profile the registry does not know), extended by the
// groups of the row's country. UnknownCountry for an unknown code.
std::vector<std::string> pattern_groups_for(std::string_view profile, std::string_view country);

// Anonymises one row as evaluate does: fake mode, the row's country active
// in the calling context (restored afterwards), the row's pattern groups,
// nothing else. `session` should be new and empty.
session::AnonymizeResult anonymize_record(const CorpusRecord& record, session::Session& session);

// The findings of one row: (real value, category) of every change record,
// reuse entries included, in order.
std::vector<std::pair<Text, std::string>> findings_of(const CorpusRecord& record);

EvalReport evaluate(const std::vector<CorpusRecord>& records, bool with_classifier = false);
// Matches one row's findings against its expected values and adds the
// counts and entries to the report (what evaluate does for every row).
void tally_row(EvalReport& report, const CorpusRecord& record,
               const std::vector<std::pair<Text, std::string>>& findings);
RunResult run(bool with_classifier = false, const std::filesystem::path& path = corpus_path());

// The German text report (no final line feed).
std::string format_report(const EvalReport& report);
// The main report, followed by the OCR section when there is one: the text
// the evaluation run writes.
std::string format_run(const RunResult& result);
// A text between single quotes (double quotes when it holds a single quote
// and no double quote), with escapes for backslashes, the quote and
// characters that are not printable.
std::string quoted_literal(std::u32string_view text);
// "97.50%", or "n/a" when absent.
std::string percent(const std::optional<double>& value);

// ---- German legal corpus ---------------------------------------------------------------------

// P, AZ, FIRMA, ORT, ORT_STREET, HRNR, FIN.
const std::vector<std::string>& LEGAL_DE_CATEGORIES();
// Per legal category {recall, precision, tp, fp, fn} over legal_de.jsonl
// without the rows tagged "ocr_noise".
core::Json legal_de_report(const std::filesystem::path& path = corpus_path("legal_de.jsonl"));

}  // namespace kestravane::engine::eval

// Quality checks over the evaluation corpora, beside the harness's counts.
//
// For every corpus row: is an ordinary text without personal data left
// unchanged (rows tagged "prose", and every row that expects no value), does the output pass the leak tripwire, does the plain restore
// (and the restore of AI answers) give the input back, and does no internal
// placeholder marker reach any output. For the model-like answers set
// (answers.jsonl): an answer written in terms of a row's surrogates the way
// models reword them (a person by surname alone, in the genitive, with the
// wrong honorific, in lower case or capitals, by the given name alone;
// spelled dates; other amount
// notations; IBANs and phones without blanks) is restored and compared with
// the expected text, slot by slot, and the restore rate is given per kind.
//
// The surrogates of one run are drawn under a fixed evaluation key, so two
// runs over the same corpora give the same figures.
//
// Thread-safety: as the harness (eval_harness.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kestravane/engine/eval_harness.h"
#include "kestravane/session/session.h"

namespace kestravane::engine::eval {

// The fixed key under which the quality checks draw surrogates.
inline constexpr std::string_view EVAL_SURROGATE_KEY = "kestravane-eval-fixed-surrogate-key-2026";

// One row anonymised the way the harness does it, under the fixed key.
struct RowRun {
  session::Session session;
  Text input;   // the row's text after NFC
  Text output;  // the pseudonymised text
};
RowRun anonymize_for_eval(const CorpusRecord& record);

struct RowFinding {
  std::string id;   // the row's "id" field, else its position
  Text text;
  std::string what;  // "changed", "leak", "round_trip", "answer_round_trip", "marker"
  std::vector<Text> details;
};

struct CorpusQuality {
  std::string name;
  EvalReport report;
  CategoryStats critical;  // summed over the critical categories
  std::int64_t rows = 0;
  std::int64_t prose_rows = 0;  // rows tagged "prose"
  std::int64_t prose_unchanged = 0;
  std::int64_t clean_rows = 0;     // rows that expect no value
  std::int64_t clean_altered = 0;  // of those, rows whose output differs from the input
  std::int64_t tripwire_pass = 0;
  std::int64_t round_trip = 0;         // plain restore gives the input back
  std::int64_t answer_round_trip = 0;  // restore of AI answers gives the input back
  std::int64_t marker_free = 0;        // no "__KQ_" in output or restores
  std::vector<RowFinding> findings;
};

// The rows without the tag "ocr_noise" of one corpus.
CorpusQuality check_corpus(const std::string& name, const std::vector<CorpusRecord>& rows);

// The rows grouped by their "lang" field (rows without one under "-"), for
// figures per language; empty when no row carries the field.
std::map<std::string, std::vector<CorpusRecord>> rows_by_language(const std::vector<CorpusRecord>& rows);

// ---- model-like answers ----------------------------------------------------------------------

// One slot of an answer template: {{kind|real value}} or {{kind|real value|expected}}.
struct AnswerSlot {
  std::string kind;
  Text real;
  std::optional<Text> expected;
};

// An answer row: the corpus row it answers and its template, cut into the
// literal pieces around the slots (literals.size() == slots.size() + 1).
struct AnswerRow {
  std::string corpus;
  std::string id;
  std::vector<Text> literals;
  std::vector<AnswerSlot> slots;
};

// Reads answers.jsonl (or another file of that shape); throws on a line that
// is no JSON or a template with an unknown kind.
std::vector<AnswerRow> load_answers(const std::filesystem::path& path = corpus_path("answers.jsonl"));
AnswerRow parse_answer_template(std::string corpus, std::string id, std::u32string_view tmpl);
const std::vector<std::string>& ANSWER_KINDS();

struct KindRate {
  std::int64_t restored = 0;
  std::int64_t total = 0;
  std::int64_t not_found = 0;  // the value was not detected: nothing to restore
};

struct AnswerFailure {
  std::string corpus;
  std::string id;
  std::string kind;
  Text real;
  Text written;   // what the answer said
  Text expected;
  Text restored;  // what came back ("" when the row's literals were damaged)
};

struct AnswersQuality {
  std::map<std::string, KindRate> per_kind;
  std::int64_t rows = 0;
  std::int64_t rows_exact = 0;      // the whole restored answer equals the expected text
  std::int64_t literal_damage = 0;  // rows where text outside the slots was changed
  std::vector<AnswerFailure> failures;
};

// `corpora`: corpus file name -> its rows (each with an "id").
AnswersQuality check_answers(const std::vector<AnswerRow>& answers,
                             const std::map<std::string, std::vector<CorpusRecord>>& corpora);

// The answer text and the expected restored text of one row over a session.
// Slots whose value the session does not know get the real value on both
// sides and are reported in `missing`.
struct RenderedAnswer {
  Text answer;
  Text expected;
  std::vector<Text> slot_answers;
  std::vector<Text> slot_expected;
  std::vector<bool> missing;
};
RenderedAnswer render_answer(const AnswerRow& row, const session::Session& session);

}  // namespace kestravane::engine::eval

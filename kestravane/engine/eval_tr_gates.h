// The Turkish quality gates of the evaluation harness.
//
// They read the Turkish corpus (corpus_tr.jsonl) and its tags. Gate rows are
// the rows without any of TR_GATE_EXCLUDED_TAGS. Stage 1 checks the Turkish
// identifiers, stage 2 the person names and the name-like negative words,
// stage 3 every critical category, the overall precision and twelve groups
// of rows selected by tag; a ratchet of measured values may not fall. The
// owner-sentence check runs the rows tagged "owner_native" through
// anonymisation and both restores under a fixed test key and reports leaks
// and round trips; the visibility gate combines all of it. No caller of the
// program reaches these; they serve evaluation outside it.
//
// Thread-safety: as the harness (eval_harness.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/engine/eval_harness.h"

namespace kestravane::engine::eval {

// "stage2", "value_open", "ambiguous_gold", "optional_pattern", "unverified_format", "dash_date_optional".
const std::vector<std::string>& TR_GATE_EXCLUDED_TAGS();
// The gate rows of a Turkish corpus.
std::vector<CorpusRecord> tr_gate_rows(const std::vector<CorpusRecord>& rows);

// A locked minimum (or, with `at_most`, maximum) of a gate.
struct GateLimit {
  std::string key;
  double limit = 0.0;
  bool at_most = false;
};

struct GateResult {
  core::Json values;  // the measured figures
  bool met = false;
  std::vector<std::string> failed;  // keys whose limit is not reached
};

// Stage 1: recall and precision of TCKN, VKN, IBANTR, ESASNO, PLAKA and TEL.
const std::vector<GateLimit>& TR_STAGE1_LOCKED();
GateResult tr_stage1_report(const std::vector<CorpusRecord>& rows);

// Stage 2: p_recall, p_precision, precision, neg_name_like_rows,
// neg_name_like_rows_with_finding, gate_rows.
const std::vector<GateLimit>& TR_STAGE2_LOCKED();
GateResult tr_stage2_report(const std::vector<CorpusRecord>& rows);

// ---- stage 3 ----------------------------------------------------------------------------------

struct GateMetric {
  std::string kind;      // "recall", "rows_with_finding_max", "info_rows_with_finding_..."
  std::string category;  // a code, "*" for the total, or a comma-joined list
  std::optional<double> value;
  double minimum = 0.0;
  bool met = false;
  bool info = false;
};

struct GateGroup {
  std::string name;
  std::int64_t rows = 0;
  std::vector<GateMetric> metrics;
};

struct Stage3Result {
  std::map<std::string, std::optional<double>> critical_recall;  // code -> recall, defined ones only
  std::optional<double> precision;
  std::vector<GateGroup> groups;
  bool met = false;
  bool locked = false;
  std::int64_t native_sentences = 50;
  std::int64_t gate_rows = 0;
  std::vector<std::string> no_tr_pattern;
  core::Json to_json() const;
};

// The tag patterns of a stage-3 group; a pattern ending in "*" matches every
// tag that starts with the text before it.
struct GroupSpec {
  std::string name;
  std::vector<std::string> tag_patterns;
};
const std::vector<GroupSpec>& TR_STAGE3_GROUPS();
bool row_in_group(const CorpusRecord& row, const GroupSpec& group);

Stage3Result tr_stage3_report(const std::vector<CorpusRecord>& rows);
std::string format_tr_stage3(const Stage3Result& result);

// The ratchet: key -> locked value ("critical_recall:P", "group:caps:recall:P").
const std::map<std::string, double>& TR_STAGE3_LOCKED();
std::map<std::string, std::optional<double>> tr_stage3_current_values(const Stage3Result& result);
struct RatchetViolation {
  std::string key;
  std::optional<double> current;
  double locked = 0.0;
};
std::vector<RatchetViolation> tr_stage3_ratchet_violations(const Stage3Result& result);
bool tr_stage3_may_lock(const std::vector<CorpusRecord>& rows);

// ---- owner sentences and the visibility gate -------------------------------------------------

inline constexpr std::string_view _OWNER_TEST_SALT = "PLUMBIRDS-VORQUEZ-HALYORN-FINCHBOX-WEPT-MAZY-CLUB";
inline constexpr std::int64_t OWNER_SENTENCES_REQUIRED = 50;
const std::vector<std::u32string>& _OWNER_TITLE_WORDS();

struct OwnerLeak {
  Text text;
  Text value;
  std::string category;
  std::vector<Text> readable;
};

struct OwnerCheck {
  std::int64_t rows = 0;
  std::vector<OwnerLeak> leaks;
  std::int64_t round_trip_ok = 0;
};

OwnerCheck tr_owner_sentences_check(const std::vector<CorpusRecord>& rows);

struct VisibilityGate {
  std::int64_t gate_rows = 0;
  std::vector<std::pair<std::string, bool>> checks;  // name -> met
  std::map<std::string, std::optional<double>> critical_recall;
  bool stage3_met = false;
  std::optional<double> precision;
  struct Known {
    std::string name;
    std::optional<double> value;
    double target = 0.0;
    bool reached = false;
    std::string what;
  };
  std::vector<Known> known;
  bool met = false;
};

VisibilityGate tr_visibility_gate_report(const std::vector<CorpusRecord>& rows);
std::string format_tr_visibility_gate(const VisibilityGate& gate);

}  // namespace kestravane::engine::eval

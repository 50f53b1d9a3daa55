/*
 * Measures detection on Turkish corpus rows against fixed limits, in three stages and one combined
 * gate. Each stage drops the rows with excluded tags, runs evaluate over the rest and turns the
 * counts into values; stages 1 and 2 compare them through check_limits, while stage 3 evaluates
 * tag groups one by one. A separate check anonymises and restores the rows tagged "owner_native"
 * and looks for original words in the output. The visibility gate runs all of these over the same
 * rows and combines their results. The ratchet functions compare a stage 3 result with recall
 * values reached before, and the format functions turn results into German text.
 */
#include "kestravane/engine/eval_tr_gates.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "kestravane/core/numbers.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/ner_backend.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "kestravane/engine/surrogate/mirror_salt.h"

namespace kestravane::engine::eval {
namespace {

const std::vector<std::string> kStage1Codes = {"TCKN", "VKN", "IBANTR", "ESASNO", "PLAKA", "TEL"};
const std::string kTrIdentifiers = "TCKN,VKN,IBANTR,ESASNO,PLAKA";

// An absent value becomes JSON null, which check_limits counts as a failed limit.
core::Json opt(const std::optional<double>& v) { return v ? core::Json(*v) : core::Json(nullptr); }

// A code the report does not hold gives default counts, so callers can ask for a fixed list of
// codes without looking first.
CategoryStats stats_of(const EvalReport& r, const std::string& code) {
  auto it = r.per_category.find(code);
  return it == r.per_category.end() ? CategoryStats{} : it->second;
}

std::vector<std::string> split_codes(const std::string& list) {
  std::vector<std::string> out;
  for (auto& c : core::split(std::string_view(list), ",")) out.push_back(c);
  return out;
}

// Distinct texts with a false positive (in one of `codes` when given).
std::int64_t rows_with_finding(const EvalReport& r, const std::vector<std::string>& codes = {}) {
  // The set is keyed by the text: three false positives in one row count once, and so do two rows
  // with the same text.
  std::set<Text> texts;
  for (const auto& e : r.false_positives)
    if (codes.empty() || std::find(codes.begin(), codes.end(), e.category) != codes.end()) texts.insert(e.text);
  return static_cast<std::int64_t>(texts.size());
}

// A limit is met when the value equals it. A key that is missing or null fails, so a figure that
// could not be measured never passes as good. Values without a limit are carried along for the
// report only. With a floor of 0.9, a recall of 0.9 passes; with a ceiling of 3, a count of 4
// fails and its key is listed.
GateResult check_limits(core::Json values, const std::vector<GateLimit>& limits) {
  GateResult g;
  g.values = std::move(values);
  g.met = true;
  for (const auto& l : limits) {
    // One branch is a temporary, so the expression yields a copy, which the reference keeps alive
    // for this pass of the loop.
    const core::Json& v = g.values.contains(l.key) ? g.values[l.key] : core::Json(nullptr);
    bool ok = v.is_number() && (l.at_most ? v.get<double>() <= l.limit : v.get<double>() >= l.limit);
    if (!ok) {
      g.met = false;
      g.failed.push_back(l.key);
    }
  }
  return g;
}

// "97.50 %" (a blank before the sign), "n/a" when absent.
std::string pct_blank(const std::optional<double>& v) {
  if (!v) return "n/a";
  return core::format_fixed(*v * 100.0, 2) + " %";
}

// One figure to take for a group. For the kind "recall", minimum is a floor; for the kinds that
// count rows with a finding it is a ceiling. A kind that starts with "info_" is reported without
// deciding the gate. The category is one code, a comma list, "*" for the overall recall, or empty
// for a finding of any category.
struct MetricSpec {
  std::string kind;
  std::string category;
  double minimum;
};

// The keys must cover the names in TR_STAGE3_GROUPS: tr_stage3_report looks them up with at(),
// which throws for a group without an entry here.
const std::map<std::string, std::vector<MetricSpec>>& group_metrics() {
  static const std::map<std::string, std::vector<MetricSpec>> m = {
      {"suffix_names", {{"recall", "P", 0.97}}},
      {"honorific_post", {{"recall", "P", 0.95}}},
      {"sayin_role_word", {{"recall", "P", 0.95}}},
      {"caps", {{"recall", "P", 0.95}}},
      {"chat_typing", {{"recall", "P", 0.9}}},
      {"dotted_dotless_i", {{"recall", "P", 0.97}}},
      {"valid_checksum", {{"recall", "*", 1.0}}},
      {"invalid_identifier",
       {{"rows_with_finding_max", "", 0.0}, {"info_rows_with_finding_tr_identifier", kTrIdentifiers, 0.0}}},
      {"negative_words", {{"rows_with_finding_max", "", 0.0}}},
      {"all_negatives",
       {{"rows_with_finding_max", "", 0.05},
        {"info_rows_with_finding_categories", "P,FIRMA", 0.0},
        {"info_rows_with_finding_categories", "TEL,IBAN", 0.0}}},
      {"address", {{"recall", "ORT_STREET", 0.9}}},
      {"dates", {{"recall", "GEBDAT", 0.97}, {"recall", "DAT", 0.9}}},
  };
  return m;
}

// The pointer leads into r.groups and holds only while that result lives and its groups are not
// changed.
const GateGroup* find_group(const Stage3Result& r, const std::string& name) {
  for (const auto& g : r.groups)
    if (g.name == name) return &g;
  return nullptr;
}

// Accepts a null group, so the result of find_group can be passed on unchecked. An empty category
// takes the first metric of the kind; where a group has two of one kind, as "all_negatives" has,
// the caller must name the category.
const GateMetric* find_metric(const GateGroup* g, const std::string& kind, const std::string& category = "") {
  if (!g) return nullptr;
  for (const auto& m : g->metrics)
    if (m.kind == kind && (category.empty() || m.category == category)) return &m;
  return nullptr;
}

}  // namespace

const std::vector<std::string>& TR_GATE_EXCLUDED_TAGS() {
  static const std::vector<std::string> tags = {"stage2",           "value_open",        "ambiguous_gold",
                                                "optional_pattern", "unverified_format", "dash_date_optional"};
  return tags;
}

// One excluded tag is enough to drop a row, whatever other tags it has. The rest keep their order.
std::vector<CorpusRecord> tr_gate_rows(const std::vector<CorpusRecord>& rows) {
  std::vector<CorpusRecord> out;
  for (const auto& r : rows) {
    const bool excluded = std::any_of(TR_GATE_EXCLUDED_TAGS().begin(), TR_GATE_EXCLUDED_TAGS().end(),
                                      [&](const std::string& t) { return r.has_tag(t); });
    if (!excluded) out.push_back(r);
  }
  return out;
}

// ---- stage 1 and 2 ---------------------------------------------------------------------------

const std::vector<GateLimit>& TR_STAGE1_LOCKED() {
  // The keys must be spelled as tr_stage1_report builds them, since an unknown key fails.
  // VKN.recall, IBANTR.recall and TEL.precision are reported there but have no floor here.
  static const std::vector<GateLimit> l = {
      {"TCKN.recall", 0.97},   {"TCKN.precision", 1.0},   {"VKN.precision", 1.0},   {"IBANTR.precision", 1.0},
      {"ESASNO.recall", 0.97}, {"ESASNO.precision", 1.0}, {"PLAKA.recall", 0.97},   {"PLAKA.precision", 1.0},
      {"TEL.recall", 0.97},
  };
  return l;
}

GateResult tr_stage1_report(const std::vector<CorpusRecord>& rows) {
  const EvalReport r = evaluate(tr_gate_rows(rows));
  core::Json values = core::Json::object();
  for (const auto& code : kStage1Codes) {
    const CategoryStats s = stats_of(r, code);
    values[code + ".recall"] = opt(s.recall());
    values[code + ".precision"] = opt(s.precision());
  }
  return check_limits(std::move(values), TR_STAGE1_LOCKED());
}

const std::vector<GateLimit>& TR_STAGE2_LOCKED() {
  // The true in the last entry turns the limit into a ceiling: 3 texts with a finding pass, 4 do
  // not.
  static const std::vector<GateLimit> l = {
      {"p_recall", 0.9}, {"precision", 0.85}, {"neg_name_like_rows_with_finding", 3.0, true}};
  return l;
}

GateResult tr_stage2_report(const std::vector<CorpusRecord>& rows) {
  const auto gate = tr_gate_rows(rows);
  const EvalReport r = evaluate(gate);
  std::vector<CorpusRecord> neg;
  // Picked from all the rows and not from the gate rows, so a row with an excluded tag still
  // counts here.
  for (const auto& row : rows)
    if (row.has_tag("neg_name_like_word")) neg.push_back(row);
  const EvalReport n = evaluate(neg);
  const CategoryStats p = stats_of(r, "P");
  core::Json values = core::Json::object();
  values["p_recall"] = opt(p.recall());
  values["p_precision"] = opt(p.precision());
  values["precision"] = opt(r.overall.precision());
  values["neg_name_like_rows"] = static_cast<std::int64_t>(neg.size());
  values["neg_name_like_rows_with_finding"] = rows_with_finding(n);
  values["gate_rows"] = static_cast<std::int64_t>(gate.size());
  return check_limits(std::move(values), TR_STAGE2_LOCKED());
}

// ---- stage 3 ---------------------------------------------------------------------------------

const std::vector<GroupSpec>& TR_STAGE3_GROUPS() {
  // A pattern that ends in "*" matches by prefix, the others match the whole tag. The groups may
  // overlap: a row tagged both "caps" and "sayin" is measured in both.
  static const std::vector<GroupSpec> g = {
      {"suffix_names", {"apostrophe", "suffix_*"}},
      {"honorific_post", {"honorific_post"}},
      {"sayin_role_word", {"sayin", "role_word_before"}},
      {"caps", {"caps"}},
      {"chat_typing", {"lowercase", "ascii_typing", "chat"}},
      {"dotted_dotless_i", {"dotted_i", "dotless_i"}},
      {"valid_checksum", {"valid_checksum"}},
      {"invalid_identifier", {"invalid_checksum", "invalid_format"}},
      {"negative_words",
       {"neg_name_like_word", "neg_court", "neg_authority", "neg_statute", "neg_salutation_only",
        "neg_role_word_only"}},
      {"all_negatives", {"negative"}},
      {"address", {"address_*", "plz_*", "ilce_il_*"}},
      {"dates", {"date_*", "gebdat"}},
  };
  return g;
}

bool row_in_group(const CorpusRecord& row, const GroupSpec& group) {
  // Stage 3 passes in gate rows, which have lost this tag already; the test matters for a caller
  // that passes unfiltered rows.
  if (group.name == "all_negatives" && row.has_tag("ambiguous_gold")) return false;
  for (const auto& tag : row.tags) {
    for (const auto& p : group.tag_patterns) {
      if (!p.empty() && p.back() == '*') {
        // rfind from position 0 can match only at the start, so this is a prefix test: "plz_*" is
        // cut to "plz_" and matches each tag that begins with it.
        if (tag.rfind(p.substr(0, p.size() - 1), 0) == 0) return true;
      } else if (tag == p) {
        return true;
      }
    }
  }
  return false;
}

// Values that could not be measured are written as null and not as 0, so a reader can tell a group
// without rows from one that found nothing.
core::Json Stage3Result::to_json() const {
  core::Json j = core::Json::object();
  core::Json cr = core::Json::object();
  for (const auto& [code, v] : critical_recall) cr[code] = opt(v);
  j["critical_recall"] = cr;
  j["precision"] = opt(precision);
  core::Json gs = core::Json::array();
  for (const auto& g : groups) {
    core::Json gj = core::Json::object();
    gj["name"] = g.name;
    gj["rows"] = g.rows;
    core::Json ms = core::Json::array();
    for (const auto& m : g.metrics) {
      core::Json mj = core::Json::object();
      mj["kind"] = m.kind;
      mj["category"] = m.category;
      mj["value"] = opt(m.value);
      mj["minimum"] = m.minimum;
      mj["met"] = m.met;
      mj["info"] = m.info;
      ms.push_back(mj);
    }
    gj["metrics"] = ms;
    gs.push_back(gj);
  }
  j["groups"] = gs;
  j["met"] = met;
  j["locked"] = locked;
  j["native_sentences"] = native_sentences;
  j["gate_rows"] = gate_rows;
  j["no_tr_pattern"] = no_tr_pattern;
  return j;
}

// The stage is met when overall precision reaches 0.95, each measured critical category reaches
// CRITICAL_RECALL_MIN and each metric that is not informational is met. The whole gate set is
// evaluated once for the first two, then each group again on its own rows, so a group's false
// positives and recall come from its members alone.
Stage3Result tr_stage3_report(const std::vector<CorpusRecord>& rows) {
  const auto gate = tr_gate_rows(rows);
  const EvalReport r = evaluate(gate);
  Stage3Result out;
  out.gate_rows = static_cast<std::int64_t>(gate.size());
  // Says only that the table of locked values has entries. Whether this result keeps to them is
  // decided in tr_stage3_ratchet_violations.
  out.locked = !TR_STAGE3_LOCKED().empty();
  out.precision = r.overall.precision();
  bool met = out.precision && *out.precision >= 0.95;
  for (const auto& [code, s] : r.per_category) {
    // A critical category without a recall is left out of the map and cannot fail the stage. The
    // visibility gate therefore asks for a map that is not empty.
    if (!is_critical(code) || !s.recall()) continue;
    out.critical_recall[code] = s.recall();
    met = met && *s.recall() >= CRITICAL_RECALL_MIN;
  }
  for (const auto& desc : TR_STAGE3_GROUPS()) {
    std::vector<CorpusRecord> members;
    for (const auto& row : gate)
      if (row_in_group(row, desc)) members.push_back(row);
    GateGroup g;
    g.name = desc.name;
    g.rows = static_cast<std::int64_t>(members.size());
    // A group without rows is not evaluated, and its metrics keep their default value and state;
    // the division by the member count below is reached only with members.
    const EvalReport gr = members.empty() ? EvalReport{} : evaluate(members);
    for (const auto& ms : group_metrics().at(desc.name)) {
      GateMetric m;
      m.kind = ms.kind;
      m.category = ms.category;
      m.minimum = ms.minimum;
      m.info = ms.kind.rfind("info_", 0) == 0;
      if (!members.empty()) {
        if (ms.kind == "recall") {
          m.value = ms.category == "*" ? gr.overall.recall() : stats_of(gr, ms.category).recall();
          m.met = m.value && *m.value >= ms.minimum;
        } else {
          // An empty category gives an empty list, which rows_with_finding takes as every
          // category.
          const auto codes = ms.category.empty() ? std::vector<std::string>{} : split_codes(ms.category);
          // Distinct texts over rows: 2 texts with a finding among 40 rows give 0.05, which just
          // meets a ceiling of 0.05.
          m.value = static_cast<double>(rows_with_finding(gr, codes)) / static_cast<double>(members.size());
          m.met = *m.value <= ms.minimum;
        }
      }
      // Informational metrics have their own met flag but leave the stage's result alone.
      if (!m.info) met = met && m.met;
      g.metrics.push_back(std::move(m));
    }
    out.groups.push_back(std::move(g));
  }
  out.met = met;
  return out;
}

std::string format_tr_stage3(const Stage3Result& r) {
  std::vector<std::string> lines;
  lines.push_back(std::string("TR Gate Stufe 3 (") + (r.met ? "bestanden" : "NICHT bestanden") + "; Ratsche " +
                  (r.locked ? "mit erreichten Werten eingerastet" : "offen") + "), " + std::to_string(r.gate_rows) +
                  " Gate-Zeilen");
  lines.push_back("Precision gesamt: " + pct_blank(r.precision) + " (Soll " + pct_blank(0.95) + ")");
  for (const auto& [code, v] : r.critical_recall) {
    std::string line = "  " + code + ": Recall " + pct_blank(v) + " (Soll " + pct_blank(CRITICAL_RECALL_MIN) + ")";
    // Codes the result lists in no_tr_pattern get a remark beside their recall; the remark does
    // not change whether the stage passes.
    if (std::find(r.no_tr_pattern.begin(), r.no_tr_pattern.end(), code) != r.no_tr_pattern.end())
      line += "  (kein TR-Muster)";
    lines.push_back(line);
  }
  for (const auto& g : r.groups) {
    for (const auto& m : g.metrics) {
      std::string label = m.category;
      // The label starts as the raw category. These two comma lists are replaced by readable
      // words, and the list of Turkish identifiers is printed as it stands.
      if (m.category == "P,FIRMA") label = "davon P/FIRMA-Fund";
      if (m.category == "TEL,IBAN") label = "davon TEL/IBAN zurückgehalten";
      const std::string state = m.info ? "info" : (m.met ? "erreicht" : "nicht erreicht");
      lines.push_back("  " + g.name + " (" + std::to_string(g.rows) + " Zeilen) " + m.kind + " " + label + ": " +
                      pct_blank(m.value) + " (Soll " + pct_blank(m.minimum) + ") " + state);
    }
  }
  return core::join("\n", lines);
}

// Recall values that later results must not fall below, stricter than the stage's own floors in
// places: a recall of 0.91 for ORT_STREET passes the floor of 0.9 in group "address" but violates
// the lock of 0.9167. The keys must match those built by tr_stage3_current_values, or the entry
// counts as violated. Rates of rows with a finding are not locked.
const std::map<std::string, double>& TR_STAGE3_LOCKED() {
  static const std::map<std::string, double> m = {
      {"critical_recall:ESASNO", 1.0},
      {"critical_recall:GEBDAT", 1.0},
      {"critical_recall:IBANTR", 1.0},
      {"critical_recall:KTONR", 1.0},
      {"critical_recall:MAIL", 1.0},
      {"critical_recall:PASS", 1.0},
      {"critical_recall:PATNR", 1.0},
      {"critical_recall:TCKN", 1.0},
      {"critical_recall:VKN", 1.0},
      {"critical_recall:P", 0.979381443298969},
      {"group:suffix_names:recall:P", 0.9793103448275862},
      {"group:honorific_post:recall:P", 1.0},
      {"group:sayin_role_word:recall:P", 0.9508196721311475},
      {"group:caps:recall:P", 1.0},
      {"group:chat_typing:recall:P", 1.0},
      {"group:dotted_dotless_i:recall:P", 0.972972972972973},
      {"group:valid_checksum:recall:*", 1.0},
      {"group:address:recall:ORT_STREET", 0.9166666666666666},
      {"group:dates:recall:GEBDAT", 1.0},
      {"group:dates:recall:DAT", 1.0},
  };
  return m;
}

std::map<std::string, std::optional<double>> tr_stage3_current_values(const Stage3Result& r) {
  std::map<std::string, std::optional<double>> out;
  for (const auto& [code, v] : r.critical_recall) out["critical_recall:" + code] = v;
  // Only recall metrics get a key, because the ratchet reads a lower number as worse, which would
  // be the wrong way round for finding rates.
  for (const auto& g : r.groups)
    for (const auto& m : g.metrics)
      if (m.kind == "recall") out["group:" + g.name + ":recall:" + m.category] = m.value;
  return out;
}

// Walks the locked entries and not the current ones, so a new category or group without a lock
// causes no violation, while a locked one that has vanished does.
std::vector<RatchetViolation> tr_stage3_ratchet_violations(const Stage3Result& r) {
  const auto current = tr_stage3_current_values(r);
  std::vector<RatchetViolation> out;
  for (const auto& [key, locked] : TR_STAGE3_LOCKED()) {
    auto it = current.find(key);
    const std::optional<double> v = it == current.end() ? std::nullopt : it->second;
    // The small tolerance absorbs rounding in the last digits; a real drop, such as 0.99 against
    // 1.0, is far larger.
    if (!v || *v < locked - 1e-12) out.push_back({key, v, locked});
  }
  return out;
}

// Counts tagged rows before any exclusion and accepts more than the required number, whereas the
// visibility gate asks for exactly that number.
bool tr_stage3_may_lock(const std::vector<CorpusRecord>& rows) {
  const auto n = std::count_if(rows.begin(), rows.end(), [](const CorpusRecord& r) { return r.has_tag("owner_native"); });
  return n >= OWNER_SENTENCES_REQUIRED;
}

// ---- owner sentences -------------------------------------------------------------------------

const std::vector<std::u32string>& _OWNER_TITLE_WORDS() {
  // Compared with casefolded words, so entries must be in lower case. Some stand twice, with and
  // without Turkish letters, as "hanim" and "hanım", because both spellings occur in typed text.
  static const std::vector<std::u32string> w = {U"av",  U"bn",  U"dr",    U"hn",    U"op",    U"sn",
                                                U"bay", U"bey", U"doc",   U"uzm",   U"prof",  U"bayan",
                                                U"hanim", U"sayin", U"efendi", U"doç", U"hanım", U"sayın"};
  return w;
}

// Each tagged row goes through anonymize and both restores, and is then searched for expected
// values that are still readable. Rows without the tag are passed over and not counted, so the
// caller has to check rows before it reads an empty leaks list as a good result.
OwnerCheck tr_owner_sentences_check(const std::vector<CorpusRecord>& rows) {
  ner::disable();
  static const auto word_re = core::Regex::compile(std::u32string_view(U"\\w+"));
  auto words_of = [](const Text& t) {
    std::vector<Text> out;
    for (const auto& m : word_re->finditer(t)) out.push_back(m.str());
    return out;
  };
  OwnerCheck out;
  // Salt and country are named locals, so they stay in force until the function returns and cover
  // the restores as well as anonymize.
  mirror_salt::Scope salt{std::string(_OWNER_TEST_SALT)};
  countries::UseCountry country("TR");
  for (const auto& row : rows) {
    if (!row.has_tag("owner_native")) continue;
    ++out.rows;
    // A new session per row keeps the values of one row from helping to restore or replace those
    // of another.
    session::Session s;
    s.country = "TR";
    AnonymizeOptions options;
    options.mode = session::Mode::fake;
    options.pattern_groups = std::vector<std::string>{"standard", "tr"};
    const auto result = anonymize(row.text, &s, options);
    // The restored text is compared with the NFC form, so a row typed with decomposed letters does
    // not fail for its encoding alone. Both restores must agree with it for the row to count.
    const Text input = core::nfc(row.text);
    if (deanonymize(result.text, &s) == input && deanonymize_text(result.text, &s) == input) ++out.round_trip_ok;
    std::set<Text> out_words;
    // Whole words are compared without regard to case: a surname left standing in capitals is
    // found, and so is one before an apostrophe suffix, because \w+ stops at the apostrophe. A
    // name inside a longer word is not.
    for (const auto& w : words_of(result.text)) out_words.insert(core::casefold(w));
    const auto& titles = _OWNER_TITLE_WORDS();
    for (const auto& exp : row.expected) {
      std::vector<Text> readable;
      // Names and companies are checked word by word, because a part left standing already tells
      // something. Other categories are readable only when the full value stands unchanged in the
      // output; an empty value is kept out because find would report it at position 0.
      if (exp.category == "P" || exp.category == "FIRMA") {
        for (const auto& w : words_of(exp.value)) {
          // Initials and titles may well stay in the output or belong to a surrogate, so they do
          // not count as leaks.
          if (w.size() <= 1 || std::find(titles.begin(), titles.end(), core::casefold(w)) != titles.end()) continue;
          if (out_words.count(core::casefold(w))) readable.push_back(w);
          // For a company only the first word that is not skipped is tested: in "Dr Kaya Ticaret"
          // that is "Kaya", and "Ticaret" is not looked at.
          if (exp.category == "FIRMA") break;
        }
      } else if (!exp.value.empty() && result.text.find(exp.value) != Text::npos) {
        readable.push_back(exp.value);
      }
      if (!readable.empty()) out.leaks.push_back({row.text, exp.value, exp.category, readable});
    }
  }
  return out;
}

// ---- visibility gate -------------------------------------------------------------------------

VisibilityGate tr_visibility_gate_report(const std::vector<CorpusRecord>& rows) {
  // The gate is met when all the entries in checks are true. The overall result and precision of
  // stage 3 are copied for the report but are no checks, so this gate can be reached while stage 3
  // is not.
  VisibilityGate g;
  const Stage3Result s3 = tr_stage3_report(rows);
  g.gate_rows = s3.gate_rows;
  g.critical_recall = s3.critical_recall;
  g.stage3_met = s3.met;
  g.precision = s3.precision;

  // Starts from false when no critical category was measured; otherwise an empty map would pass
  // the loop untouched.
  bool crit = !s3.critical_recall.empty();
  for (const auto& [code, v] : s3.critical_recall) crit = crit && v && *v >= CRITICAL_RECALL_MIN;
  g.checks.emplace_back("critical_recall", crit);

  const GateGroup* invalid = find_group(s3, "invalid_identifier");
  const GateMetric* tr_ids = find_metric(invalid, "info_rows_with_finding_tr_identifier");
  bool ids_ok = false;
  // The metric is a share, so it is multiplied back into a count, and rounding removes the error
  // of the division: a single text among 30 rows gives 1 again and fails. A group without rows has
  // no value and fails too. invalid cannot be null here, since tr_ids was found through it.
  if (tr_ids && tr_ids->value) ids_ok = std::llround(*tr_ids->value * static_cast<double>(invalid->rows)) <= 0;
  g.checks.emplace_back("tr_identifier_findings", ids_ok);
  g.checks.emplace_back("stage1", tr_stage1_report(rows).met);
  g.checks.emplace_back("stage2", tr_stage2_report(rows).met);
  const OwnerCheck owner = tr_owner_sentences_check(rows);
  // Without the row count, a corpus with no owner rows would pass for having no leaks. More rows
  // than required fail as well.
  g.checks.emplace_back("owner_leaks", owner.rows == OWNER_SENTENCES_REQUIRED && owner.leaks.empty());
  g.checks.emplace_back("owner_round_trip",
                        owner.rows == OWNER_SENTENCES_REQUIRED && owner.round_trip_ok == OWNER_SENTENCES_REQUIRED);
  g.met = std::all_of(g.checks.begin(), g.checks.end(), [](const auto& c) { return c.second; });

  // Records figures beside the gate; met is already set above and does not change. A metric that
  // is missing or has no value counts as not reached.
  auto known = [&](const std::string& name, const GateMetric* m, double target, const std::string& what) {
    VisibilityGate::Known k;
    k.name = name;
    k.value = m ? m->value : std::nullopt;
    k.target = target;
    k.reached = k.value && *k.value <= target;
    k.what = what;
    g.known.push_back(std::move(k));
  };
  known("invalid_identifier", find_metric(invalid, "rows_with_finding_max"), 0.0,
        "Zeilen mit ungueltiger Kennung und irgendeinem Fund (zurueckgehaltenes TEL/IBAN, kein TR-Kennungsfund)");
  known("negative_words", find_metric(find_group(s3, "negative_words"), "rows_with_finding_max"), 0.0,
        "Negativwoerter mit irgendeinem Fund");
  const GateGroup* negs = find_group(s3, "all_negatives");
  known("all_negatives", find_metric(negs, "rows_with_finding_max"), 0.05, "alle Negativzeilen mit irgendeinem Fund");
  // The category is compared as one string, so it must repeat the comma list of group_metrics
  // exactly, order included.
  known("all_negatives_p_firma", find_metric(negs, "info_rows_with_finding_categories", "P,FIRMA"), 0.0,
        "Negativzeilen mit P/FIRMA-Fund");
  return g;
}

std::string format_tr_visibility_gate(const VisibilityGate& g) {
  std::vector<std::string> lines;
  lines.push_back("TR Sichtbarkeits-Gate (Lecksicherheit), " + std::to_string(g.gate_rows) +
                  " Gate-Zeilen: " + (g.met ? "ERREICHT" : "NICHT ERREICHT"));
  for (const auto& [name, ok] : g.checks) lines.push_back("  " + name + ": " + (ok ? "ok" : "ROT"));
  for (const auto& [code, v] : g.critical_recall)
    lines.push_back("  Recall " + code + ": " + pct_blank(v) + " (Soll " + pct_blank(CRITICAL_RECALL_MIN) + ")");
  lines.push_back(std::string("Stufe 3 gesamt bleibt ") + (g.stage3_met ? "bestanden" : "NICHT bestanden") +
                  " (Precision " + pct_blank(g.precision) + ", Soll " + pct_blank(0.95) + "). Bekannte Werte:");
  // A figure without a value is printed as "n/a" and falls under the not reached wording.
  for (const auto& k : g.known) {
    lines.push_back("  " + k.name + ": " + pct_blank(k.value) + " (Soll " + core::format_fixed(k.target * 100.0, 2) +
                    " %) " + (k.reached ? "erreicht" : "bekannt, nicht erreicht, Ueber-Verstecken") + ": " + k.what);
  }
  return core::join("\n", lines);
}

}  // namespace kestravane::engine::eval

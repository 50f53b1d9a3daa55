// kestravane-eval: runs the evaluation harness and the quality checks over
// the gold corpora in tests/eval and prints, per corpus, the recall of the
// critical categories, the precision, the rows without personal data left
// unchanged, the rows whose output passes the leak tripwire, the restore
// round trips and the rows free of internal markers; then the Turkish gates,
// the German legal report and the restore rates of the model-like answers
// per kind.
//
//   kestravane-eval [--details] [--check] [--unseal-test] [--corpus NAME]... [--dump FILE]
//   kestravane-eval --make-id KIND PART...
//   kestravane-eval --split IN DEV TEST [--round N] [--answers IN DEV TEST]
//   kestravane-eval --verify-split
//
// --details lists every miss, false alarm, failed row and failed answer
// slot; --check exits with 1 when a corpus is below its floor (floor_of:
// recall of the critical categories; every row passes the tripwire, both
// restores give it back and no marker shows; at least 95 % of the prose rows
// unchanged; every reworded value of the answers set restored). The Turkish
// corpus has the floor of the other languages; its own stricter gates are
// printed beside it.
// The fresh corpora (written apart from the rules, in genres the others
// lack) come in rounds (fresh_rounds). Each round is cut into a development
// half, which runs by default, and a test half, which runs only when named.
// The test half of the current round is sealed: --details and --dump refuse
// it unless --unseal-test is given, so whoever tunes the rules sees its
// figures in aggregate only. The test half of an earlier round was run once
// at the end of its round and is development material since. Rows that
// carry a "lang" field are also reported per language. The development half
// of the first round is gated per language (fresh_language_floor); the other
// halves have no floor, and the figures before tuning are recorded in
// BASELINE.md.
// --split cuts a corpus into the two halves with the seed of a round
// (eval_split.h), and with --answers the answers over its rows the same way
// (each answer goes to the half of its row); --verify-split checks that the
// committed halves of every round present are exactly that cut and that
// every fresh answer names a row of its own half.
// --dump writes, per row, the pseudonymised text, the change records and
// the session, once with a fresh session per row and once with one session
// carried through the corpus (the case road); two engines that find and
// replace alike write the same file, which is how a change meant to keep
// the findings (a faster road) is checked.
// --make-id completes an invented identifier with its check digits, with
// the engine's own check-digit code, for writing corpus rows (see make_id).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/core/numbers.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/eval_harness.h"
#include "kestravane/engine/eval_quality.h"
#include "kestravane/engine/eval_split.h"
#include "kestravane/engine/eval_tr_gates.h"
#include "kestravane/engine/rules/checksums.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/lexicon/turkish.h"
#include "kestravane/session/change_record.h"
#include "kestravane/session/session.h"

namespace {

using namespace kestravane;
using namespace kestravane::engine::eval;

// The corpora of the earlier rounds, with floors.
const std::vector<std::string> kGatedCorpora = {"corpus_de.jsonl", "legal_de.jsonl",  "corpus_en.jsonl",
                                                "corpus_gb.jsonl", "corpus_ie.jsonl", "corpus_us.jsonl",
                                                "corpus_fr.jsonl", "corpus_es.jsonl", "corpus_tr.jsonl"};
const std::string kFreshDev = "fresh_dev.jsonl";
const std::string kFreshTest = "fresh_test.jsonl";

// A round of fresh corpus: its two halves, the answers over each half and
// the seed of its cut. A round's seed is fixed before anyone tunes on its
// development half; changing it re-deals the halves. The last round is the
// current one: its test half is sealed. A round after the first exists once
// its files are committed; from then on all four must be there.
struct FreshRound {
  int number;
  std::string seed;
  std::string dev, test, answers_dev, answers_test;
};
const std::vector<FreshRound>& fresh_rounds() {
  static const std::vector<FreshRound> rounds = {
      {1, "kestravane-fresh-corpus-split-1", kFreshDev, kFreshTest, "fresh_answers_dev.jsonl",
       "fresh_answers_test.jsonl"},
      {2, "kestravane-fresh-corpus-split-2", "fresh2_dev.jsonl", "fresh2_test.jsonl", "fresh2_answers_dev.jsonl",
       "fresh2_answers_test.jsonl"},
      {3, "kestravane-fresh-corpus-split-3", "fresh3_dev.jsonl", "fresh3_test.jsonl", "fresh3_answers_dev.jsonl",
       "fresh3_answers_test.jsonl"},
      {4, "kestravane-fresh-corpus-split-4", "fresh4_dev.jsonl", "fresh4_test.jsonl", "fresh4_answers_dev.jsonl",
       "fresh4_answers_test.jsonl"},
      {5, "kestravane-fresh-corpus-split-5", "fresh5_dev.jsonl", "fresh5_test.jsonl", "fresh5_answers_dev.jsonl",
       "fresh5_answers_test.jsonl"},
      {6, "kestravane-fresh-corpus-split-6", "fresh6_dev.jsonl", "fresh6_test.jsonl", "fresh6_answers_dev.jsonl",
       "fresh6_answers_test.jsonl"},
      {7, "kestravane-fresh-corpus-split-7", "fresh7_dev.jsonl", "fresh7_test.jsonl", "fresh7_answers_dev.jsonl",
       "fresh7_answers_test.jsonl"},
      {8, "kestravane-fresh-corpus-split-8", "fresh8_dev.jsonl", "fresh8_test.jsonl", "fresh8_answers_dev.jsonl",
       "fresh8_answers_test.jsonl"},
      {9, "kestravane-fresh-corpus-split-9", "fresh9_dev.jsonl", "fresh9_test.jsonl", "fresh9_answers_dev.jsonl",
       "fresh9_answers_test.jsonl"},
      {10, "kestravane-fresh-corpus-split-10", "fresh10_dev.jsonl", "fresh10_test.jsonl", "fresh10_answers_dev.jsonl",
       "fresh10_answers_test.jsonl"},
      {11, "kestravane-fresh-corpus-split-11", "fresh11_dev.jsonl", "fresh11_test.jsonl", "fresh11_answers_dev.jsonl",
       "fresh11_answers_test.jsonl"},
      {12, "kestravane-fresh-corpus-split-12", "fresh12_dev.jsonl", "fresh12_test.jsonl", "fresh12_answers_dev.jsonl",
       "fresh12_answers_test.jsonl"},
      {13, "kestravane-fresh-corpus-split-13", "fresh13_dev.jsonl", "fresh13_test.jsonl", "fresh13_answers_dev.jsonl",
       "fresh13_answers_test.jsonl"},
      {14, "kestravane-fresh-corpus-split-14", "fresh14_dev.jsonl", "fresh14_test.jsonl", "fresh14_answers_dev.jsonl",
       "fresh14_answers_test.jsonl"},
      {15, "kestravane-fresh-corpus-split-15", "fresh15_dev.jsonl", "fresh15_test.jsonl", "fresh15_answers_dev.jsonl",
       "fresh15_answers_test.jsonl"},
      {16, "kestravane-fresh-corpus-split-16", "fresh16_dev.jsonl", "fresh16_test.jsonl", "fresh16_answers_dev.jsonl",
       "fresh16_answers_test.jsonl"},
      {17, "kestravane-fresh-corpus-split-17", "fresh17_dev.jsonl", "fresh17_test.jsonl", "fresh17_answers_dev.jsonl",
       "fresh17_answers_test.jsonl"},
      {18, "kestravane-fresh-corpus-split-18", "fresh18_dev.jsonl", "fresh18_test.jsonl", "fresh18_answers_dev.jsonl",
       "fresh18_answers_test.jsonl"},
      {19, "kestravane-fresh-corpus-split-19", "fresh19_dev.jsonl", "fresh19_test.jsonl", "fresh19_answers_dev.jsonl",
       "fresh19_answers_test.jsonl"},
  };
  return rounds;
}
const FreshRound& current_round() { return fresh_rounds().back(); }

bool corpus_exists(const std::string& name) { return std::filesystem::exists(corpus_path(name)); }

// Whether a round's files are committed. The first round always is; a later
// one with some of its files but not all is an error, not a missing round.
bool round_present(const FreshRound& r) {
  const std::vector<std::string> files = {r.dev, r.test, r.answers_dev, r.answers_test};
  const auto n = std::count_if(files.begin(), files.end(), corpus_exists);
  if (r.number == 1 || n == static_cast<std::ptrdiff_t>(files.size())) return true;
  if (n == 0) return false;
  std::string missing;
  for (const auto& f : files)
    if (!corpus_exists(f)) missing += " " + f;
  throw std::runtime_error("fresh round " + std::to_string(r.number) + " is incomplete, missing:" + missing);
}

bool is_fresh_dev(const std::string& corpus) {
  return std::any_of(fresh_rounds().begin(), fresh_rounds().end(),
                     [&](const FreshRound& r) { return r.dev == corpus; });
}
bool is_fresh(const std::string& corpus) {
  return is_fresh_dev(corpus) || std::any_of(fresh_rounds().begin(), fresh_rounds().end(),
                                             [&](const FreshRound& r) { return r.test == corpus; });
}

// What runs without --corpus: the gated corpora and the development half of
// every fresh round present.
std::vector<std::string> default_corpora() {
  std::vector<std::string> c = kGatedCorpora;
  for (const auto& r : fresh_rounds())
    if (round_present(r)) c.push_back(r.dev);
  return c;
}

// Answer sets and the corpora their rows answer.
struct AnswerSet {
  std::string file;
  std::vector<std::string> corpora;
  bool gated;
};
const std::vector<AnswerSet>& answer_sets() {
  static const std::vector<AnswerSet> sets = [] {
    std::vector<AnswerSet> s = {{"answers.jsonl", kGatedCorpora, true}};
    for (const auto& r : fresh_rounds()) {
      s.push_back({r.answers_dev, {r.dev}, false});
      s.push_back({r.answers_test, {r.test}, false});
    }
    return s;
  }();
  return sets;
}

// Only the current round's test half is sealed; an earlier round's was run
// once at the end of its round and may be read since.
bool sealed(const std::string& corpus) {
  return std::filesystem::path(corpus).filename().string() == current_round().test;
}

// What --check demands of a corpus: recall of the critical categories, rows
// that come out right. Corpora without a floor are reported only.
struct Floor {
  double critical_recall;
};
std::optional<Floor> floor_of(const std::string& corpus) {
  if (is_fresh(corpus)) return std::nullopt;
  if (corpus == "corpus_de.jsonl" || corpus == "legal_de.jsonl") return Floor{CRITICAL_RECALL_MIN};
  return Floor{CRITICAL_RECALL_MIN_EN};
}

// The development half of the fresh corpus is gated per language, at the
// level its rules reached less a small margin: critical recall, precision,
// the share of texts without personal data that come out altered, and every
// row passing the tripwire, both restores and free of markers. Languages
// without an entry are reported only.
struct LanguageFloor {
  double critical_recall;
  double precision;
  double altered_max;  // share of the rows without personal data
};
std::optional<LanguageFloor> fresh_language_floor(const std::string& lang) {
  static const std::map<std::string, LanguageFloor> floors = {
      {"de", {0.98, 0.96, 0.05}},
      {"en", {0.96, 0.88, 0.10}},
      {"fr", {0.93, 0.95, 0.05}},
      {"es", {0.93, 0.88, 0.05}},
      {"tr", {0.94, 0.97, 0.05}},
  };
  const auto it = floors.find(lang);
  if (it == floors.end()) return std::nullopt;
  return it->second;
}

std::string frac(std::int64_t a, std::int64_t b) { return std::to_string(a) + "/" + std::to_string(b); }

void print_corpus(const CorpusQuality& q, bool details) {
  const auto& o = q.report.overall;
  std::printf("%-16s rows %3lld  critical recall %-8s (%lld/%lld)  precision %-8s recall %-8s  prose unchanged %-6s "
              "texts altered %-6s tripwire %-8s round trip %-8s answer restore %-8s no marker %s\n",
              q.name.c_str(), static_cast<long long>(q.rows), percent(q.critical.recall()).c_str(),
              static_cast<long long>(q.critical.tp), static_cast<long long>(q.critical.tp + q.critical.fn),
              percent(o.precision()).c_str(), percent(o.recall()).c_str(),
              frac(q.prose_unchanged, q.prose_rows).c_str(), frac(q.clean_altered, q.clean_rows).c_str(),
              frac(q.tripwire_pass, q.rows).c_str(), frac(q.round_trip, q.rows).c_str(),
              frac(q.answer_round_trip, q.rows).c_str(), frac(q.marker_free, q.rows).c_str());
  if (!details) return;
  for (const auto& e : q.report.false_negatives)
    std::printf("    miss  [%s] %s\n", e.category.c_str(), quoted_literal(e.value).c_str());
  for (const auto& e : q.report.false_positives)
    std::printf("    false [%s] %s\n", e.category.c_str(), quoted_literal(e.value).c_str());
  for (const auto& f : q.findings) {
    std::printf("    %-17s %s:", f.what.c_str(), f.id.c_str());
    for (const auto& d : f.details) std::printf(" %s", quoted_literal(d).c_str());
    std::printf("\n");
  }
}

// One line per language: the figures the closing note of a detection round
// gives per language (critical recall, precision, recall, texts altered,
// tripwire trips, round trips).
// With `gated`, a language below its floor (fresh_language_floor) is
// reported and counted; the count is returned.
int print_languages(const std::vector<CorpusRecord>& rows, bool gated) {
  int failed = 0;
  for (const auto& [lang, subset] : rows_by_language(rows)) {
    const CorpusQuality q = check_corpus(lang, subset);
    std::printf("  %-4s rows %3lld  critical recall %-8s (%lld/%lld)  precision %-8s recall %-8s  texts altered %-7s "
                "tripwire trips %lld  round trip %s  answer round trip %s\n",
                lang.c_str(), static_cast<long long>(q.rows), percent(q.critical.recall()).c_str(),
                static_cast<long long>(q.critical.tp), static_cast<long long>(q.critical.tp + q.critical.fn),
                percent(q.report.overall.precision()).c_str(), percent(q.report.overall.recall()).c_str(),
                frac(q.clean_altered, q.clean_rows).c_str(), static_cast<long long>(q.rows - q.tripwire_pass),
                frac(q.round_trip, q.rows).c_str(), frac(q.answer_round_trip, q.rows).c_str());
    const auto f = gated ? fresh_language_floor(lang) : std::nullopt;
    if (!f) continue;
    const double altered =
        q.clean_rows ? static_cast<double>(q.clean_altered) / static_cast<double>(q.clean_rows) : 0.0;
    const bool ok = q.critical.recall().value_or(1.0) >= f->critical_recall &&
                    q.report.overall.precision().value_or(1.0) >= f->precision && altered <= f->altered_max &&
                    q.tripwire_pass == q.rows && q.round_trip == q.rows && q.answer_round_trip == q.rows &&
                    q.marker_free == q.rows;
    if (!ok) {
      ++failed;
      std::printf("    %s below the floor: critical recall >= %s, precision >= %s, texts altered <= %s, every row "
                  "passes the tripwire, round trips and is marker-free\n",
                  lang.c_str(), percent(f->critical_recall).c_str(), percent(f->precision).c_str(),
                  percent(f->altered_max).c_str());
    }
  }
  return failed;
}

// The identifier with its check digits: iban CC BBAN, steuer_id TEN,
// luhn PAYLOAD, nhs NINE, aba EIGHT, nir BODY13, dni EIGHT, nie X|Y|Z SEVEN,
// cif SEVEN, nss PROVINCE2 SERIAL8, ppsn SEVEN, tckn NINE, vkn NINE,
// kvnr LETTER+EIGHT, rib BANK5 BRANCH5 ACCOUNT11, ccc TEN.
std::string make_id(const std::vector<std::string>& a) {
  using namespace kestravane::engine;
  const std::string& k = a.at(0);
  if (k == "iban") return a.at(1) + iban_check_digits(a.at(1), a.at(2)) + a.at(2);
  if (k == "steuer_id") return a.at(1) + std::to_string(iso7064_mod11_10_check_digit(a.at(1)));
  if (k == "luhn") return a.at(1) + std::to_string(luhn_check_digit(a.at(1)));
  if (k == "nhs") return a.at(1) + std::to_string(nhs_check_digit(a.at(1)));
  if (k == "aba") return a.at(1) + std::to_string(aba_check_digit(a.at(1)));
  if (k == "nir") return a.at(1) + nir_key(a.at(1));
  if (k == "dni") return a.at(1) + std::string(1, dni_letter(a.at(1)));
  if (k == "ppsn") return a.at(1) + std::string(1, ppsn_check_letter(a.at(1)));
  if (k == "tckn") return a.at(1) + lexicon::tckn_check_digits(a.at(1));
  if (k == "vkn") return a.at(1) + lexicon::vkn_check_digit(a.at(1));
  if (k == "rib") return a.at(1) + a.at(2) + a.at(3) + fr_rib_key(a.at(1), a.at(2), a.at(3));
  if (k == "ccc") return a.at(1) + std::to_string(ccc_dc(a.at(1)));
  if (k == "nss") {
    const int c = nss_control(a.at(1), a.at(2));
    return a.at(1) + a.at(2) + (c < 10 ? "0" : "") + std::to_string(c);
  }
  for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
    if (k == "nie" && nie_valid(static_cast<char32_t>(a.at(1)[0]), a.at(2), static_cast<char32_t>(c)))
      return a.at(1) + a.at(2) + c;
    if (k == "cif" && cif_valid(a.at(1), static_cast<char32_t>(c))) return a.at(1) + c;
    if (k == "kvnr" && kvnr_valid(a.at(1) + c)) return a.at(1) + c;
  }
  throw std::invalid_argument("unknown kind or no check digit: " + k);
}

void dump_corpora(const std::vector<std::string>& corpora, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  // A fixed surrogate key, so two runs (two builds) draw the same surrogates.
  engine::mirror_salt::Scope key(std::string(engine::mirror_salt::SALT_BYTES, 'k'));
  auto row = [&](const std::string& corpus, std::size_t i, const char* road, const session::AnonymizeResult& r,
                 const session::Session& s) {
    core::Json changes = core::Json::array();
    for (const auto& c : r.changes) changes.push_back(session::to_json(c));
    core::Json j = {{"corpus", corpus}, {"row", i},           {"road", road},
                    {"text", core::to_utf8(r.text)}, {"changes", changes}, {"session", session::to_json(s)}};
    out << core::json_dumps_compact(j) << "\n";
  };
  for (const auto& name : corpora) {
    const auto records = load_corpus(corpus_path(name));
    session::Session carried;
    for (std::size_t i = 0; i < records.size(); ++i) {
      session::Session fresh;
      const auto alone = anonymize_record(records[i], fresh);
      row(name, i, "fresh", alone, fresh);
      const auto in_case = anonymize_record(records[i], carried);
      row(name, i, "case", in_case, carried);
    }
  }
}

void print_answers(const AnswersQuality& a, const std::string& file, bool details) {
  std::printf("\n%s: %lld rows, %lld restored exactly, %lld with text outside the values changed\n", file.c_str(),
              static_cast<long long>(a.rows), static_cast<long long>(a.rows_exact),
              static_cast<long long>(a.literal_damage));
  for (const auto& [kind, r] : a.per_kind) {
    std::printf("  %-16s %-8s (%lld/%lld)%s\n", kind.c_str(),
                percent(r.total ? std::optional<double>(static_cast<double>(r.restored) / r.total) : std::nullopt)
                    .c_str(),
                static_cast<long long>(r.restored), static_cast<long long>(r.total),
                r.not_found ? ("  not detected: " + std::to_string(r.not_found)).c_str() : "");
  }
  if (details) {
    for (const auto& f : a.failures)
      std::printf("    %s %s [%s] %s: wrote %s, expected %s, got %s\n", f.corpus.c_str(), f.id.c_str(),
                  f.kind.c_str(), quoted_literal(f.real).c_str(), quoted_literal(f.written).c_str(),
                  quoted_literal(f.expected).c_str(), quoted_literal(f.restored).c_str());
  }
}

// One row a line, as the other corpora are written.
void write_lines(const std::string& path, const std::vector<core::Json>& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  core::JsonDumpOptions layout;
  layout.ensure_ascii = false;
  for (const auto& j : lines) out << core::json_dumps(j, layout) << "\n";
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The round whose halves a cut writes: given with --round, otherwise the
// round whose file names the two outputs carry. A cut that names neither
// is refused, since a cut with another round's seed deals other halves.
const FreshRound& split_round(std::optional<int> number, const std::string& dev, const std::string& test) {
  const auto name = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
  for (const auto& r : fresh_rounds()) {
    const bool named = name(dev) == r.dev && name(test) == r.test;
    if (number ? *number == r.number : named) return r;
  }
  if (number) throw std::invalid_argument("no fresh round " + std::to_string(*number));
  throw std::invalid_argument("the halves " + name(dev) + " and " + name(test) +
                              " belong to no fresh round; name the round with --round N");
}

struct AnswerFiles {
  std::string in, dev, test;
};

// Writes the two halves of `in` as cut with the seed of the round; with
// answer files, every answer goes to the half of the row it names and names
// that half as its corpus (by the file name of that half).
void write_split(const std::string& in, const std::string& dev, const std::string& test, std::optional<int> round,
                 const std::optional<AnswerFiles>& answers) {
  const FreshRound& r = split_round(round, dev, test);
  const auto rows = load_corpus(in);
  const CorpusSplit cut = split_corpus(rows, r.seed);
  std::vector<core::Json> dev_rows, test_rows;
  std::map<std::string, bool> in_dev;  // row id -> lies in the development half
  for (const auto& row : cut.dev) {
    dev_rows.push_back(row.raw);
    in_dev[split_row_id(row)] = true;
  }
  for (const auto& row : cut.test) {
    test_rows.push_back(row.raw);
    in_dev[split_row_id(row)] = false;
  }
  std::vector<core::Json> dev_answers, test_answers;
  if (answers) {
    // Every answer is read and placed before anything is written: an answer
    // naming no row of the corpus stops the cut with nothing half written.
    std::ifstream f(answers->in, std::ios::binary);
    if (!f) throw std::runtime_error("Cannot read " + answers->in);
    const std::string dev_name = std::filesystem::path(dev).filename().string();
    const std::string test_name = std::filesystem::path(test).filename().string();
    std::string line;
    int number = 0;
    while (std::getline(f, line)) {
      ++number;
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      core::Json a = core::json_loads(line);
      const std::string id =
          a.is_object() && a.contains("id") && a["id"].is_string() ? a["id"].get<std::string>() : "";
      const auto it = in_dev.find(id);
      if (it == in_dev.end())
        throw std::invalid_argument(answers->in + " line " + std::to_string(number) + ": answer " +
                                    (id.empty() ? "without an id" : id) + " names no row of " + in);
      // The corpus an answer names is the half its row lies in; only the
      // value changes, so the field keeps its place in the line.
      a["corpus"] = it->second ? dev_name : test_name;
      (it->second ? dev_answers : test_answers).push_back(std::move(a));
    }
  }
  write_lines(dev, dev_rows);
  write_lines(test, test_rows);
  std::printf("round %d: %zu rows: %zu development, %zu test\n", r.number, rows.size(), cut.dev.size(),
              cut.test.size());
  if (answers) {
    write_lines(answers->dev, dev_answers);
    write_lines(answers->test, test_answers);
    std::printf("%zu answers: %zu development, %zu test\n", dev_answers.size() + test_answers.size(),
                dev_answers.size(), test_answers.size());
  }
}

// 0 when the committed halves of the round are exactly the cut of their rows
// with the round's seed and every answer of the round names a row of its
// own half; otherwise the number of misplaced rows and answers.
int verify_round(const FreshRound& round) {
  const auto dev = load_corpus(corpus_path(round.dev));
  const auto test = load_corpus(corpus_path(round.test));
  int bad = 0;
  for (const auto& id : split_mismatches(dev, test, round.seed)) {
    std::printf("row %s lies in the wrong half\n", id.c_str());
    ++bad;
  }
  std::map<std::string, std::set<std::string>> ids = {{round.dev, {}}, {round.test, {}}};
  for (const auto& r : dev) ids[round.dev].insert(split_row_id(r));
  for (const auto& r : test) ids[round.test].insert(split_row_id(r));
  const std::pair<std::string, std::string> sets[] = {{round.answers_dev, round.dev},
                                                      {round.answers_test, round.test}};
  for (const auto& [file, corpus] : sets) {
    for (const auto& a : load_answers(corpus_path(file))) {
      if (a.corpus != corpus || !ids[corpus].count(a.id)) {
        std::printf("%s: answer %s %s is not a row of %s\n", file.c_str(), a.corpus.c_str(), a.id.c_str(),
                    corpus.c_str());
        ++bad;
      }
    }
  }
  std::printf("fresh split, round %d: %zu development rows, %zu test rows, %d misplaced\n", round.number,
              dev.size(), test.size(), bad);
  return bad;
}

// Checks every round whose files are committed (a later round before its
// cut is reported as not there yet).
int verify_split() {
  int bad = 0, rounds = 0;
  for (const auto& r : fresh_rounds()) {
    if (!round_present(r)) {
      std::printf("fresh split, round %d: not committed yet\n", r.number);
      continue;
    }
    bad += verify_round(r);
    ++rounds;
  }
  std::printf("fresh split: %d rounds checked, %d misplaced\n", rounds, bad);
  return bad ? 1 : 0;
}

const char* kUsage =
    "usage: kestravane-eval [--details] [--check] [--unseal-test] [--corpus NAME]... [--dump FILE]\n"
    "       kestravane-eval --make-id KIND PART...\n"
    "       kestravane-eval --split IN DEV TEST [--round N] [--answers IN DEV TEST]\n"
    "       kestravane-eval --verify-split\n";

}  // namespace

int run_eval(int argc, char** argv);

// A file the evaluation cannot read (a corpus given by a wrong path) ends
// it with the reason and a failure status, not an abort.
int main(int argc, char** argv) {
  try {
    return run_eval(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestravane-eval: %s\n", e.what());
    return 2;
  }
}

int run_eval(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--make-id") {
    std::printf("%s\n", make_id(std::vector<std::string>(argv + 2, argv + argc)).c_str());
    return 0;
  }
  if (argc >= 5 && std::string(argv[1]) == "--split") {
    std::optional<int> round;
    std::optional<AnswerFiles> answers;
    for (int i = 5; i < argc; ++i) {
      const std::string a = argv[i];
      if (a == "--round" && i + 1 < argc && !round) {
        const std::string n = argv[++i];
        if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos || n.size() > 3) {
          std::cerr << "kestravane-eval: --round takes a round number, not " << n << "\n";
          return 2;
        }
        round = std::stoi(n);
      } else if (a == "--answers" && i + 3 < argc && !answers) {
        answers = AnswerFiles{argv[i + 1], argv[i + 2], argv[i + 3]};
        i += 3;
      } else {
        std::cerr << kUsage;
        return 2;
      }
    }
    write_split(argv[2], argv[3], argv[4], round, answers);
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--verify-split") return verify_split();
  bool details = false, check = false, unseal = false;
  std::string dump;
  std::vector<std::string> corpora;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--details") {
      details = true;
    } else if (a == "--check") {
      check = true;
    } else if (a == "--unseal-test") {
      unseal = true;
    } else if (a == "--corpus" && i + 1 < argc) {
      corpora.push_back(argv[++i]);
    } else if (a == "--dump" && i + 1 < argc) {
      dump = argv[++i];
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (corpora.empty()) corpora = default_corpora();
  // The test half is measured in aggregate: its misses, false alarms and
  // outputs stay unseen by whoever tunes the rules.
  if ((details || !dump.empty()) && !unseal) {
    for (const auto& c : corpora) {
      if (sealed(c)) {
        std::cerr << "kestravane-eval: " << c << " is the sealed test half; --details and --dump show its rows only "
                  << "with --unseal-test (tune on " << current_round().dev << ")\n";
        return 2;
      }
    }
  }
  if (!dump.empty()) {
    dump_corpora(corpora, dump);
    return 0;
  }

  int failed = 0;
  std::int64_t prose_rows = 0, prose_unchanged = 0;
  std::map<std::string, std::vector<CorpusRecord>> loaded;
  for (const auto& name : corpora) {
    loaded[name] = load_corpus(corpus_path(name));
    const CorpusQuality q = check_corpus(name, loaded[name]);
    print_corpus(q, details);
    failed += print_languages(loaded[name], name == kFreshDev);
    const auto f = floor_of(name);
    if (!f) {
      if (name != kFreshDev) std::printf("    no floor yet: figures recorded in tests/eval/BASELINE.md\n");
      continue;
    }
    prose_rows += q.prose_rows;
    prose_unchanged += q.prose_unchanged;
    const bool ok = q.critical.recall().value_or(1.0) >= f->critical_recall && q.round_trip == q.rows &&
                    q.answer_round_trip == q.rows && q.marker_free == q.rows && q.tripwire_pass == q.rows;
    if (!ok) {
      ++failed;
      std::printf("    below the floor: critical recall >= %s, every row passes the tripwire, round trips and is "
                  "marker-free\n",
                  percent(f->critical_recall).c_str());
    }
  }
  // Ordinary prose: at most one row in twenty may be changed.
  if (prose_rows && prose_unchanged * 20 < prose_rows * 19) {
    ++failed;
    std::printf("prose rows unchanged %lld/%lld: below 95%%\n", static_cast<long long>(prose_unchanged),
                static_cast<long long>(prose_rows));
  }

  if (loaded.count("corpus_tr.jsonl")) {
    const auto& tr = loaded["corpus_tr.jsonl"];
    std::printf("\n%s\n", format_tr_stage3(tr_stage3_report(tr)).c_str());
    std::printf("%s\n", format_tr_visibility_gate(tr_visibility_gate_report(tr)).c_str());
  }
  if (loaded.count("legal_de.jsonl")) {
    std::printf("\nlegal_de per category:");
    const auto legal = legal_de_report();
    for (const auto& [code, v] : legal.items()) {
      std::printf("  %s recall %s precision %s", code.c_str(),
                  v["recall"].is_null() ? "n/a" : percent(v["recall"].get<double>()).c_str(),
                  v["precision"].is_null() ? "n/a" : percent(v["precision"].get<double>()).c_str());
    }
    std::printf("\n");
  }

  // Each answer set runs when every corpus it answers was loaded.
  for (const auto& set : answer_sets()) {
    const bool present = std::all_of(set.corpora.begin(), set.corpora.end(),
                                     [&](const std::string& c) { return loaded.count(c) != 0; });
    if (!present) continue;
    const AnswersQuality a = check_answers(load_answers(corpus_path(set.file)), loaded);
    print_answers(a, set.file, details);
    // Every slot of the answers set comes back, and nothing around it changes.
    if (set.gated && (!a.failures.empty() || a.literal_damage)) {
      ++failed;
      std::printf("  below the floor: every reworded value restored, no text around it changed\n");
    }
  }
  return check && failed ? 1 : 0;
}

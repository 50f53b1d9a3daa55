// kestravane-eval: runs the evaluation harness and the quality checks over
// the gold corpora in tests/eval and prints, per corpus, the recall of the
// critical categories, the precision, the prose rows left unchanged, the
// rows whose output passes the leak tripwire, the restore round trips and
// the rows free of internal markers; then the Turkish gates, the German
// legal report and the restore rates of the model-like answers per kind.
//
//   kestravane-eval [--details] [--check] [--corpus NAME]... [--dump FILE]
//   kestravane-eval --make-id KIND PART...
//
// --details lists every miss, false alarm, failed row and failed answer
// slot; --check exits with 1 when a corpus is below its floor (floor_of:
// recall of the critical categories; every row passes the tripwire, both
// restores give it back and no marker shows; at least 95 % of the prose rows
// unchanged; every reworded value of the answers set restored). The Turkish
// corpus has the floor of the other languages; its own stricter gates are
// printed beside it.
// --dump writes, per row, the pseudonymised text, the change records and
// the session, once with a fresh session per row and once with one session
// carried through the corpus (the case road); two engines that find and
// replace alike write the same file, which is how a change meant to keep
// the findings (a faster road) is checked.
// --make-id completes an invented identifier with its check digits, with
// the engine's own check-digit code, for writing corpus rows (see make_id).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/core/numbers.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/eval_harness.h"
#include "kestravane/engine/eval_quality.h"
#include "kestravane/engine/eval_tr_gates.h"
#include "kestravane/engine/rules/checksums.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/lexicon/turkish.h"
#include "kestravane/session/change_record.h"
#include "kestravane/session/session.h"

namespace {

using namespace kestravane;
using namespace kestravane::engine::eval;

const std::vector<std::string> kCorpora = {"corpus_de.jsonl", "legal_de.jsonl",  "corpus_en.jsonl",
                                           "corpus_gb.jsonl", "corpus_ie.jsonl", "corpus_us.jsonl",
                                           "corpus_fr.jsonl", "corpus_es.jsonl", "corpus_tr.jsonl"};

// What --check demands of a corpus: recall of the critical categories, rows
// that come out right.
struct Floor {
  double critical_recall;
};
Floor floor_of(const std::string& corpus) {
  if (corpus == "corpus_de.jsonl" || corpus == "legal_de.jsonl") return {CRITICAL_RECALL_MIN};
  return {CRITICAL_RECALL_MIN_EN};
}

std::string frac(std::int64_t a, std::int64_t b) { return std::to_string(a) + "/" + std::to_string(b); }

void print_corpus(const CorpusQuality& q, bool details) {
  const auto& o = q.report.overall;
  std::printf("%-16s rows %3lld  critical recall %-8s (%lld/%lld)  precision %-8s recall %-8s  prose unchanged %-6s "
              "tripwire %-8s round trip %-8s answer restore %-8s no marker %s\n",
              q.name.c_str(), static_cast<long long>(q.rows), percent(q.critical.recall()).c_str(),
              static_cast<long long>(q.critical.tp), static_cast<long long>(q.critical.tp + q.critical.fn),
              percent(o.precision()).c_str(), percent(o.recall()).c_str(),
              frac(q.prose_unchanged, q.prose_rows).c_str(), frac(q.tripwire_pass, q.rows).c_str(),
              frac(q.round_trip, q.rows).c_str(), frac(q.answer_round_trip, q.rows).c_str(),
              frac(q.marker_free, q.rows).c_str());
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

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--make-id") {
    std::printf("%s\n", make_id(std::vector<std::string>(argv + 2, argv + argc)).c_str());
    return 0;
  }
  bool details = false, check = false;
  std::string dump;
  std::vector<std::string> corpora;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--details") {
      details = true;
    } else if (a == "--check") {
      check = true;
    } else if (a == "--corpus" && i + 1 < argc) {
      corpora.push_back(argv[++i]);
    } else if (a == "--dump" && i + 1 < argc) {
      dump = argv[++i];
    } else {
      std::cerr << "usage: kestravane-eval [--details] [--check] [--corpus NAME]... [--dump FILE]\n";
      return 2;
    }
  }
  if (corpora.empty()) corpora = kCorpora;
  if (!dump.empty()) {
    dump_corpora(corpora, dump);
    return 0;
  }
  const bool all = corpora == kCorpora;

  int failed = 0;
  std::int64_t prose_rows = 0, prose_unchanged = 0;
  std::map<std::string, std::vector<CorpusRecord>> loaded;
  for (const auto& name : corpora) {
    loaded[name] = load_corpus(corpus_path(name));
    const CorpusQuality q = check_corpus(name, loaded[name]);
    print_corpus(q, details);
    const Floor f = floor_of(name);
    prose_rows += q.prose_rows;
    prose_unchanged += q.prose_unchanged;
    const bool ok = q.critical.recall().value_or(1.0) >= f.critical_recall && q.round_trip == q.rows &&
                    q.answer_round_trip == q.rows && q.marker_free == q.rows && q.tripwire_pass == q.rows;
    if (!ok) {
      ++failed;
      std::printf("    below the floor: critical recall >= %s, every row passes the tripwire, round trips and is "
                  "marker-free\n",
                  percent(f.critical_recall).c_str());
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

  if (all) {
    const AnswersQuality a = check_answers(load_answers(), loaded);
    std::printf("\nmodel-like answers: %lld rows, %lld restored exactly, %lld with text outside the values changed\n",
                static_cast<long long>(a.rows), static_cast<long long>(a.rows_exact),
                static_cast<long long>(a.literal_damage));
    for (const auto& [kind, r] : a.per_kind) {
      std::printf("  %-16s %-8s (%lld/%lld)%s\n", kind.c_str(),
                  percent(r.total ? std::optional<double>(static_cast<double>(r.restored) / r.total) : std::nullopt)
                      .c_str(),
                  static_cast<long long>(r.restored), static_cast<long long>(r.total),
                  r.not_found ? ("  not detected: " + std::to_string(r.not_found)).c_str() : "");
    }
    // Every slot of the answers set comes back, and nothing around it changes.
    if (!a.failures.empty() || a.literal_damage) {
      ++failed;
      std::printf("  below the floor: every reworded value restored, no text around it changed\n");
    }
    if (details) {
      for (const auto& f : a.failures)
        std::printf("    %s %s [%s] %s: wrote %s, expected %s, got %s\n", f.corpus.c_str(), f.id.c_str(),
                    f.kind.c_str(), quoted_literal(f.real).c_str(), quoted_literal(f.written).c_str(),
                    quoted_literal(f.expected).c_str(), quoted_literal(f.restored).c_str());
    }
  }
  return check && failed ? 1 : 0;
}

// The evaluation harness: counting, the German report layout, corpus files,
// pattern groups, the Turkish gate plumbing and the model-like answer
// templates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kestravane/core/errors.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/eval_harness.h"
#include "kestravane/engine/eval_quality.h"
#include "kestravane/engine/eval_tr_gates.h"

namespace kestravane::engine::eval {
namespace {

namespace fs = std::filesystem;

// Each test hands small hand-made input to one stage of the harness and compares exact figures or
// text. Most records come from rec; the corpus tests instead write a temporary JSONL file with
// write_corpus, load or run it, and remove it themselves. The answer tests share one path: a
// template is parsed into literals and slots, a session whose two maps are filled by hand supplies
// the surrogates, and rendering yields the answer together with the text a correct restore should
// give.
CorpusRecord rec(const std::string& text, std::vector<std::pair<std::string, std::string>> expected = {},
                 std::vector<std::string> tags = {}) {
  CorpusRecord r;
  r.text = core::to_u32(text);
  for (auto& [v, c] : expected) r.expected.push_back({core::to_u32(v), c});
  r.tags = std::move(tags);
  return r;
}

// The process id in the name keeps test processes that run at the same time apart. Within one
// process the same name overwrites the earlier file, so each caller picks its own name and removes
// the file when done.
fs::path write_corpus(const std::string& name, const std::string& content) {
  const fs::path p = fs::temp_directory_path() / ("kv-eval-" + std::to_string(::getpid()) + "-" + name);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before a caller opens the path.
  std::ofstream(p) << content;
  return p;
}

TEST(EvalStats, DerivedValues) {
  struct Case {
    std::int64_t tp, fp, fn;
    std::optional<double> precision, recall, f1;
  } cases[] = {
      {0, 0, 0, std::nullopt, std::nullopt, std::nullopt},
      {3, 1, 0, 0.75, 1.0, 2 * 0.75 / 1.75},
      {0, 2, 0, 0.0, std::nullopt, std::nullopt},
      {0, 0, 4, std::nullopt, 0.0, std::nullopt},
      {0, 1, 1, 0.0, 0.0, std::nullopt},  // precision + recall is 0
  };
  for (const auto& c : cases) {
    CategoryStats s{c.tp, c.fp, c.fn};
    // Exact comparison works here because 0, 0.75 and 1 have exact binary forms; F1 does not, so
    // it gets a tolerance below.
    EXPECT_EQ(s.precision(), c.precision) << c.tp << c.fp << c.fn;
    EXPECT_EQ(s.recall(), c.recall) << c.tp << c.fp << c.fn;
    // Presence is asserted first, so the dereference below cannot hit an empty optional.
    ASSERT_EQ(s.f1().has_value(), c.f1.has_value());
    if (c.f1) {
      EXPECT_NEAR(*s.f1(), *c.f1, 1e-12);
    }
  }
  // An undefined figure goes out as JSON null, so a reader can tell it from a measured 0. The
  // extra parentheses keep the commas inside the braces from splitting the macro argument.
  EXPECT_TRUE((CategoryStats{0, 0, 0}.to_json()["precision"].is_null()));
}

TEST(EvalTally, MatchesEachFindingOnceAndCountsTheRestAsFalseAlarms) {
  EvalReport r;
  // Expected twice, found once: one hit, one miss.
  tally_row(r, rec("x", {{"Anna", "P"}, {"Anna", "P"}}), {{U"Anna", "P"}});
  EXPECT_EQ(r.per_category["P"].tp, 1);
  EXPECT_EQ(r.per_category["P"].fn, 1);
  // No expected values: every finding is a false alarm; a wrong category too.
  tally_row(r, rec("y"), {{U"Koch", "P"}});
  // Value and category must both match. The same digits under another category count twice: a
  // false alarm for TEL and a miss for KUNDNR.
  tally_row(r, rec("z", {{"12345", "KUNDNR"}}), {{U"12345", "TEL"}});
  EXPECT_EQ(r.per_category["P"].fp, 1);
  EXPECT_EQ(r.per_category["TEL"].fp, 1);
  EXPECT_EQ(r.per_category["KUNDNR"].fn, 1);
  // Totals over the three rows: the one hit is Anna, the false alarms are Koch and the TEL
  // finding, the misses are the second Anna and the KUNDNR value.
  EXPECT_EQ(r.overall.tp, 1);
  EXPECT_EQ(r.overall.fp, 2);
  EXPECT_EQ(r.overall.fn, 2);
  EXPECT_EQ(r.n_records, 3);
  ASSERT_EQ(r.false_positives.size(), 2u);
  // The lists keep the order in which rows were tallied, so Koch comes first and the number from
  // the third row second.
  EXPECT_EQ(r.false_positives[1].value, U"12345");
  EXPECT_EQ(r.false_negatives.size(), 2u);
}

// Compares the whole text, so a change of column width, order or wording shows up here. P has 2
// hits and 1 miss: precision 2/2, recall 2/3 and F1 80 %. ORT_STREET has only a false alarm:
// precision 0 %, while recall and F1 have no value and print as n/a.
TEST(EvalReportText, GermanLayout) {
  EvalReport r;
  r.n_records = 2;
  // The three numbers are tp, fp and fn. P is entered before ORT_STREET, yet the report lists
  // ORT_STREET first.
  r.per_category["P"] = {2, 0, 1};
  r.per_category["ORT_STREET"] = {0, 1, 0};
  // The sum of both categories: 2/(2+1) gives 66.67 % for precision and for recall.
  r.overall = {2, 1, 1};
  // The apostrophe makes the expected line use double quotes, while the false positive below
  // prints in single quotes.
  r.false_negatives.push_back({U"Frau O'Neill kam", U"O'Neill", "P", "allgemein"});
  // The real tab must come out as a backslash and a t, so that an example stays on one line
  // whatever its text holds.
  r.false_positives.push_back({U"Zeile\teins", U"Hof", "ORT_STREET", "lawyer"});
  const std::string expected =
      "Kestravane Eval-Report (regex-only) — 2 Textzeilen\n" + std::string(70, '=') +
      "\n"
      "GESAMT   Precision=66.67%  Recall=66.67%  F1=66.67%  (TP=2 FP=1 FN=1)\n"
      "\n"
      "Kategorie   Precision     Recall         F1    TP    FP    FN\n"
      "ORT_STREET       0.00%        n/a        n/a     0     1     0\n"
      "P        *    100.00%     66.67%     80.00%     2     0     1\n"
      "(* = CRITICAL-Kategorie)\n"
      "\n"
      "False Negatives (verpasste Erkennungen, n=1):\n"
      "  - [P] \"O'Neill\" in: \"Frau O'Neill kam\"\n"
      "\n"
      "False Positives (fehlerhafte Erkennungen, n=1):\n"
      "  - [ORT_STREET] 'Hof' in: 'Zeile\\teins'";
  EXPECT_EQ(format_report(r), expected);
  r.with_classifier = true;
  // Finding the text at position 0 is a starts-with test; only the heading is compared for this
  // variant.
  EXPECT_EQ(format_report(r).rfind("Kestravane Eval-Report (mit lokalem Klassifikator)", 0), 0u);
}

// The rules match Python's repr: single quotes by default, double quotes when the text holds an
// apostrophe but no double quote, and an escaped apostrophe when it holds both. Control
// characters, the zero-width space and the no-break space become escapes, while ü stays readable.
TEST(EvalReportText, QuotedLiterals) {
  struct Case {
    std::u32string in;
    std::string out;
  } cases[] = {
      {U"Müller", "'Müller'"},
      {U"O'Neill", "\"O'Neill\""},
      {U"a'b\"c", "'a\\'b\"c'"},
      {U"zwei\nZeilen\\", "'zwei\\nZeilen\\\\'"},
      {U"x\u0007y\u200Bz", "'x\\x07y\\u200bz'"},
      {U"a\u00A0b", "'a\\xa0b'"},
  };
  for (const auto& c : cases) EXPECT_EQ(quoted_literal(c.in), c.out) << c.out;
}

TEST(EvalCorpus, LoadsRowsSkipsBlankLinesAndFiltersOcrNoise) {
  const fs::path p = write_corpus("a.jsonl",
                                  "{\"text\": \"Eins\", \"expected\": [{\"value\": \"Eins\", \"category\": \"P\"}]}\n"
                                  "\n"
                                  "{\"text\": \"Zwei\", \"country\": \"tr\", \"profile\": \"lawyer\", \"tags\": [\"ocr_noise\"]}\n");
  const auto all = load_corpus(p);
  ASSERT_EQ(all.size(), 2u);
  // The first row names neither profile nor country, so it shows the defaults. The second row's
  // country stays lower case as written; loading does not normalise it.
  EXPECT_EQ(all[0].profile, "allgemein");
  EXPECT_EQ(all[0].country, "DE");
  EXPECT_EQ(all[0].expected.size(), 1u);
  EXPECT_EQ(all[1].country, "tr");
  EXPECT_TRUE(all[1].has_tag("ocr_noise"));
  // With false as second argument the row tagged ocr_noise is left out, and only the first row
  // remains.
  EXPECT_EQ(load_corpus(p, false).size(), 1u);
  fs::remove(p);

  // The first line is valid and the second is not: one broken line fails the whole load instead of
  // being skipped.
  const fs::path bad = write_corpus("bad.jsonl", "{\"text\": \"ok\"}\n{kein json\n");
  EXPECT_THROW(load_corpus(bad), core::JsonError);
  fs::remove(bad);
  // A missing file is an error of its own kind, not an empty corpus that would report zero rows.
  EXPECT_THROW(load_corpus(fs::temp_directory_path() / "kv-eval-missing.jsonl"), core::FileError);
}

// Rows tagged ocr_noise are evaluated in a report of their own and stay out of the main figures.
// With no other rows the main report still prints, with n/a for its ratios.
TEST(EvalCorpus, AllRowsOcrNoiseGiveAnEmptyMainReportAndTheOcrSection) {
  const fs::path p = write_corpus("ocr.jsonl", "{\"text\": \"Rechnung 0815 vom Amt\", \"tags\": [\"ocr_noise\"]}\n");
  const RunResult r = run(false, p);
  EXPECT_EQ(r.main.n_records, 0);
  ASSERT_TRUE(r.ocr.has_value());
  EXPECT_EQ(r.ocr->n_records, 1);
  const std::string text = format_run(r);
  EXPECT_NE(text.find("— 0 Textzeilen\n"), std::string::npos);
  EXPECT_NE(text.find("GESAMT   Precision=n/a  Recall=n/a  F1=n/a"), std::string::npos);
  // The OCR section follows the main report after a blank line and a rule of 70 signs, and repeats
  // the full report heading with its own row count.
  EXPECT_NE(text.find("\n\n" + std::string(70, '=') + "\nOCR-Rausch-Beobachtung (Tag 'ocr_noise') — NICHT Teil des Gates:\n"
                      "Kestravane Eval-Report (regex-only) — 1 Textzeilen"),
            std::string::npos);
  fs::remove(p);
}

// Asking for the classifier throws; the call does not quietly return regex figures in its place.
TEST(EvalCorpus, ClassifierRunIsRefused) {
  EXPECT_THROW(evaluate({rec("x")}, true), ClassifierUnavailable);
}

// An unknown profile is tolerated but an unknown country is not. The country code is trimmed and
// adds its lower-case group at the end, so " gb " gives standard and gb; DE adds no group.
TEST(EvalGroups, UnknownProfileEvaluatesWithTheBaseGroupAndTheCountrysGroups) {
  EXPECT_EQ(pattern_groups_for("kein-profil", "DE"), std::vector<std::string>({"standard"}));
  EXPECT_EQ(pattern_groups_for("kein-profil", "tr"), std::vector<std::string>({"standard", "tr"}));
  EXPECT_EQ(pattern_groups_for("kein-profil", " gb "), std::vector<std::string>({"standard", "gb"}));
  EXPECT_THROW(pattern_groups_for("allgemein", "XX"), countries::UnknownCountry);
}

TEST(EvalGroups, KnownProfileGivesItsRegistryGroupsEvenWhereTheCountryDoesNotOfferIt) {
  const auto lawyer = pattern_groups_for("lawyer", "GB");
  // Checked with ASSERT because front and back on an empty vector are undefined. Three is the
  // least possible here: the base group, the profile's own group and the country's.
  ASSERT_GE(lawyer.size(), 3u);
  EXPECT_EQ(lawyer.front(), "standard");
  EXPECT_NE(std::find(lawyer.begin(), lawyer.end(), "lawyer"), lawyer.end());
  EXPECT_EQ(lawyer.back(), "gb");
  EXPECT_NO_THROW(pattern_groups_for("health", "US"));
}

// The record's country is unknown, so evaluate throws part way. The active country must afterwards
// be what it was before the call, or a failed evaluation would change the rules for whatever runs
// next.
TEST(EvalGroups, UnknownCountryAbortsAndKeepsTheCallersCountry) {
  const std::string before = countries::active();
  CorpusRecord r = rec("Text");
  r.country = "XX";
  EXPECT_THROW(evaluate({r}), countries::UnknownCountry);
  EXPECT_EQ(countries::active(), before);
}

// ---- Turkish gates ----------------------------------------------------------------------------

TEST(EvalTrGates, GroupMembershipByTagAndPrefix) {
  const auto& groups = TR_STAGE3_GROUPS();
  // Returns a copy of the named group. A name that is not in the table throws, so a renamed group
  // fails the test with that name in the message.
  auto group = [&](const std::string& name) {
    for (const auto& g : groups)
      if (g.name == name) return g;
    throw std::out_of_range(name);
  };
  EXPECT_EQ(groups.size(), 12u);
  // The group accepts tags that begin with suffix_ and also the exact tag apostrophe. The bare tag
  // suffix lacks the underscore and does not count.
  EXPECT_TRUE(row_in_group(rec("x", {}, {"suffix_dative"}), group("suffix_names")));
  EXPECT_TRUE(row_in_group(rec("x", {}, {"apostrophe"}), group("suffix_names")));
  EXPECT_FALSE(row_in_group(rec("x", {}, {"suffix"}), group("suffix_names")));
  EXPECT_TRUE(row_in_group(rec("x", {}, {"ilce_il_ankara"}), group("address")));
  EXPECT_TRUE(row_in_group(rec("x", {}, {"negative"}), group("all_negatives")));
  // The tag ambiguous_gold takes a row out of the negatives even though it also carries negative.
  EXPECT_FALSE(row_in_group(rec("x", {}, {"negative", "ambiguous_gold"}), group("all_negatives")));
  // Rows tagged stage2 or value_open are held out of the gate, so only the caps row b is left.
  const auto gate = tr_gate_rows({rec("a", {}, {"stage2"}), rec("b", {}, {"caps"}), rec("c", {}, {"value_open"})});
  ASSERT_EQ(gate.size(), 1u);
  EXPECT_EQ(gate[0].text, U"b");
}

TEST(EvalTrGates, RatchetListsAbsentAndFallenValues) {
  Stage3Result r;
  // Sets each critical recall to exactly its locked value, which must not count as a fall. The
  // prefix is 16 characters long, so substr(16) leaves the bare category.
  for (const auto& [key, locked] : TR_STAGE3_LOCKED()) {
    if (key.rfind("critical_recall:", 0) == 0) r.critical_recall[key.substr(16)] = locked;
  }
  GateGroup caps;
  caps.name = "caps";
  caps.rows = 4;
  // The achieved value 0.75 lies under the locked one. The ratchet names this entry
  // group:caps:recall:P, built from group name, metric name and category.
  caps.metrics.push_back({"recall", "P", 0.75, 0.95, false, false});
  r.groups.push_back(caps);
  const auto v = tr_stage3_ratchet_violations(r);
  EXPECT_EQ(TR_STAGE3_LOCKED().size(), 20u);
  // 10 critical values hold; caps fell; the other 9 group values are absent.
  ASSERT_EQ(v.size(), 10u);
  bool caps_found = false;
  for (const auto& x : v) {
    if (x.key == "group:caps:recall:P") {
      caps_found = true;
      EXPECT_EQ(x.current, 0.75);
    } else {
      // An absent figure is reported with no current value, which sets it apart from one that was
      // measured and fell.
      EXPECT_FALSE(x.current.has_value()) << x.key;
    }
  }
  EXPECT_TRUE(caps_found);
}

// Fixes the text of the gate summary, including a critical category that meets its target and a
// metric that is only informative. The comma in the category list is printed as a slash.
TEST(EvalTrGates, Stage3Text) {
  Stage3Result r;
  r.gate_rows = 3;
  r.locked = true;
  r.precision = 0.5;
  r.critical_recall["TCKN"] = 1.0;
  GateGroup g;
  g.name = "all_negatives";
  g.rows = 2;
  g.metrics.push_back({"info_rows_with_finding_categories", "TEL,IBAN", 0.5, 0.0, false, true});
  r.groups.push_back(g);
  EXPECT_EQ(format_tr_stage3(r),
            "TR Gate Stufe 3 (NICHT bestanden; Ratsche mit erreichten Werten eingerastet), 3 Gate-Zeilen\n"
            "Precision gesamt: 50.00 % (Soll 95.00 %)\n"
            "  TCKN: Recall 100.00 % (Soll 97.00 %)\n"
            "  all_negatives (2 Zeilen) info_rows_with_finding_categories davon TEL/IBAN zurückgehalten: 50.00 % "
            "(Soll 0.00 %) info");
}

// ---- model-like answers -------------------------------------------------------------------------

TEST(EvalAnswers, TemplatesSplitIntoLiteralsAndSlots) {
  // Two slots give three literals, the text before, between and after them. The optional third
  // part of a slot overrides the expected text: the amount expects zehn, while the surname has no
  // override.
  const AnswerRow row = parse_answer_template("c.jsonl", "r1", U"Herr {{surname|Jonas Berger}} zahlt {{amount|10 €|zehn}}.");
  ASSERT_EQ(row.slots.size(), 2u);
  EXPECT_EQ(row.literals, (std::vector<std::u32string>{U"Herr ", U" zahlt ", U"."}));
  EXPECT_EQ(row.slots[0].kind, "surname");
  EXPECT_EQ(row.slots[0].real, U"Jonas Berger");
  EXPECT_FALSE(row.slots[0].expected.has_value());
  EXPECT_EQ(row.slots[1].expected, U"zehn");
  // An unknown slot kind and a slot that is never closed are both refused, so a typing error in a
  // template cannot pass as plain text.
  EXPECT_THROW(parse_answer_template("c", "r", U"{{frei|x}}"), core::UserError);
  EXPECT_THROW(parse_answer_template("c", "r", U"{{surname|x"), core::UserError);
}

TEST(EvalAnswers, RenderRewordsTheSurrogatesAndExpectsTheRealValues) {
  session::Session s;
  s.country = "DE";
  // Fills both directions, so that the two maps stay each other's inverse.
  auto pair = [&](const std::u32string& fake, const std::u32string& real) {
    s.fake_to_real[fake] = real;
    s.real_to_fake[real] = fake;
  };
  pair(U"Dipl.-Ing. Michael Meyer", U"Dr. Rüdiger Krausnick");
  pair(U"DE89 1234 5678 9012 3456 78", U"DE10 3705 0198 1024 5633 17");
  pair(U"030 1234567", U"0221 998877");
  const AnswerRow row = parse_answer_template(
      "c", "r",
      U"{{surname|Dr. Rüdiger Krausnick}}, {{genitive|Dr. Rüdiger Krausnick}}, {{caps|Dr. Rüdiger Krausnick}}, "
      U"{{iban_compact|DE10 3705 0198 1024 5633 17}}, {{phone_intl|0221 998877}}, {{surname|Nobody Known}}");
  const RenderedAnswer r = render_answer(row, s);
  // Each slot rewrites the surrogate in its own way: the surname without title and given name, the
  // genitive with an s, the IBAN without blanks, the phone number with +49 in place of its leading
  // zero. Nobody Known has no surrogate, so its own surname is written.
  EXPECT_EQ(r.answer, U"Meyer, Meyers, MEYER, DE89123456789012345678, +49 301234567, Known");
  // Not every rewording is expected back: capitals return in normal case, and the IBAN and phone
  // number in the form the session holds.
  EXPECT_EQ(r.expected, U"Krausnick, Krausnicks, Krausnick, DE10 3705 0198 1024 5633 17, 0221 998877, Known");
  // One flag per slot in slot order; only the sixth value is not in the session.
  EXPECT_EQ(r.missing, (std::vector<bool>{false, false, false, false, false, true}));
}

// A wrong honorific is the one that does not fit the real person: a
// woman's for a man addressed as one, a man's otherwise; the restore is
// expected to give the fitting one back.
TEST(EvalAnswers, AWrongHonorificIsTheOtherSexOfTheRealPerson) {
  session::Session s;
  s.country = "DE";
  auto pair = [&](const std::u32string& fake, const std::u32string& real) {
    s.fake_to_real[fake] = real;
    s.real_to_fake[real] = fake;
  };
  pair(U"Herr Jonas Meyer", U"Herr Gerhard Saalfeld");
  pair(U"Frau Anna Fischer", U"Fr. Kowalczyk");
  // This real name carries no honorific, so the wrong one is Herr and the expected one Frau. The
  // abbreviation Fr. above is likewise expected back spelled out as Frau.
  pair(U"Lena Vogel", U"Ilse Ruppert");
  const AnswerRow row = parse_answer_template(
      "c", "r",
      U"{{wrong_honorific|Herr Gerhard Saalfeld}}, {{wrong_honorific|Fr. Kowalczyk}}, {{wrong_honorific|Ilse Ruppert}}");
  const RenderedAnswer r = render_answer(row, s);
  EXPECT_EQ(r.answer, U"Frau Meyer, Herr Fischer, Herr Vogel");
  EXPECT_EQ(r.expected, U"Herr Saalfeld, Frau Kowalczyk, Frau Ruppert");
}

TEST(EvalAnswers, AnInvertedNameHasItsSurnameBeforeTheComma) {
  // "Surname, Given" as a register or a sick note writes it: the surname is
  // the part before the comma, the given name the word after it.
  session::Session s;
  s.country = "DE";
  s.fake_to_real[U"Weber, Stefan"] = U"Schimanski, Dennis";
  s.real_to_fake[U"Schimanski, Dennis"] = U"Weber, Stefan";
  const AnswerRow row = parse_answer_template(
      "c", "r", U"{{given_name|Schimanski, Dennis}} {{surname|Schimanski, Dennis}} ist krank ({{caps|Schimanski, Dennis}}).");
  const RenderedAnswer r = render_answer(row, s);
  // Taking the last word as surname, which works for Michael Meyer, would swap the two names here.
  // The caps slot uses the part before the comma as well.
  EXPECT_EQ(r.answer, U"Stefan Weber ist krank (WEBER).");
  EXPECT_EQ(r.expected, U"Dennis Schimanski ist krank (Schimanski).");
}

TEST(EvalAnswers, EnglishDatesAreReadAndWrittenInTheSessionsCountryOrder) {
  // A slashed date reads month first in the United States and day first in
  // Ireland, whatever country the thread runs; the English answer writes
  // the month first only where the country does.
  struct Case {
    const char* country;
    const char32_t* fake;
    const char32_t* real;
    const char32_t* answer;
    const char32_t* expected;
  };
  // 05/06/2026 is a valid date in either order, so only the country decides: May 6 for US, where
  // day first would give 5 June. In 08/22/2025 the 22 can only be a day.
  const Case cases[] = {
      {"US", U"05/06/2026", U"08/01/2025", U"May 6, 2026", U"August 1, 2025"},
      {"US", U"08/22/2025", U"07/11/2025", U"August 22, 2025", U"July 11, 2025"},
      {"IE", U"04/05/2026", U"14/07/2025", U"4 May 2026", U"14 July 2025"},
  };
  // The thread is set to a country that none of the cases uses, so the date order has to come from
  // the session.
  countries::UseCountry thread("DE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    session::Session s;
    s.country = c.country;
    s.fake_to_real[c.fake] = c.real;
    s.real_to_fake[c.real] = c.fake;
    const AnswerRow row = parse_answer_template("c", "r", std::u32string(U"On {{date_en|") + c.real + U"}}.");
    const RenderedAnswer r = render_answer(row, s);
    EXPECT_EQ(r.answer, std::u32string(U"On ") + c.answer + U".");
    EXPECT_EQ(r.expected, std::u32string(U"On ") + c.expected + U".");
  }
}

TEST(EvalAnswers, AnExactRowCountsEverySlotEvenWhereTheLiteralRepeatsInsideAValue) {
  // A blank between two slots also stands inside the first value: the
  // pieces between the literals cannot be told apart, the row is exact.
  CorpusRecord record;
  record.text = U"Frau Hannelore Seidel trat am 05.05.2025 ihren Dienst an.";
  record.profile = "hr";
  record.country = "DE";
  // The key must equal the file name given to the template, and #1 points at the first record,
  // which has no id set.
  std::map<std::string, std::vector<CorpusRecord>> corpora{{"c.jsonl", {record}}};
  const AnswerRow row = parse_answer_template(
      "c.jsonl", "#1", U"Eintritt: {{verbatim|Frau Hannelore Seidel}} {{date_dotted|05.05.2025}}.");
  const AnswersQuality q = check_answers({row}, corpora);
  // The kinds below are read with at, which throws for a missing key, so the row is first asserted
  // to be exact.
  ASSERT_EQ(q.rows_exact, 1);
  EXPECT_EQ(q.per_kind.at("verbatim").restored, 1);
  EXPECT_EQ(q.per_kind.at("date_dotted").restored, 1);
  EXPECT_TRUE(q.failures.empty());
}

}  // namespace
}  // namespace kestravane::engine::eval

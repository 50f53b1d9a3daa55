// The review services of the preview and the send, and the helpers of the
// flag and leak methods: retiring mappings, the answer checks with the
// self-report, the review hints and learned-rule matching.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/turn/answer/answer_checks.h"
#include "kestravane/turn/case/retired_mappings.h"
#include "kestravane/turn/case/rule_match.h"
#include "kestravane/turn/prompt/prompt_sources.h"
#include "kestravane/turn/prompt/review_hints.h"

namespace kestravane::turn {
namespace {

using core::Json;

// Fills both directions together, as the tests expect a live pair to be in both maps. The fakes
// must differ: two pairs with the same fake would leave only the last one in fake_to_real.
session::Session mapped(std::vector<std::pair<std::u32string, std::u32string>> pairs) {
  session::Session s;
  for (const auto& [real, fake] : pairs) {
    s.real_to_fake[real] = fake;
    s.fake_to_real[fake] = real;
  }
  return s;
}

TEST(RetiredMappings, RetireReleasedAndFalsePositive) {
  session::Session s = mapped({{U"Anna Schmidt", U"Berta Roth"}, {U"Kessler", U"Lindner"}, {U"Hafen", U"Ufer"}});
  // A blank value and an unknown one change nothing and return false. The next call shows that
  // blanks around a known value are trimmed first.
  EXPECT_FALSE(retire_mapping(s, U"  ", "dismiss"));
  EXPECT_FALSE(retire_mapping(s, U"Unbekannt", "dismiss"));
  EXPECT_TRUE(retire_mapping(s, U" Kessler ", "dismiss"));
  EXPECT_FALSE(s.real_to_fake.count(U"Kessler"));
  EXPECT_FALSE(s.fake_to_real.count(U"Lindner"));
  // The retired pair is keyed by the fake, so its real value can still be looked up after both
  // live maps have dropped it. retired_by records the reason under the same key.
  EXPECT_EQ(s.retired.at(U"Lindner"), U"Kessler");
  EXPECT_EQ(s.retired_by.at(U"Lindner"), "dismiss");

  // Released values: none set, then a release that covers a titled form.
  EXPECT_EQ(retire_released_pairs(s), 0);
  s.real_to_fake[U"Frau Anna Schmidt"] = U"Frau Berta Roth";
  s.kein_pii_allow = std::unordered_set<std::u32string>{U"anna schmidt"};
  // The released value is in lower case and without a title, yet it covers two pairs: the plain
  // name and the form with "Frau". The unrelated pair stays.
  EXPECT_EQ(retire_released_pairs(s), 2);
  EXPECT_EQ(s.retired_by.at(U"Berta Roth"), "kein_pii");
  EXPECT_TRUE(s.real_to_fake.count(U"Hafen"));

  // A false positive lowers its category's count once, never below 0.
  session::Session f = mapped({{U"Hafen", U"Ufer"}, {U"Mole", U"Kai"}});
  f.statistics["ORT"] = 1;
  const Json hafen = {{"value", "Hafen"}, {"category_guess", "ORT"}, {"resolved", true}, {"resolution", "false_positive"}};
  const Json mole = {{"value", "Mole"}, {"category_guess", "ORT"}, {"resolved", true}, {"resolution", "false_positive"},
                     {"resolved_by", "kein_pii"}};
  EXPECT_TRUE(purge_false_positive_mapping(f, hafen));
  // The first call removed the pair and lowered the count from 1 to 0. The second finds no pair,
  // returns false and must leave the count alone.
  EXPECT_FALSE(purge_false_positive_mapping(f, hafen));
  EXPECT_EQ(f.statistics["ORT"], 0);
  // Puts the value back under a new fake while the count is already 0. The pair must go again, but
  // the count has to stop at 0 rather than reach -1.
  f.real_to_fake[U"Hafen"] = U"Ufer2";
  f.fake_to_real[U"Ufer2"] = U"Hafen";
  f.dpo_flags = {hafen, mole, Json{{"value", "Kai"}, {"resolved", false}}};
  drop_false_positive_mappings(f);  // what the session loader does
  EXPECT_FALSE(f.real_to_fake.count(U"Hafen"));
  EXPECT_TRUE(f.real_to_fake.count(U"Mole"));  // closed by a release: kept
  EXPECT_EQ(f.statistics["ORT"], 0);
}

TEST(RuleMatch, PatternsExamplesAndValues) {
  // Patterns must cover the whole value and ignore case; one that does not compile matches
  // nothing. The row with forty a's and a b makes a backtracking matcher try a huge number of
  // splits, so it also needs an answer in reasonable time. Exact rules ignore case and collapse
  // blanks. An empty examples list matches nothing even if value is set; value counts only when
  // examples is absent or the pattern is empty.
  struct Case {
    Json rule;
    std::u32string value;
    bool match;
  } cases[] = {
      {{{"match", "pattern"}, {"pattern", "AB-\\d{4}"}}, U"ab-1234", true},
      {{{"match", "pattern"}, {"pattern", "AB-\\d{4}"}}, U"xAB-1234", false},  // the whole value
      {{{"match", "pattern"}, {"pattern", "AB-(\\d{4}"}}, U"AB-1234", false},  // does not compile
      {{{"match", "pattern"}, {"pattern", "(a|aa)+$"}}, std::u32string(40, U'a') + U"b", false},
      {{{"match", "exact"}, {"examples", {"", "  Anna   SCHMIDT "}}}, U"anna schmidt", true},
      {{{"match", "exact"}, {"examples", Json::array()}, {"value", "Anna"}}, U"Anna", false},
      {{{"match", "exact"}, {"value", "Weber"}}, U"WEBER", true},
      {{{"match", "pattern"}, {"pattern", ""}, {"value", "Weber"}}, U"weber", true},
      {Json("kein Objekt"), U"Weber", false},
  };
  for (const auto& c : cases) EXPECT_EQ(rule_matches(c.rule, c.value), c.match) << c.rule.dump();
}

TEST(ReviewServices, AnswerChecksWithTheSelfReport) {
  // The report lines are cut off together with the line feed before them, so the answer ends at
  // its last sentence.
  const auto [answer, report] = split_self_report(
      U"Bitte zahlen Sie auf DE44 5001 0517 5407 3249 31 gemäß § 286 BGB.\nKQ-FEHLT: keine\nKQ-ERGAENZT: IBAN DE44 "
      U"5001 0517 5407 3249 31; § 286 BGB; Herr Kessler; Zinsen");
  ASSERT_TRUE(report);
  EXPECT_EQ(answer, U"Bitte zahlen Sie auf DE44 5001 0517 5407 3249 31 gemäß § 286 BGB.");
  session::Session s = mapped({{U"Herr Kessler", U"Herr Lindner"}});
  const AnswerFindings f = check_answer(answer, U"Mahnung an Herrn Kessler", s, {"Kanzlei Rot"}, report);
  ASSERT_EQ(f.invented.size(), 1u);
  EXPECT_EQ(f.invented[0]["category"], "iban");
  EXPECT_EQ(f.invented[0]["self_confirmed"], true);
  ASSERT_EQ(f.citations.size(), 1u);
  EXPECT_EQ(f.citations[0]["value"], "§ 286 BGB");
  EXPECT_EQ(f.citations[0]["self_confirmed"], true);
  // The four items, separated by semicolons, end up in different places. The IBAN is confirmed by
  // the finding, the paragraph marks the citation and appears in none of these lists, the name is
  // known from the sources, and "Zinsen" matches nothing. "keine" yields an empty missing list.
  EXPECT_EQ(f.self_report, Json::parse(R"({"missing":[],"confirmed":["IBAN DE44 5001 0517 5407 3249 31"],
      "unconfirmed":["Zinsen"],"in_sources":["Herr Kessler"]})"));

  // Without a report nothing is self-confirmed and the report is null.
  const AnswerFindings plain = check_answer(answer, U"", s, {}, std::nullopt);
  EXPECT_EQ(plain.invented[0]["self_confirmed"], false);
  EXPECT_TRUE(plain.self_report.is_null());
  EXPECT_FALSE(shipped_sources().self_report_instruction_de.empty());
  EXPECT_FALSE(shipped_sources().self_report_instruction_en.empty());
}

TEST(ReviewServices, HintsAndCandidatesAsJson) {
  session::Session s;
  s.dpo_flags = {Json{{"id", "DPO_FLAG_001"}, {"value", "Brunnhuber"}, {"category_guess", "P"},
                      {"resolved", false}, {"replaced", false}}};
  // Only id, value and category guess are passed on; the state fields of the flag are left out.
  EXPECT_EQ(unresolved_candidates(s, U"Herr Brunnhuber kam.", {}),
            Json::parse(R"([{"id":"DPO_FLAG_001","value":"Brunnhuber","category_guess":"P"}])"));
  // The span counts code points with an exclusive end: "92-jähriger" has 11. Counting UTF-8 bytes
  // would give 12, because ä takes two.
  EXPECT_EQ(context_hints(U"92-jähriger Mandant", {}, {}),
            Json::parse(R"([{"kind":"age","start":0,"end":11}])"));
}

}  // namespace
}  // namespace kestravane::turn

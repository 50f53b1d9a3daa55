// The step table's prefilter against the real patterns: on every gold
// corpus text and the letter fixture (as written, in capitals and in small
// letters), a step that finds a match is never skipped, and where the step
// has start windows, searching only them finds the same matches.
#include "tests/engine/rules/sample_texts.h"
#include "kestravane/engine/rules/step_prefilter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/core/regex_literals.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/pipeline_spec.h"

namespace kestravane::engine {
namespace {

using test_texts::read_file;
using test_texts::sample_texts;

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

TEST(StepPrefilter, NeverSkipsAStepThatMatchesAndItsWindowsHoldEveryMatch) {
  const auto texts = sample_texts();
  ASSERT_GT(texts.size(), 300u);
  const auto& steps = PIPELINE_SORTED();
  const StepPrefilter& pre = STEP_PREFILTER();
  std::size_t skipped = 0, windowed = 0;
  for (const auto& text : texts) {
    const auto facts = pre.scan(text);
    Spans windows;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (!steps[i].pattern) continue;
      Spans full;
      steps[i].pattern->for_each(text, [&](const core::Match& m) {
        full.emplace_back(m.start(), m.end());
        return true;
      });
      if (!pre.may_match(i, facts)) {
        ++skipped;
        EXPECT_TRUE(full.empty()) << steps[i].name << " skipped on: " << core::to_utf8(text);
        continue;
      }
      if (!pre.windows(i, facts, text.size(), windows)) continue;
      ++windowed;
      Spans within;
      steps[i].pattern->for_each_in(text, windows, [&](const core::Match& m) {
        within.emplace_back(m.start(), m.end());
        return true;
      });
      EXPECT_EQ(within, full) << steps[i].name << " on: " << core::to_utf8(text);
    }
  }
  // The filter does its job on these texts at all.
  EXPECT_GT(skipped, texts.size() * 20);
  EXPECT_GT(windowed, 0u);
}

// The automaton records exactly the literals a text holds, compared with a
// plain search for each literal: on sample texts, on texts made of the
// literals themselves (as written, in capitals, in small letters, with the
// case of every letter turned, glued together, so that deep states and
// their fail links are walked, and one after the other), and on
// the characters that fold to ASCII letters. Two tables: the step table's
// and a small one over a few person-name rows.
TEST(StepPrefilter, RecordsExactlyTheLiteralsATextHolds) {
  std::vector<PatternStep> names;
  for (const auto& step : PIPELINE_SORTED())
    for (const char* n : {"PERSON_TITLED", "FULL_NAME", "GAZETTEER_NAME", "ROLE_TITLED_NAME"})
      if (step.pattern_name == n) names.push_back(step);
  ASSERT_FALSE(names.empty());
  const StepPrefilter small(names);
  const auto samples = sample_texts();
  for (const StepPrefilter* pre : {&STEP_PREFILTER(), &small}) {
    std::vector<std::u32string> texts = {U"",
                                         U"\u212Aonto \u017Fie \u0130stanbul \u0131stanbul KONTO kOnTo",
                                         U"Stra\u00dfe M\u00fcller GmbH & Co. KG, Herrn Dr. Schmidt"};
    for (std::size_t t = 0; t < samples.size(); t += 9) texts.push_back(samples[t]);
    std::u32string as_written, glued;
    for (std::size_t id = 0; id < pre->literal_count(); ++id) {
      const core::RegexLiteral& lit = pre->literal(id);
      std::u32string word;
      for (std::size_t k = 0; k < lit.folded.size(); ++k) word += lit.cased[k] ? lit.cased[k] : lit.folded[k];
      as_written += word + U" ";
      glued += word;
    }
    // ASCII letters in the other case: a cased literal read with the wrong
    // case first, then as written, must still be found the second time.
    std::u32string swapped = as_written;
    for (char32_t& c : swapped)
      if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) c ^= 0x20;
    texts.push_back(as_written);
    texts.push_back(core::upper(as_written));
    texts.push_back(core::lower(as_written));
    texts.push_back(glued);
    texts.push_back(swapped);
    texts.push_back(swapped + U" " + core::lower(glued) + U" " + glued + U" " + as_written);
    for (const auto& text : texts) {
      const auto facts = pre->scan(text);
      for (std::size_t id = 0; id < pre->literal_count(); ++id)
        ASSERT_EQ(facts.holds(id), core::text_has_literal(text, pre->literal(id)))
            << "literal " << core::to_utf8(pre->literal(id).folded) << " in: " << core::to_utf8(text);
    }
  }
}

// Facts kept up to date after a step rewrites parts of the text: a literal
// that only the new text holds is found, across the edge of a rewritten
// span too.
TEST(StepPrefilter, UpdateFindsLiteralsTheRewriteBroughtIn) {
  const StepPrefilter& pre = STEP_PREFILTER();
  const auto& steps = PIPELINE_SORTED();
  std::size_t step = steps.size();
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (steps[i].name == "FIRMA") step = i;
  ASSERT_LT(step, steps.size());
  const std::u32string before = U"Die Firma Schneider Bau in Berlin.";
  auto facts = pre.scan(before);
  EXPECT_FALSE(pre.may_match(step, facts));
  // " GmbH" was written after "Bau".
  const std::u32string after = U"Die Firma Schneider Bau GmbH in Berlin.";
  pre.update(facts, after, {{23, 23}}, {{23, 28}});
  EXPECT_TRUE(pre.may_match(step, facts));
  std::vector<std::u32string> found;
  steps[step].pattern->for_each(after, [&](const core::Match& m) {
    found.emplace_back(m.group());
    return true;
  });
  EXPECT_FALSE(found.empty());
}

// Facts carried through a rewrite say what a fresh scan of the new text
// says: every literal it finds is recorded (more may stay recorded), and the
// lead places, hence every step's windows, are the same. The rewrite
// replaces each match of a step by a text holding literals of other steps,
// longer or shorter than the match.
TEST(StepPrefilter, FactsCarriedThroughARewriteAgreeWithAFreshScan) {
  const auto texts = sample_texts();
  const auto& steps = PIPELINE_SORTED();
  const StepPrefilter& pre = STEP_PREFILTER();
  const std::vector<std::u32string> inserts = {U"[P_1]", U"M\u00fcller GmbH", U"", U"Herrn Dr. Schneider & Co. KG Az. 12/3"};
  std::size_t rewrites = 0;
  for (std::size_t t = 0; t < texts.size(); t += 2) {
    const auto& text = texts[t];
    for (std::size_t i = t % 7; i < steps.size(); i += 7) {
      if (!steps[i].pattern) continue;
      Spans replaced, written;
      std::u32string out;
      std::size_t last = 0;
      steps[i].pattern->for_each(text, [&](const core::Match& m) {
        out.append(text, last, m.start() - last);
        const auto& insert = inserts[(replaced.size() + t) % inserts.size()];
        replaced.emplace_back(m.start(), m.end());
        written.emplace_back(out.size(), out.size() + insert.size());
        out += insert;
        last = m.end();
        return true;
      });
      if (replaced.empty()) continue;
      out.append(text, last, std::u32string::npos);
      ++rewrites;
      auto carried = pre.scan(text);
      pre.update(carried, out, replaced, written);
      const auto fresh = pre.scan(out);
      for (std::size_t lit = 0; lit < pre.literal_count(); ++lit)
        ASSERT_TRUE(!fresh.holds(lit) || carried.holds(lit)) << steps[i].name << " on: " << core::to_utf8(text);
      Spans a, b;
      for (std::size_t j = 0; j < steps.size(); ++j) {
        const bool wa = pre.windows(j, carried, out.size(), a), wb = pre.windows(j, fresh, out.size(), b);
        ASSERT_EQ(wa, wb) << steps[j].name << " after " << steps[i].name << " on: " << core::to_utf8(text);
        if (wa) {
          ASSERT_EQ(a, b) << steps[j].name << " after " << steps[i].name << " on: " << core::to_utf8(text);
        }
      }
    }
  }
  EXPECT_GT(rewrites, 50u);
}

// The last scan on a thread is handed out again, but only to the same
// table for the same text: a text of the same length with other words and
// another table over the same text get scans of their own, and a copy
// carried through a rewrite leaves the kept facts as they were.
TEST(StepPrefilter, KeptScanServesOnlyTheSameTableAndText) {
  std::vector<PatternStep> names;
  for (const auto& step : PIPELINE_SORTED())
    if (step.pattern_name == "FULL_NAME" || step.pattern_name == "PERSON_TITLED") names.push_back(step);
  ASSERT_FALSE(names.empty());
  const StepPrefilter small(names);
  const StepPrefilter& big = STEP_PREFILTER();
  const std::u32string a = U"Die Firma Schneider Bau GmbH in Berlin, Herrn Dr. Weber.";
  const std::u32string b = U"Die Firma Schneider Bau AG und Berlin, Frau Dr. Weber.  ";
  ASSERT_EQ(a.size(), b.size());
  const auto agrees = [](const StepPrefilter& pre, const std::u32string& text) {
    const auto facts = pre.scan(text);
    for (std::size_t id = 0; id < pre.literal_count(); ++id)
      if (facts.holds(id) != core::text_has_literal(text, pre.literal(id))) return false;
    return true;
  };
  const std::vector<std::pair<const StepPrefilter*, const std::u32string*>> order = {
      {&big, &a}, {&big, &a}, {&small, &a}, {&big, &a}, {&big, &b}, {&big, &a}, {&small, &b}, {&small, &a}};
  for (std::size_t k = 0; k < order.size(); ++k) EXPECT_TRUE(agrees(*order[k].first, *order[k].second)) << k;

  std::size_t firma = 0;
  while (firma < PIPELINE_SORTED().size() && PIPELINE_SORTED()[firma].name != "FIRMA") ++firma;
  ASSERT_LT(firma, PIPELINE_SORTED().size());
  const std::u32string before = U"Die Firma Schneider Bau in Berlin.";
  auto carried = big.scan(before);
  big.update(carried, U"Die Firma Schneider Bau GmbH in Berlin.", {{23, 23}}, {{23, 28}});
  EXPECT_TRUE(big.may_match(firma, carried));
  EXPECT_FALSE(big.may_match(firma, big.scan(before)));
}

// Steps whose matches begin with one of a few characters (a digit) are
// searched only where such a character stands: the same matches on every
// sample text; and once the text is rewritten, the windows are those of the
// new text, not the ones kept for the old.
TEST(StepPrefilter, FirstCharacterWindowsHoldEveryMatchAndFollowRewrites) {
  const auto texts = sample_texts();
  const auto& steps = PIPELINE_SORTED();
  const StepPrefilter& pre = STEP_PREFILTER();
  std::size_t windowed = 0, rewrites = 0;
  for (std::size_t t = 0; t < texts.size(); ++t) {
    const auto& text = texts[t];
    auto facts = pre.scan(text);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (!steps[i].pattern) continue;
      const Spans* windows = pre.first_windows(i, facts, text);
      if (!windows) continue;
      ++windowed;
      Spans full, within;
      steps[i].pattern->for_each(text, [&](const core::Match& m) {
        full.emplace_back(m.start(), m.end());
        return true;
      });
      steps[i].pattern->for_each_in(text, *windows, [&](const core::Match& m) {
        within.emplace_back(m.start(), m.end());
        return true;
      });
      EXPECT_EQ(within, full) << steps[i].name << " on: " << core::to_utf8(text);
    }
    if (t % 5 || text.size() < 40) continue;
    // A rewrite that removes a stretch, inserts digits between two
    // characters and replaces another stretch, then every step asked again.
    const std::size_t n = text.size();
    const Spans replaced = {{n / 4, n / 4 + 3}, {n / 2, n / 2}, {3 * n / 4, 3 * n / 4 + 2}};
    const std::vector<std::u32string> inserts = {U"", U" 10115 Berlin ", U"12.03.2024"};
    std::u32string out;
    Spans written;
    std::size_t last = 0;
    for (std::size_t k = 0; k < replaced.size(); ++k) {
      out.append(text, last, replaced[k].first - last);
      written.emplace_back(out.size(), out.size() + inserts[k].size());
      out += inserts[k];
      last = replaced[k].second;
    }
    out.append(text, last, std::u32string::npos);
    pre.update(facts, out, replaced, written);
    auto fresh = pre.scan(out);
    ++rewrites;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Spans* a = pre.first_windows(i, facts, out);
      const Spans* b = pre.first_windows(i, fresh, out);
      ASSERT_EQ(a == nullptr, b == nullptr) << steps[i].name << " on: " << core::to_utf8(out);
      if (a) {
        ASSERT_EQ(*a, *b) << steps[i].name << " on: " << core::to_utf8(out);
      }
    }
    // The rewrite coming after step k, as in the driver: the places of the
    // sets steps after k use are moved along (the others are dropped).
    for (std::size_t k = steps.size() / 4; k < steps.size(); k += steps.size() / 4) {
      auto part = pre.scan(text);
      for (std::size_t i = 0; i <= k; ++i) pre.first_windows(i, part, text);
      pre.update(part, out, replaced, written);
      for (std::size_t i = k + 1; i < steps.size(); ++i) {
        const Spans* a = pre.first_windows(i, part, out);
        const Spans* b = pre.first_windows(i, fresh, out);
        ASSERT_EQ(a == nullptr, b == nullptr) << steps[i].name << " after " << k << " on: " << core::to_utf8(out);
        if (a) {
          ASSERT_EQ(*a, *b) << steps[i].name << " after " << k << " on: " << core::to_utf8(out);
        }
      }
    }
  }
  EXPECT_GT(windowed, texts.size());
  EXPECT_GT(rewrites, 20u);
}

}  // namespace
}  // namespace kestravane::engine

// Context boost and review flags.
#include <gtest/gtest.h>

#include "kestravane/engine/review/context_boost.h"
#include "kestravane/engine/review/dpo_flags.h"

namespace cb = kestravane::engine::context_boost;
namespace df = kestravane::engine::dpo_flags;
using kestravane::session::Session;

TEST(ContextBoost, Table) {
  const std::u32string herr = U"In der Sache ist Herr Anton Kessler erschienen.";
  const std::u32string both = U"Muster: Herr Anton Kessler erschienen.";
  struct Case {
    std::u32string text;
    std::u32string value;
    std::string category;
    double base;
    double want;
    std::string reason;
  } cases[] = {
      {herr, U"Anton Kessler", "P", 0.6, 0.75, "Kontext-Treffer „herr“ erhöht die Konfidenz"},
      {both, U"Anton Kessler", "P", 0.6, 0.55,
       "Kontext-Treffer „herr“ erhöht die Konfidenz; Vorlagen-/Formular-Kontext „muster“ senkt die Konfidenz"},
      {herr, U"Anton Kessler", "P", 0.9, 0.95, "Kontext-Treffer „herr“ erhöht die Konfidenz"},
      {herr, U"Anton Kessler", "P", 1.0, 1.0, ""},
      {U"Im Bazar 12/3 liegt es.", U"12/3", "AZ", 0.5, 0.65, "Kontext-Treffer „az“ erhöht die Konfidenz"},
      {U"Seite 4: Nr 77", U"77", "P", 0.4, 0.3, "Vorlagen-/Formular-Kontext „seite“ senkt die Konfidenz"},
      {U"Nichts hier 77", U"77", "P", 0.4, 0.4, ""},
      {U"Nichts hier", U"fehlt", "P", 0.4, 0.4, ""},
  };
  for (const auto& c : cases) {
    const auto r = cb::adjust(c.value, c.category, -1, c.text, c.base);
    EXPECT_NEAR(r.confidence, c.want, 1e-9) << c.reason;
    EXPECT_EQ(r.reason, c.reason);
  }
}

TEST(ContextBoost, WindowIsSixtyCharacters) {
  const std::u32string far = U"Herr" + std::u32string(70, U' ') + U"Kessler";
  EXPECT_NEAR(cb::adjust(U"Kessler", "P", -1, far, 0.6).confidence, 0.6, 1e-9);
  const std::u32string near = U"Herr" + std::u32string(50, U' ') + U"Kessler";
  EXPECT_NEAR(cb::adjust(U"Kessler", "P", -1, near, 0.6).confidence, 0.75, 1e-9);
}

// The window stands around the occurrence at the position; a position that
// does not point at the value falls back to the first occurrence.
TEST(ContextBoost, WindowFollowsThePosition) {
  const std::u32string gap(80, U' ');
  const std::u32string text = U"Kessler" + gap + U"Herr Kessler";  // only the second one has Herr nearby
  const auto second = static_cast<std::int64_t>(text.rfind(U"Kessler"));
  struct Case {
    std::int64_t position;
    double want;
  } cases[] = {
      {second, 0.75},                                   // the second occurrence
      {0, 0.6},                                         // the first one
      {-1, 0.6},                                        // none given: the first one
      {second - 1, 0.6},                                // not the value there
      {static_cast<std::int64_t>(text.size()) + 5, 0.6},  // beyond the text
  };
  for (const auto& c : cases)
    EXPECT_NEAR(cb::adjust(U"Kessler", "P", c.position, text, 0.6).confidence, c.want, 1e-9) << c.position;
  // The text is compared in NFC: a decomposed trigger still counts.
  EXPECT_NEAR(cb::adjust(U"Kessler", "P", -1, U"Kla\u0308ger Kessler", 0.6).confidence, 0.75, 1e-9);
}

TEST(DpoFlags, ThresholdNumberingAndCut) {
  Session s;
  EXPECT_FALSE(df::maybe_flag(U"x", "P", 0.7, 3, s).has_value());
  EXPECT_EQ(*df::maybe_flag(U"x", "P", 0.6049, 3, s), "DPO_FLAG_001");
  EXPECT_EQ(s.dpo_flags[0]["confidence"].get<double>(), 0.6);
  EXPECT_EQ(s.dpo_flags[0]["position"].get<std::int64_t>(), 3);
  EXPECT_FALSE(s.dpo_flags[0].contains("source"));
  for (int i = 2; i <= 50; ++i) df::flag_arbitration_override(U"v", s);
  EXPECT_EQ(df::flag_regurgitation(U"v", s, "IBAN"), "DPO_FLAG_051");
  EXPECT_EQ(s.dpo_flags.size(), 50u);
  EXPECT_EQ(s.dpo_flags.front()["id"], "DPO_FLAG_002");
  EXPECT_EQ(s.dpo_flags.back()["category_guess"], "IBAN");
  EXPECT_EQ(df::flag_arbitration_override(U"v", s), "DPO_FLAG_052");
}

TEST(DpoFlags, CandidateReusedWhileUnresolved) {
  Session s;
  const auto a = df::flag_candidate(U"Kessler", "P", 5, s);
  EXPECT_EQ(df::flag_candidate(U"Kessler", "P", 9, s), a);
  EXPECT_EQ(s.dpo_flags.size(), 1u);
  EXPECT_EQ(s.dpo_flags[0]["replaced"], false);
  df::find_flag(s, a)->operator[]("resolved") = true;
  EXPECT_NE(df::flag_candidate(U"Kessler", "P", 9, s), a);
}

TEST(DpoFlags, CutDropsResolvedFlagsFirst) {
  Session s;
  for (int i = 1; i <= 50; ++i) df::flag_arbitration_override(U"v" + std::u32string(1, U'a' + i % 26), s);
  // Resolve flags 10 and 20; the next two flags push those out, not flag 1.
  df::find_flag(s, "DPO_FLAG_010")->operator[]("resolved") = true;
  df::find_flag(s, "DPO_FLAG_020")->operator[]("resolved") = true;
  EXPECT_EQ(df::flag_regurgitation(U"x", s), "DPO_FLAG_051");
  EXPECT_EQ(df::flag_regurgitation(U"y", s), "DPO_FLAG_052");
  EXPECT_EQ(s.dpo_flags.size(), 50u);
  EXPECT_EQ(s.dpo_flags.front()["id"], "DPO_FLAG_001");
  EXPECT_EQ(df::find_flag(s, "DPO_FLAG_010"), nullptr);
  EXPECT_EQ(df::find_flag(s, "DPO_FLAG_020"), nullptr);
  EXPECT_EQ(s.dpo_flags_dropped, 2u);
  // With every flag open, the oldest open flag goes.
  EXPECT_EQ(df::flag_regurgitation(U"z", s), "DPO_FLAG_053");
  EXPECT_EQ(s.dpo_flags.front()["id"], "DPO_FLAG_002");
  EXPECT_EQ(s.dpo_flags_dropped, 3u);
  // The count is not stored with the session.
  EXPECT_FALSE(kestravane::session::to_json(s).contains("dpo_flags_dropped"));
}

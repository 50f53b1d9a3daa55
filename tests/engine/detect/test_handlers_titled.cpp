// The shared titled-name tests and span functions: where a titled match
// ends, how it is normalised, all-caps matches, genitives, role words,
// female evidence, name runs after a role label and surname-first binding.
#include <gtest/gtest.h>

#include "kestravane/core/unicode.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/detect/handlers_titled.h"
#include "tests/engine/test_handlers_ids_support.h"

using namespace kv_test;

namespace {

struct De {
  countries::UseCountry c{"DE"};
};

std::pair<std::string, std::string> span(const std::string& titled) {
  const auto t = u(titled);
  auto [head, tail] = resolve_titled_span(t, t, 0);
  return {s8(head), s8(tail)};
}

TEST(TitledSpan, DropsTrailingNonNames) {
  De de;
  // The genitive-looking name before a stop word lets the stop word go.
  EXPECT_EQ(span("Herr Dr. Müllers Antrag"), std::make_pair(std::string("Herr Dr. Müllers"), std::string(" Antrag")));
  // A trailing particle always goes; at most three tokens are dropped.
  EXPECT_EQ(span("Herr Meier von"), std::make_pair(std::string("Herr Meier"), std::string(" von")));
  EXPECT_EQ(span("Herr Meier von der zu von"),
            std::make_pair(std::string("Herr Meier von"), std::string(" der zu von")));
  // A blocked word without a chain or genitive before it stays in the value.
  EXPECT_EQ(span("Herr Meier Antrag"), std::make_pair(std::string("Herr Meier Antrag"), std::string()));
}

TEST(TitledSpan, DroppedTokensKeepTheirWhiteSpace) {
  De de;
  // The white space before each dropped token goes with it into the tail,
  // however wide; the kept text ends at its last kept token.
  const struct {
    const char* titled;
    const char* head;
    const char* tail;
  } cases[] = {
      {"Herr  Meier   von", "Herr  Meier", "   von"},
      {"Herr Meier von\tder ", "Herr Meier", " von\tder "},
      {"Herr Meier ", "Herr Meier ", ""},
      {"Herr", "Herr", ""},
      {"Herr Dr. Müllers  Antrag", "Herr Dr. Müllers", "  Antrag"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(span(c.titled), std::make_pair(std::string(c.head), std::string(c.tail))) << c.titled;
}

TEST(TitledSpan, AbbreviationShape) {
  const struct {
    const char32_t* token;
    bool shaped;
  } cases[] = {
      {U"Ass.", true}, {U"Mag.a", true}, {U"B.", true},     {U"Dipl.", true},  {U"Meier", false},
      {U"Dr", false},  {U"", false},     {U"b.", false},    {U".", false},     {U"Ass.abcd", false},
      {U"A.B.", false}, {U"Müller.", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_abbreviation_shaped(c.token), c.shaped) << s8(c.token);
}

TEST(TitledSpan, NormalisesTitlesAndKeepsABlockedOnlyName) {
  De de;
  EXPECT_EQ(s8(normalize_titled_match(U"HERR DR. MÜLLER").second), "Herr Dr. MÜLLER");
  const auto [quote, value] = normalize_titled_match(U"Herr \u201EMeier");
  EXPECT_EQ(s8(quote), "\u201E");
  EXPECT_EQ(s8(value), "Herr Meier");
  // The only non-title word is blocked: it is recorded and put back.
  EXPECT_EQ(s8(normalize_titled_match(U"Herr Antrag").second), "Herr Antrag");
  EXPECT_FALSE(_is_title_only_value(U"Herr Antrag"));
  EXPECT_TRUE(_is_title_only_value(U"Herr Dr."));
}

TEST(TitledSpan, AllCapsMatches) {
  De de;
  EXPECT_TRUE(is_caps_titled_match(U"HERR DR. MÜLLER"));
  EXPECT_FALSE(is_caps_titled_match(U"Herr MÜLLER"));
  EXPECT_FALSE(caps_token_blocked(U"MÜLLER"));
  EXPECT_TRUE(caps_token_blocked(U"ANTRAG"));
  EXPECT_EQ(s8(caps_titled_head(U"HERR MÜLLER ANTRAG").value()), "HERR MÜLLER");
  EXPECT_FALSE(caps_titled_head(U"HERR ANTRAG").has_value());
  EXPECT_EQ(s8(titled_zweig0_head(U"Herr Müller. IBAN").value()), "Herr Müller");
  EXPECT_EQ(s8(titled_zweig0_head(U"Herr IBAN").value()), "");
  EXPECT_FALSE(titled_zweig0_head(U"Herr MÜLLER").has_value());
  const std::u32string text = U"An Herr KMS Bau liefert";
  EXPECT_TRUE(firma_stub_suffix_claims_trailing_token(text, U"Herr KMS", 11));
  EXPECT_FALSE(firma_stub_suffix_claims_trailing_token(U"An Herr BGH Service", U"Herr BGH", 11));
}

TEST(TitledSpan, GenitiveContext) {
  De de;
  EXPECT_TRUE(_genitive_name_context(U"Dr. Müllers", U" Anwalt schreibt"));
  EXPECT_FALSE(_genitive_name_context(U"Dr. Müllers", U""));
  EXPECT_FALSE(_genitive_name_context(U"Dr. Müllers", U" Hans"));
  EXPECT_TRUE(_genitive_name_precedes(U"Herr Müllers"));
  EXPECT_FALSE(_genitive_name_precedes(U"Müllers"));
}

TEST(TitledSpan, GenitiveIsGermanAndOnTheSameLine) {
  {
    De de;  // the possessed noun must follow on the same line
    EXPECT_FALSE(_genitive_name_context(U"Dr. Müllers", U"\nAnwalt schreibt"));
    EXPECT_TRUE(_genitive_name_context(U"Dr. Müllers", U"  Anwalt"));
  }
  // English and French surnames ending in s keep their s.
  for (const char* country : {"GB", "FR", "US"}) {
    countries::UseCountry c(country);
    EXPECT_FALSE(_genitive_name_context(U"Mr Hughes", U" The")) << country;
    EXPECT_FALSE(_genitive_name_context(U"Monsieur Dubois", U" Madame")) << country;
  }
}

TEST(TitledSpan, PlacementRecordsTheTextItReplaces) {
  De de;
  struct C {
    std::string titled, before, value, after;
  };
  for (const C& c : std::vector<C>{
           {"Herr Dr. Müller", "", "Herr Dr. Müller", ""},
           {"HERRN Dr. Müller", "", "HERRN Dr. Müller", ""},     // a title in capitals stays as written
           {"„Herr Müller", "„", "Herr Müller", ""},   // a leading quote stays before it
           {"Frau H. Wt", "", "Frau H. Wt", ""},                 // the dot of the initial is kept
           {"D. „Zt", "D. „", "Zt", ""},               // an inner quote stays in place
           {"Frau Gute Tag", "", "Frau Gute", " Tag"},           // a dropped last word stays after it
       }) {
    const auto p = place_titled_value(u(c.titled));
    ASSERT_TRUE(p) << c.titled;
    EXPECT_EQ(s8(p->before), c.before) << c.titled;
    EXPECT_EQ(s8(p->value), c.value) << c.titled;
    EXPECT_EQ(s8(p->after), c.after) << c.titled;
    // Nothing is lost: the three parts give the text back as written.
    EXPECT_EQ(p->before + p->value + p->after, u(c.titled)) << c.titled;
  }
}

TEST(TitledWords, RolesAndFemaleEvidence) {
  De de;
  EXPECT_TRUE(_is_pure_role_word(U"Rechtsanwältin"));
  EXPECT_TRUE(_is_female_evidence_word(U"Klägerin"));
  EXPECT_TRUE(_is_female_evidence_word(U"Tochter"));
  EXPECT_FALSE(_is_female_evidence_word(U"Kläger"));
  const std::u32string text = U"Es klagt die Beklagte Müller.";
  const std::size_t at = text.find(U"Müller");
  EXPECT_TRUE(_female_context(text, at, U"Müller"));
  // A salutation decides the gender alone.
  EXPECT_FALSE(_female_context(text, at, U"Herr Müller"));
  auto split = _titled_role_split(U"Frau Rechtsanwältin Meier");
  ASSERT_TRUE(split);
  EXPECT_EQ(s8(split->first), "Frau Rechtsanwältin ");
  EXPECT_EQ(s8(split->second), "Meier");
  EXPECT_FALSE(_titled_role_split(U"Frau Meier"));
}

TEST(TitledWords, NameRuns) {
  De de;
  EXPECT_TRUE(_run_token_ok(U"Richter"));  // an ambiguous surname, although a role word
  EXPECT_FALSE(_run_token_ok(U"Richter", false));
  EXPECT_FALSE(_run_token_ok(U"Grüße"));
  auto run = _scan_name_run(U"Müller, Hans Peter");
  ASSERT_TRUE(run);
  EXPECT_EQ(run->surnames, std::vector<std::u32string>{U"Müller"});
  EXPECT_EQ(run->givens, (std::vector<std::u32string>{U"Hans", U"Peter"}));
  EXPECT_EQ(run->end, 18u);
  run = _scan_name_run(U"Müller, Hans, Berlin");
  ASSERT_TRUE(run);
  EXPECT_EQ(run->givens, std::vector<std::u32string>{U"Hans"});
  run = _scan_name_run(U"Dr. Anna von Berg wegen Kaufpreis", false);
  ASSERT_TRUE(run);
  EXPECT_EQ(s8(run->titles), "Dr.");
  EXPECT_EQ(run->surnames, (std::vector<std::u32string>{U"Anna", U"von", U"Berg"}));
  EXPECT_FALSE(_scan_name_run(U"wegen Kaufpreis"));
}

TEST(TitledBinding, SurnameFirst) {
  De de;
  const PatternStep& step = row("SURNAME_COMMA_GIVEN");
  Recorder rec;
  auto ctx = rec.ctx();
  ctx.fake_mode = true;
  std::u32string asked;
  ctx.mint_alias = [&](std::u32string_view real, bool) {
    asked = real;
    return std::optional<std::u32string>(U"Dr. Peter Schulz");
  };
  _bind_surname_first(U"Dr. Müller, Hans", U"Dr.", {U"Müller"}, {U"Hans"}, 7, step, ctx);
  EXPECT_EQ(s8(asked), "Dr. Hans Müller");
  ASSERT_EQ(rec.calls.size(), 1u);
  EXPECT_EQ(rec.calls[0].value, "Dr. Müller, Hans");
  EXPECT_EQ(s8(rec.calls[0].args.fixed_fake.value()), "Dr. Schulz, Peter");
  EXPECT_EQ(rec.calls[0].args.source, "surname_first");
  EXPECT_EQ(rec.calls[0].args.position, 7);

  // Token mode: the canonical form is the value.
  Recorder tok;
  auto tctx = tok.ctx();
  tctx.fake_mode = false;
  _bind_surname_first(U"Müller, Hans", U"", {U"Müller"}, {U"Hans"}, 0, step, tctx, true, 0.65);
  ASSERT_EQ(tok.calls.size(), 1u);
  EXPECT_EQ(tok.calls[0].value, "Hans Müller");
  EXPECT_TRUE(tok.calls[0].args.female);
  EXPECT_DOUBLE_EQ(tok.calls[0].args.confidence, 0.65);
}

}  // namespace

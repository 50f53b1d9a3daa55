// The mapping function under an injected surrogate key and generator.
// Kept out of the build until the surrogate dispatcher (generators.cpp) is
// linked into kv_engine; then it moves to tests/engine/test_mapping.cpp.
#include <gtest/gtest.h>

#include <map>

#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/surrogate/generators.h"
#include "kestravane/engine/surrogate/gen_context.h"
#include "kestravane/engine/surrogate/mapping.h"
#include "kestravane/engine/surrogate/mirror_salt.h"

using namespace kestravane::engine;
using kestravane::session::Session;
namespace ms = kestravane::engine::mirror_salt;

namespace {

// Hands out scripted surrogates per value string (first entry per base value
// when the variation is not listed), counting the calls.
struct Scripted {
  std::map<std::u32string, std::u32string> answers;
  std::u32string fallback = U"Otto Normal";
  int calls = 0;
  SurrogateGenerator fn() {
    return [this](std::string_view, std::u32string_view value, Session*, const GenContext*) {
      ++calls;
      auto it = answers.find(std::u32string(value));
      return it == answers.end() ? fallback : it->second;
    };
  }
};

}  // namespace

TEST(Mapping, SameValueTwiceInOneCall) {
  Session s;
  Scripted g;
  g.answers[U"Anton Kessler"] = U"Bruno Falk";
  Mapping m(s, U"Anton Kessler schreibt. Anton Kessler", true, true, g.fn());
  const auto a = m.replace_or_reuse(U" Anton Kessler ", "P", 0);
  const auto b = m.replace_or_reuse(U"Anton Kessler", "P", 24);
  EXPECT_EQ(a, U"__KQ_P_1__");
  EXPECT_EQ(a, b);
  EXPECT_EQ(m.changes().size(), 1u);
  EXPECT_EQ(s.counters["P"], 1);
  EXPECT_EQ(s.statistics["P"], 1);
  EXPECT_EQ(m.marker_map()[a], U"Bruno Falk");
  EXPECT_EQ(s.fake_to_real[U"Bruno Falk"], U"Anton Kessler");
  EXPECT_EQ(m.replace_or_reuse(U"   ", "P"), U"   ");
}

TEST(Mapping, ReuseFromAnEarlierCallByMode) {
  for (const std::string mode : {"fake", "token"}) {
    Session s;
    s.mode = mode;
    s.real_to_fake[U"Anton Kessler"] = U"Bruno Falk";
    s.fake_to_real[U"Bruno Falk"] = U"Anton Kessler";
    s.real_categories[U"Anton Kessler"] = "P";
    Scripted g;
    Mapping m(s, U"Anton Kessler", true, true, g.fn());
    const auto out = m.replace_or_reuse(U"Anton Kessler", "P", 0);
    if (mode == "token") {
      // The stored token stands behind a marker for the rest of the call,
      // without a reuse record.
      EXPECT_EQ(out, U"__KQ_REUSE_1__");
      EXPECT_EQ(m.marker_map()[out], U"Bruno Falk");
      EXPECT_TRUE(m.reuse_entries().empty());
    } else {
      EXPECT_EQ(out, U"__KQ_REUSE_1__");
      ASSERT_EQ(m.reuse_entries().size(), 1u);
      EXPECT_EQ(m.marker_map()[out], U"Bruno Falk");
    }
    EXPECT_TRUE(m.changes().empty());
    EXPECT_EQ(g.calls, 0);
  }
}

TEST(Mapping, StoredSurrogateCollidingWithTheInputIsReminted) {
  Session s;
  s.real_to_fake[U"Anton Kessler"] = U"Anna Berg";
  s.fake_to_real[U"Anna Berg"] = U"Anton Kessler";
  s.real_categories[U"Anton Kessler"] = "P";
  Scripted g;
  g.answers[std::u32string(U"Anton Kessler") + U'\0' + U"restale"] = U"Carl Wendt";
  Mapping m(s, U"Anton Kessler traf Herrn Berg.", true, true, g.fn());
  const auto out = m.replace_or_reuse(U"Anton Kessler", "P", 0);
  EXPECT_EQ(m.marker_map()[out], U"Carl Wendt");
  EXPECT_EQ(s.retired[U"Anna Berg"], U"Anton Kessler");
  EXPECT_EQ(s.retired_by[U"Anna Berg"], "collision");
  ASSERT_EQ(m.reuse_entries().size(), 1u);
  EXPECT_EQ(m.reuse_entries()[0].reminted_reason, "name_collision");
}

TEST(Mapping, NewRealValueEqualToAnotherSurrogateSupersedesIt) {
  Session s;
  s.real_to_fake[U"Anton Kessler"] = U"Lena Hoffmann";
  s.fake_to_real[U"Lena Hoffmann"] = U"Anton Kessler";
  s.real_categories[U"Anton Kessler"] = "P";
  Scripted g;
  g.answers[std::u32string(U"Anton Kessler") + U'\0' + U"restale"] = U"Carl Wendt";
  g.answers[U"LENA HOFFMANN"] = U"Maria Stein";
  Mapping m(s, U"LENA HOFFMANN", true, true, g.fn());
  const auto out = m.replace_or_reuse(U"LENA HOFFMANN", "P", 0);
  EXPECT_EQ(s.real_to_fake[U"Anton Kessler"], U"Carl Wendt");
  ASSERT_EQ(s.history_rewrites.size(), 1u);
  EXPECT_EQ(s.history_rewrites[0], std::make_pair(std::u32string(U"Lena Hoffmann"), std::u32string(U"Carl Wendt")));
  EXPECT_EQ(m.marker_map()[out], U"Maria Stein");
  EXPECT_FALSE(s.fake_to_real.count(U"Lena Hoffmann"));
}

// The surrogate a new value would be taken for: by its whole fold, by its
// name core under titles, white space of any kind and a genitive "s", and
// a lone first name by the first name of a person's surrogate.
TEST(Mapping, FoldedMatchKeyFindsTheSurrogateAValueWouldBeTakenFor) {
  Session s;
  for (const auto& [fake, real] : {std::pair<std::u32string, std::u32string>{U"Lena Hoffmann", U"Anton Kessler"},
                                   {U"Dr. Carl Wendt", U"Paul Roth"},
                                   {U"Maria Stein", U"Eva Brandt"},
                                   {U"Vogt", U"Kurz"},
                                   {U"Hauptstraße 5", U"Ringweg 2"}}) {
    s.fake_to_real[fake] = real;
    s.real_categories[real] = real == U"Ringweg 2" ? "ORT_STREET" : "P";
  }
  Scripted g;
  Mapping m(s, U"x", true, true, g.fn());
  const struct {
    std::u32string value;
    std::string category;
    std::optional<std::u32string> key;
  } cases[] = {
      {U"LENA HOFFMANN", "P", U"Lena Hoffmann"},
      {U"Frau Lena Hoffmann", "P", U"Lena Hoffmann"},
      {U"Lena Hoffmanns", "P", U"Lena Hoffmann"},
      {U"Frau\u00a0Dr.\tCarl  Wendt", "P", U"Dr. Carl Wendt"},
      {U"Vogts", "P", U"Vogt"},
      {U"Herrn Vogts", "P", U"Vogt"},
      {U"Maria", "P", U"Maria Stein"},
      {U"Maria", "ORG", std::nullopt},
      {U"HAUPTSTRASSE 5", "ORT_STREET", U"Hauptstraße 5"},
      {U"Lena Wendt", "P", std::nullopt},
      {U"Jonas Vogel", "P", std::nullopt},
      {U"Hoffmannstraße 5", "ORT_STREET", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(m._folded_match_key(s.fake_to_real, c.value, c.category), c.key) << kestravane::core::to_utf8(c.value);
}

TEST(Mapping, RetiredMappingIsTakenBack) {
  Session s;
  s.retired[U"Bruno Falk"] = U"Anton Kessler";
  s.retired_by[U"Bruno Falk"] = "correction";
  s.real_categories[U"Anton Kessler"] = "P";
  Scripted g;
  Mapping m(s, U"Anton Kessler", true, true, g.fn());
  const auto out = m.replace_or_reuse(U"Anton Kessler", "P", 0);
  EXPECT_EQ(out, U"__KQ_REUSE_1__");
  EXPECT_EQ(s.statistics["P"], 1);
  EXPECT_TRUE(s.retired.empty());
  EXPECT_EQ(m.reuse_entries().size(), 1u);
  // Under another category it stays retired.
  Session t;
  t.retired[U"Bruno Falk"] = U"Anton Kessler";
  t.real_categories[U"Anton Kessler"] = "P";
  g.fallback = U"12345";
  Mapping m2(t, U"Anton Kessler", true, true, g.fn());
  m2.replace_or_reuse(U"Anton Kessler", "KUNDNR", 0);
  EXPECT_EQ(t.retired.size(), 1u);
}

TEST(Mapping, ReviewFlagsAndContextBoost) {
  struct Case {
    std::u32string input;
    bool fixed;
    bool flagged;
  } cases[] = {
      {U"Geschrieben von Kessler heute.", false, true},
      {U"Herr Kessler schrieb heute.", false, false},
      {U"Geschrieben von Kessler heute.", true, false},
  };
  for (const auto& c : cases) {
    Session s;
    Scripted g;
    g.fallback = U"Bruno Falk";
    Mapping m(s, c.input, true, true, g.fn());
    ReplaceOptions o;
    o.confidence = 0.6;
    o.position = static_cast<std::int64_t>(c.input.find(U"Kessler"));
    if (c.fixed) o.fixed_fake = U"Fixed Fake";
    m.replace_or_reuse(U"Kessler", "P", o);
    ASSERT_EQ(m.changes().size(), 1u);
    EXPECT_EQ(m.changes()[0].flagged, c.flagged) << kestravane::core::to_utf8(c.input);
    EXPECT_EQ(s.dpo_flags.size(), c.flagged ? 1u : 0u);
    if (c.flagged) {
      EXPECT_EQ(s.dpo_flags[0]["fake"], "Bruno Falk");
    }
    if (c.fixed) {
      EXPECT_EQ(g.calls, 0);
    }
  }
}

TEST(Mapping, FiftyBadRetriesEndInAToken) {
  Session s;
  s.counters["P"] = 2;
  Scripted g;
  g.fallback = U"Anton Kessler";  // always the real value: always bad
  Mapping m(s, U"Anton Kessler", true, true, g.fn());
  const auto out = m.replace_or_reuse(U"Anton Kessler", "P", 0);
  EXPECT_EQ(m.marker_map()[out], U"PERSON_003");
  EXPECT_EQ(g.calls, 1 + MAX_SURROGATE_RETRIES);
  EXPECT_EQ(s.counters["P"], 3);
}

// The Turkish restore leaves a lone everyday-word surname (Yıldız "star",
// Kaya "rock") standing where no title or honorific vouches for it, so a
// Turkish case never gets one as the surrogate of a person value; a name of
// two words, and any other case, may.
TEST(Mapping, TurkishCaseDrawsAgainForALoneEverydaySurname) {
  struct Case {
    std::string country;
    std::u32string value, first, expected;
  } cases[] = {
      {"TR", U"Schneider", U"Yıldız", U"Budak"},
      {"TR", U"Frau Wagner", U"Frau Kaya", U"Budak"},
      {"TR", U"Wagner Hanım", U"Demir Hanım", U"Budak"},
      {"TR", U"Markus Schneider", U"Ayşe Yıldız", U"Ayşe Yıldız"},
      {"TR", U"Schneider", U"Budakoğlu", U"Budakoğlu"},
      {"DE", U"Schneider", U"Yıldız", U"Yıldız"},
  };
  for (const auto& c : cases) {
    Session s;
    s.country = c.country;
    Scripted g;
    g.answers[c.value] = c.first;
    g.fallback = U"Budak";
    Mapping m(s, c.value, true, true, g.fn());
    const auto out = m.replace_or_reuse(c.value, "P", 0);
    EXPECT_EQ(kestravane::core::to_utf8(m.marker_map()[out]), kestravane::core::to_utf8(c.expected))
        << c.country << " " << kestravane::core::to_utf8(c.value);
  }
}

// A person surrogate that repeats a word ("Vincent Vincent", drawn where a
// country's lists hold a word as a given name and as a surname) gives the
// answer restore one word for both: it is drawn again. A repeated word of
// the real name itself is no reason.
TEST(Mapping, PersonSurrogateRepeatingAWordIsDrawnAgain) {
  struct Case {
    std::u32string value, first, expected;
  } cases[] = {
      {U"M. Roger Lacombe", U"M. Vincent Vincent", U"M. Laurent Durand"},
      {U"Roger Lacombe", U"BERNARD Bernard", U"M. Laurent Durand"},
      {U"Roger Roger", U"Paul Martin", U"Paul Martin"},
      {U"Mme Anne Lacombe", U"Mme Marie-Claire Claire", U"Mme Marie-Claire Claire"},
  };
  for (const auto& c : cases) {
    Session s;
    s.country = "FR";
    Scripted g;
    g.answers[c.value] = c.first;
    g.fallback = U"M. Laurent Durand";
    Mapping m(s, c.value, true, true, g.fn());
    const auto out = m.replace_or_reuse(c.value, "P", 0);
    EXPECT_EQ(kestravane::core::to_utf8(m.marker_map()[out]), kestravane::core::to_utf8(c.expected))
        << kestravane::core::to_utf8(c.value);
  }
}

// A person surrogate that differs from the surrogate of another real value
// only in letter case, or that is one word of another person's surrogate
// (or holds one that is), cannot be told from it by the answer restore,
// which folds case and gives surnames back alone: it is drawn again.
TEST(Mapping, SurrogateOfAnotherRealInOtherLetterCaseIsDrawnAgain) {
  struct Case {
    std::string country;
    std::u32string value, first, expected;
  } cases[] = {
      {"TR", U"Park", U"Akıncı", U"Budak"},
      {"TR", U"PARK", U"AKINCI", U"Budak"},
      {"TR", U"MÜLLER", U"KILIÇOĞLU", U"Budak"},
      {"DE", U"Schmidt", U"Berg", U"Budak"},
      {"DE", U"Schmidt", U"Bergmann", U"Bergmann"},
      // One word of another person's surrogate, or the other way round.
      {"TR", U"Sanatlar", U"Kocabıyık", U"Budak"},
      {"TR", U"Deniz Aksoy", U"Burak Kılıçoğlu", U"Budak"},
      {"DE", U"Schmidt", U"Falk", U"Budak"},
      // The same person's surname.
      {"TR", U"Güzel", U"Kocabıyık", U"Kocabıyık"},
      // Two full names of two persons sharing a word, in the same place or
      // as given name in one and surname in the other, are drawn again; a
      // full name sharing no word stays.
      {"DE", U"Anna Lenz", U"Eva Falk", U"Budak"},
      {"ES", U"Covadonga Rubiera", U"José Rodríguez", U"Budak"},
      {"FR", U"Guillaume Roche", U"Laurent Durand", U"Budak"},
      {"DE", U"Anna Lenz", U"Eva Storm", U"Eva Storm"},
  };
  for (const auto& c : cases) {
    Session s;
    s.country = c.country;
    s.fake_to_real[U"AKINCI"] = U"MALİK";
    s.real_to_fake[U"MALİK"] = U"AKINCI";
    s.fake_to_real[U"Burak Kocabıyık"] = U"Sinan Güzel";
    s.real_to_fake[U"Sinan Güzel"] = U"Burak Kocabıyık";
    s.fake_to_real[U"Bruno Falk"] = U"Anton Kessler";
    s.real_to_fake[U"Anton Kessler"] = U"Bruno Falk";
    s.fake_to_real[U"Kılıçoğlu"] = U"Brandt";
    s.real_to_fake[U"Brandt"] = U"Kılıçoğlu";
    s.fake_to_real[U"BERG"] = U"KESSLER";
    s.real_to_fake[U"KESSLER"] = U"BERG";
    s.fake_to_real[U"Antonio García Rodríguez"] = U"Ceferino Llaneza Prieto";
    s.real_to_fake[U"Ceferino Llaneza Prieto"] = U"Antonio García Rodríguez";
    s.fake_to_real[U"Olivier Laurent"] = U"Sylvie Garnier";
    s.real_to_fake[U"Sylvie Garnier"] = U"Olivier Laurent";
    Scripted g;
    g.answers[c.value] = c.first;
    g.fallback = U"Budak";
    Mapping m(s, c.value, true, true, g.fn());
    const auto out = m.replace_or_reuse(c.value, "P", 0);
    EXPECT_EQ(kestravane::core::to_utf8(m.marker_map()[out]), kestravane::core::to_utf8(c.expected))
        << c.country << " " << kestravane::core::to_utf8(c.value);
  }
}

// Where every strict draw of a full name shares a word with another
// person's full-name surrogate (a case with more persons than the name
// lists hold apart, or a case that holds many persons), a later draw may
// share it: the person still gets a name, not a token. A lone surname never
// shares a word with a full name.
TEST(Mapping, FullNamesShareAWordOnlyAfterTheStrictDraws) {
  struct Case {
    std::u32string value, every_draw, expected;
  } cases[] = {
      {U"Anna Lenz", U"Eva Falk", U"Eva Falk"},
      {U"Lenz", U"Falk", U"PERSON_001"},
  };
  for (const auto& c : cases) {
    Session s;
    s.country = "DE";
    s.fake_to_real[U"Bruno Falk"] = U"Anton Kessler";
    s.real_to_fake[U"Anton Kessler"] = U"Bruno Falk";
    Scripted g;
    g.fallback = c.every_draw;
    Mapping m(s, c.value, true, true, g.fn());
    const auto out = m.replace_or_reuse(c.value, "P", 0);
    EXPECT_EQ(kestravane::core::to_utf8(m.marker_map()[out]), kestravane::core::to_utf8(c.expected))
        << kestravane::core::to_utf8(c.value);
    EXPECT_GT(g.calls, STRICT_PERSON_RETRIES);
  }
  // A case that holds many persons already takes the first full name that
  // shares a word, without the strict draws.
  Session big;
  big.country = "DE";
  big.counters["P"] = 64;
  big.fake_to_real[U"Bruno Falk"] = U"Anton Kessler";
  big.real_to_fake[U"Anton Kessler"] = U"Bruno Falk";
  Scripted g;
  g.fallback = U"Eva Falk";
  Mapping m(big, U"Anna Lenz", true, true, g.fn());
  EXPECT_EQ(m.marker_map()[m.replace_or_reuse(U"Anna Lenz", "P", 0)], U"Eva Falk");
  EXPECT_EQ(g.calls, 1);
}

TEST(Mapping, TokenAndNoiseModes) {
  Session s;
  s.mode = "token";
  Scripted g;
  Mapping m(s, U"x", true, true, g.fn());
  EXPECT_EQ(m.marker_map()[m.replace_or_reuse(U"Anton Kessler", "P", 0)], U"PERSON_001");
  EXPECT_EQ(m.marker_map()[m.replace_or_reuse(U"Berta Kessler", "P", 0)], U"PERSON_002");
  EXPECT_EQ(m.marker_map()[m.replace_or_reuse(U"DE89370400440532013000", "IBAN", 0)], U"IBAN_001");
  Session n;
  n.mode = "noise";
  Mapping mn(n, U"x", true, true, g.fn());
  EXPECT_EQ(mn.marker_map()[mn.replace_or_reuse(U"Berlin", "ORT", 0)], U"LOCATION_001");
  EXPECT_EQ(mn.marker_map()[mn.replace_or_reuse(U"Anton Kessler", "P", 0)], U"PERSON_001");
  EXPECT_EQ(g.calls, 0);
}

// The call asks again for the surrogates of person-bound values at its
// end; what the mapping drew before stands in only while the persona
// bindings are as they were, and never for another position or with a
// generator of the caller's own.
TEST(Mapping, PersonaBoundSurrogateIsReusedOnlyWhileTheBindingsStand) {
  const std::u32string text = U"Anna Berg, Tel. 030 1234567";
  const std::u32string phone = U"030 1234567";
  const std::int64_t at = 16;
  Session s;
  s.mode = "fake";
  s.country = "DE";
  Mapping m(s, text);
  const auto marker = m.replace_or_reuse(phone, "TEL", at);
  const auto drawn = m.generated_before("TEL", phone, at);
  ASSERT_TRUE(drawn.has_value());
  EXPECT_EQ(*drawn, m.marker_map()[marker]);
  GenContext ctx;
  ctx.full_text = text;
  ctx.position = at;
  EXPECT_EQ(*drawn, generate("TEL", phone, &s, &ctx));
  EXPECT_FALSE(m.generated_before("TEL", phone, at + 1).has_value());
  EXPECT_FALSE(m.generated_before("MAIL", phone, at).has_value());

  // A person bound after the draw may own the number now.
  s.persona_map[U"Anna Berg"] = s.persona_counter;
  s.persona_counter += 1;
  EXPECT_FALSE(m.generated_before("TEL", phone, at).has_value());
  const auto bound = generate("TEL", phone, &s, &ctx);
  EXPECT_NE(bound, *drawn);

  Scripted g;
  Mapping own(s, text, true, true, g.fn());
  own.replace_or_reuse(U"040 7654321", "TEL", at);
  EXPECT_FALSE(own.generated_before("TEL", U"040 7654321", at).has_value());
}

// A surrogate the leak tripwire would find in the output is never handed
// out: the tripwire finds a confirmed name part also with a genitive "s"
// and folds dotted and dotless i alike, so "Peters" and "IŞIK" are taken.
TEST(Mapping, NoSurrogateTripsTheTripwire) {
  Session s;
  s.country = "DE";
  s.real_to_fake[U"Peter Brandl"] = U"Bruno Falk";
  s.fake_to_real[U"Bruno Falk"] = U"Peter Brandl";
  s.real_categories[U"Peter Brandl"] = "P";
  s.confirm_name_part(U"Peter");
  s.confirm_name_part(U"Brandl");
  s.confirm_name_part(U"Işık");
  Scripted g;
  Mapping m(s, U"x", true, true, g.fn());
  struct Case {
    std::u32string candidate;
    std::string category;
    bool want;
  } cases[] = {
      {U"Jonas Peters", "P", true},       {U"Peters Bau GmbH", "FIRMA", true}, {U"IŞIK Demir", "P", true},
      {U"Jonas Peterson", "P", false},    {U"Brandls Hof", "ORT", true},      {U"Jonas Brandt", "P", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(m._collides_with_known_real(c.candidate, c.category, U"Maria Lehmann"), c.want)
        << kestravane::core::to_utf8(c.candidate);

  g.answers[U"Maria Lehmann"] = U"Jonas Peters";
  const auto marker = m.replace_or_reuse(U"Maria Lehmann", "P", 0);
  const std::u32string fake = m.marker_map()[marker];
  EXPECT_EQ(fake, U"Otto Normal");
  EXPECT_NO_THROW(assert_safe(fake, &s));
}

// A real value the tripwire folds otherwise than case folding does (a
// dotless i, white space to collapse or trim, a combining accent) is met
// by its rule in a candidate that holds no case folding of it; the
// candidate collides all the same, also in a case whose other values all
// fold plainly.
TEST(Mapping, CollisionTestFindsValuesByTheTripwiresFold) {
  const struct {
    std::u32string real;
    std::u32string candidate;
    bool want;
  } cases[] = {
      {U"Işık", U"IŞIK Demir", true},          {U"Işık", U"Isak Demir", false},
      {U"Thomas  Kessler", U"Thomas Kessler", true}, {U"Anna Berg", U"Jonas Anna Berg", true},
      {U"Kessler ", U"Kessler Bau", true},     {U"Kessler ", U"Kesler Bau", false},
      {U"Café", U"Café Bruno", true}, {U"Peter", U"Jonas Peterson", true},
      {U"Peter", U"Jonas Petra", false},
  };
  for (const auto& c : cases) {
    for (const bool with_plain : {false, true}) {
      Session s;
      s.country = "DE";
      if (with_plain) s.real_to_fake[U"Anton Vogel"] = U"Bruno Falk";
      s.real_to_fake[c.real] = U"Jan Berg";
      Scripted g;
      Mapping m(s, U"x", true, true, g.fn());
      EXPECT_EQ(m._collides_with_known_real(c.candidate, "FIRMA", U"Someone Else"), c.want)
          << kestravane::core::to_utf8(c.real) << " / " << kestravane::core::to_utf8(c.candidate);
      // Never laxer than the tripwire; stricter about a value inside a
      // longer word ("Peter" in "Peterson"), which the tripwire passes.
      if (!find_leaks(c.candidate, &s).empty()) {
        EXPECT_TRUE(m._collides_with_known_real(c.candidate, "FIRMA", U"Someone Else"))
            << kestravane::core::to_utf8(c.real) << " / " << kestravane::core::to_utf8(c.candidate);
      }
    }
  }
}

TEST(Mapping, CollisionTest) {
  Session s;
  s.real_to_fake[U"Anton Kessler"] = U"Bruno Falk";
  Scripted g;
  Mapping m(s, U"Ein Brief an Weber_x und Schulz.", true, true, g.fn());
  struct Case {
    std::u32string candidate;
    std::string category;
    bool want;
  } cases[] = {
      {U"", "P", false},          {U"anton kessler", "P", true}, {U"Kessler", "KUNDNR", true},
      {U"Schulz", "KUNDNR", true}, {U"Weber", "KUNDNR", false},  {U"Otto Schulz", "P", true},
      {U"Otto Kessler", "P", true}, {U"Otto von Mai", "P", false}, {U"Dr. Otto Lang", "P", false},
      // Words of the input, alone or several in a row, and only as whole words.
      {U"Brief an", "KUNDNR", true}, {U"Brief a", "KUNDNR", false}, {U"an Weber", "KUNDNR", false},
      {U"und Schulz", "KUNDNR", true}, {U"Schulz.", "KUNDNR", true}, {U"Ein", "KUNDNR", true},
      {U"Briefe", "KUNDNR", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m._collides_with_known_real(c.candidate, c.category, U"Someone Else"), c.want)
        << kestravane::core::to_utf8(c.candidate);
  }
}

// A surrogate mail address holds no word of a person of the case, in any
// letter case: "frank.mayer@..." while the notary is "Dr. Hubertus Frank".
TEST(Mapping, MailSurrogateHoldsNoPersonsWord) {
  Session s;
  s.real_to_fake[U"Dr. Hubertus Frank"] = U"Dr. Otto Lang";
  s.real_categories[U"Dr. Hubertus Frank"] = "P";
  s.real_to_fake[U"Kölner Bank eG"] = U"Falkenstein GmbH";
  s.real_categories[U"Kölner Bank eG"] = "FIRMA";
  Scripted g;
  Mapping m(s, U"Post an die Bank.", true, true, g.fn());
  struct Case {
    std::u32string candidate;
    std::string category;
    bool want;
  } cases[] = {
      {U"frank.mayer@mailwerk-beispiel.de", "MAIL", true},
      {U"h.frank@kanzlei-beispiel.de", "MAIL", true},
      {U"hubertus_lang@beispiel.de", "MAIL", true},
      {U"frankfurt@beispiel.de", "MAIL", false},
      {U"stefan.weber@mailwerk-beispiel.de", "MAIL", false},
      // a firm's words are no person's; the check is the mail's alone
      {U"bank.info@beispiel.de", "MAIL", false},
      {U"Frank Mayer", "KUNDNR", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(m._collides_with_known_real(c.candidate, c.category, U"someone@else.example"), c.want)
        << kestravane::core::to_utf8(c.candidate);
}

// The input's words are compared under the full case folding, also after
// characters that fold to several (ß, ﬁ) or lie beyond the Latin letters
// (typographic quotes and dashes, Ǆ).
TEST(Mapping, CollisionTestFoldsTheWholeInput) {
  Session s;
  Scripted g;
  Mapping m(s, U"„Grüße“ – aus der Hauptstraße, wo Ǆemal ﬁndet: Weber", true, true, g.fn());
  const struct {
    std::u32string candidate;
    bool want;
  } cases[] = {
      {U"GRÜSSE", true},  {U"Hauptstrasse", true}, {U"ǅemal", true}, {U"FINDET", true},
      {U"Weber", true},   {U"Webe", false},        {U"Haupt", false}, {U"Grüß", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(m._collides_with_known_real(c.candidate, "KUNDNR", U"Someone Else"), c.want)
        << kestravane::core::to_utf8(c.candidate);
}

// A value found after another value's surrogate was minted may stand inside
// that surrogate: a time inside a surrogate date, an account number inside
// a surrogate phone number, a customer number inside a surrogate house
// number. At the end of the call such a surrogate is drawn again, so the
// output passes the tripwire; a surrogate that holds no real value keeps
// its place.
TEST(Mapping, SurrogateHoldingAValueFoundLaterIsDrawnAgain) {
  const struct {
    std::u32string first, first_fake;
    std::string first_category;
    std::u32string later, later_fake;
    std::string later_category;
    bool redrawn;
  } cases[] = {
      {U"11.01.2025", U"30.10.2025", "DAT", U"10.20", U"09.45", "UHR", true},
      {U"030 1234567", U"040 5551234", "TEL", U"5551234", U"7730019", "KONTO", true},
      {U"11.01.2025", U"30.10.2025", "DAT", U"11.20", U"09.45", "UHR", false},
      {U"Ringstraße 4", U"Lindenweg 1207", "ORT_STREET", U"1207", U"5518", "KUNDENNR", true},
      {U"030 1234567", U"040 5551234", "TEL", U"555123", U"773001", "KONTO", true},
      {U"030 1234567", U"040 5551234", "TEL", U"5551239", U"7730019", "KONTO", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kestravane::core::to_utf8(c.first + U" / " + c.later));
    Session s;
    s.country = "DE";
    Scripted g;
    g.answers[c.first] = c.first_fake;
    g.answers[c.later] = c.later_fake;
    g.fallback = U"Wert Ohne Treffer";
    Mapping m(s, c.first + U" und " + c.later, true, true, g.fn());
    const auto marker = m.replace_or_reuse(c.first, c.first_category, 0);
    ASSERT_EQ(m.marker_map()[marker], c.first_fake);
    m.replace_or_reuse(c.later, c.later_category, static_cast<std::int64_t>(c.first.size() + 5));
    m.remint_surrogates_holding_reals();
    const std::u32string fake = m.marker_map()[marker];
    EXPECT_EQ(fake != c.first_fake, c.redrawn) << kestravane::core::to_utf8(fake);
    EXPECT_TRUE(find_leaks(fake, &s).empty()) << kestravane::core::to_utf8(fake);
    EXPECT_EQ(s.fake_to_real[fake], c.first);
    EXPECT_EQ(s.fake_to_real.count(c.first_fake), c.redrawn ? 0u : 1u);
    ASSERT_FALSE(m.changes().empty());
    EXPECT_EQ(m.changes().front().fake, fake);
  }
}

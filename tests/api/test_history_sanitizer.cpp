// The history sanitiser with a scripted anonymisation double that, like the
// engine, takes the case's own surrogates for new personal data.
#include <gtest/gtest.h>

#include "kestravane/api/history_sanitizer.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/unicode.h"

namespace kestravane::api {
namespace {

using session::Session;

// One scripted finding. The mint is used only while the session has no surrogate for the value.
struct Detection {
  std::u32string value;
  std::string category;
  std::u32string mint;  // surrogate for a value the session does not know
};

// Finds the listed values in order of the list; reuses known surrogates,
// mints the scripted one otherwise (persons also take the next persona).
Pseudonymizer detecting(std::vector<Detection> table) {
  Pseudonymizer p;
  p.anonymize = [table](const std::u32string& text, Session& s, const AnonymizeOptions&) {
    session::AnonymizeResult r;
    r.text = text;
    // Each replacement changes the text that later entries search, so the order of the table
    // affects what is found.
    for (const auto& d : table) {
      if (r.text.find(d.value) == std::u32string::npos) continue;
      const bool reused = s.real_to_fake.count(d.value) > 0;
      const std::u32string fake = reused ? s.real_to_fake[d.value] : d.mint;
      if (!reused) {
        s.real_to_fake[d.value] = fake;
        s.fake_to_real[fake] = d.value;
        s.real_categories[d.value] = d.category;
        s.counters[d.category] += 1;
        // Persona numbers are used up by new persons only. A test can therefore tell from
        // persona_counter whether a wrongly detected person was taken back.
        if (d.category == "P") s.persona_map[d.value] = s.persona_counter++;
      }
      // Counted for reused values as well, unlike counters, which rises only when a surrogate is
      // minted.
      s.statistics[d.category] += 1;
      r.text = core::replace_all(r.text, d.value, fake);
      session::ChangeRecord c;
      c.real = d.value;
      c.fake = fake;
      c.category = d.category;
      c.category_key = d.category;
      c.reused = reused;
      r.changes.push_back(c);
    }
    // r.session is not filled; the changes reach the caller through s alone.
    return r;
  };
  return p;
}

// A case with one person and one date already replaced. Both maps mirror each other, and the
// persona and person counters stand at 1 to match the one person, so the tests can check them for
// exact growth.
Session case_session() {
  Session s;
  s.case_id = "akte";
  s.country = "DE";
  for (auto [real, fake, cat] : {std::tuple{U"Sabine Krüger", U"Martina Hoffmann", "P"},
                                 std::tuple{U"12.03.2024", U"07.05.2024", "DAT"}}) {
    s.real_to_fake[real] = fake;
    s.fake_to_real[fake] = real;
    s.real_categories[real] = cat;
  }
  s.persona_map[U"Sabine Krüger"] = 0;
  s.persona_counter = 1;
  s.counters["P"] = 1;
  return s;
}

// "Martina Hoffmann" comes before "Sabine Krüger" on purpose of order: the surrogate put in for
// Sabine Krüger is then not detected again within the same pass.
const std::vector<Detection> TABLE = {
    {U"Jens Vogel", "P", U"Uwe Brandt"},
    {U"Martina Hoffmann", "P", U"Petra Schulz"},  // the case's own fake, taken for a name
    {U"Sabine Krüger", "P", U"unused"},
    {U"21.05.2024", "DAT", U"03.04.2024"},
};

TEST(HistorySanitizer, StoredAnswerWithOnlyFakesGoesOutUnchanged) {
  Session s = case_session();
  const core::Json before = session::to_json(s);
  const std::u32string text = U"Sehr geehrte Frau Martina Hoffmann, anbei der Entwurf.";
  // The double takes Martina Hoffmann for a new person and would write Petra Schulz. The sanitiser
  // must undo this in the text and in the session, whose serialised form has to stay the same.
  EXPECT_EQ(sanitize_history_text(text, s, "assistant", {}, detecting(TABLE)), text);
  EXPECT_EQ(session::to_json(s), before);
}

TEST(HistorySanitizer, ModelDerivedDateIsAnEchoOnlyInAnswers) {
  Session s = case_session();
  const std::u32string text = U"Die Frist endet am 21.05.2024.";
  // The role alone decides. In an answer the unknown date is left standing and not recorded; the
  // same sentence from the user gets a surrogate. Both calls share one session, so the first must
  // leave no entry that the second would reuse.
  EXPECT_EQ(sanitize_history_text(text, s, "assistant", {}, detecting(TABLE)), text);
  EXPECT_FALSE(s.real_to_fake.count(U"21.05.2024"));
  EXPECT_EQ(sanitize_history_text(text, s, "user", {}, detecting(TABLE)), U"Die Frist endet am 03.04.2024.");
  EXPECT_EQ(s.real_to_fake.at(U"21.05.2024"), U"03.04.2024");
}

TEST(HistorySanitizer, RealValuesGetTheCasesFakes) {
  Session s = case_session();
  EXPECT_EQ(sanitize_history_text(U"Brief an Sabine Krüger", s, "user", {}, detecting(TABLE)),
            U"Brief an Martina Hoffmann");
}

TEST(HistorySanitizer, NewPersonBesideAFakeConsumesOnePersonaOnly) {
  Session s = case_session();
  // A single pass of the double would mint for both names and raise the persona counter from 1 to
  // 3. The echo must give its number back while Jens Vogel keeps his, which leaves 2.
  const std::u32string out =
      sanitize_history_text(U"Jens Vogel und Martina Hoffmann", s, "user", {}, detecting(TABLE));
  EXPECT_EQ(out, U"Uwe Brandt und Martina Hoffmann");
  EXPECT_EQ(s.real_to_fake.at(U"Jens Vogel"), U"Uwe Brandt");
  EXPECT_FALSE(s.real_to_fake.count(U"Martina Hoffmann"));
  EXPECT_FALSE(s.fake_to_real.count(U"Petra Schulz"));
  EXPECT_EQ(s.fake_to_real.at(U"Martina Hoffmann"), U"Sabine Krüger");
  EXPECT_EQ(s.persona_counter, 2);
  EXPECT_FALSE(s.persona_map.count(U"Martina Hoffmann"));
  EXPECT_EQ(s.counters.at("P"), 2);
}

TEST(HistorySanitizer, GenitiveOfAFakeSurname) {
  const Session s = case_session();
  // The word after the name decides: before the capitalised noun "Schreiben" the form is a
  // genitive of the fake surname, before the lower-case verb "schreiben" it is a name of its own.
  EXPECT_TRUE(_is_echo(U"Hoffmanns", "P", U"Laut Hoffmanns Schreiben vom Mai", "user", s));
  EXPECT_FALSE(_is_echo(U"Hoffmanns", "P", U"Laut Hoffmanns schreiben wir", "user", s));
  EXPECT_TRUE(_is_echo(U"Frau Hoffmann", "P", U"an Frau Hoffmann", "user", s));  // titled part of a fake
  EXPECT_FALSE(_is_echo(U"Hoffmann", "P", U"an Hoffmann", "user", s));           // bare, not anchored
  EXPECT_TRUE(_is_echo(U"Hoffmann", "P", U"an Martina Hoffmann", "user", s));     // inside the fake
  // Dates are compared by value, not by spelling: 07.05.1980 matches the stored fake 7.5.1980. The
  // fake 07.05.2024 of the basic case differs in the year, so the lambda adds the matching one.
  EXPECT_TRUE(_is_echo(U"07.05.1980", "GEBDAT", U"x", "user", [] {
    Session t = case_session();
    t.fake_to_real[U"7.5.1980"] = U"1.1.1970";
    return t;
  }()));
}

TEST(HistorySanitizer, HistoryRewrites) {
  Session s = case_session();
  s.history_rewrites = {{U"Anna Alt", U"Martina Hoffmann"}};
  // The old name is found despite lower case and a doubled blank, and the full stop after it
  // stays.
  EXPECT_EQ(_apply_history_rewrites(U"an anna  alt.", s), U"an Martina Hoffmann.");
  // The old fake has become a real value of the case: a person's pair is skipped.
  s.real_to_fake[U"Anna Alt"] = U"Gerda Neu";
  EXPECT_EQ(_apply_history_rewrites(U"an Anna Alt.", s), U"an Anna Alt.");
}

TEST(HistorySanitizer, FailureLeavesTheSessionUnchanged) {
  Session s = case_session();
  const core::Json before = session::to_json(s);
  Pseudonymizer p;
  p.anonymize = [](const std::u32string&, Session& t, const AnonymizeOptions&) -> session::AnonymizeResult {
    // Changes the session before throwing, so the test fails if the sanitiser hands the caller's
    // session to the pass without a copy or a way back.
    t.real_to_fake[U"x"] = U"y";
    throw core::InternalError("kaputt");
  };
  EXPECT_THROW(sanitize_history_text(U"Jens Vogel", s, "user", {}, p), core::InternalError);
  EXPECT_EQ(session::to_json(s), before);
}

TEST(HistorySanitizer, PassesRunWithoutSupersedeAndWithoutCandidateFlags) {
  Session s = case_session();
  std::vector<AnonymizeOptions> seen;
  Pseudonymizer inner = detecting(TABLE);
  Pseudonymizer p;
  // Records the options and passes the call on to the double. It captures by reference, so seen
  // and inner must live as long as p is used.
  p.anonymize = [&](const std::u32string& t, Session& x, const AnonymizeOptions& o) {
    seen.push_back(o);
    return inner.anonymize(t, x, o);
  };
  AnonymizeOptions o;
  o.mode = "token";
  sanitize_history_text(U"Jens Vogel", s, "user", o, p);
  // One text takes two passes. Superseding is off in both, candidate flags are off only in the
  // second, and the caller's mode still arrives there.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[0].supersede);
  EXPECT_TRUE(seen[0].candidate_flags);
  EXPECT_FALSE(seen[1].supersede);
  EXPECT_FALSE(seen[1].candidate_flags);
  EXPECT_EQ(seen[1].mode, "token");
}

}  // namespace
}  // namespace kestravane::api

namespace kestravane::api {
namespace {

TEST(HistorySanitizerTurkish, GluedEndingOnAFakeSurnameIsAnEchoWhenTheFullFakeStands) {
  Session s;
  s.country = "TR";
  s.real_to_fake[U"Zeynep Kaya"] = U"Ayşe Yılmaz";
  s.fake_to_real[U"Ayşe Yılmaz"] = U"Zeynep Kaya";
  // The ending is glued on without an apostrophe, so the value equals no stored fake; it counts as
  // an echo because it begins with the full fake name.
  EXPECT_TRUE(_is_echo(U"Ayşe Yılmazın", "P", U"Ayşe Yılmazın dosyası hazır.", "user", s));
  EXPECT_TRUE(_is_echo(U"Ayşe  Yılmazı", "P", U"Dün Ayşe  Yılmazı aradık.", "user", s));
  // Without the full fake name in the text, a glued word stays a new value.
  EXPECT_FALSE(_is_echo(U"Yılmazın", "P", U"Yılmazın dosyası hazır.", "user", s));
  // Sharing the first name with a fake is not enough; the surname must match too.
  EXPECT_FALSE(_is_echo(U"Ayşe Demirin", "P", U"Ayşe Demirin dosyası hazır.", "user", s));
  EXPECT_TRUE(_is_echo(U"Ayşe Yılmaz'ın", "P", U"Ayşe Yılmaz'ın dosyası", "user", s));
}

}  // namespace
}  // namespace kestravane::api

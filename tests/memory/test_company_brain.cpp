// The knowledge base with the real engine: entries are stored
// pseudonymised, searched without changing the knowledge session, and
// projected into a case with the case's own surrogates.
#include <gtest/gtest.h>

#include "kestravane/core/random.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/memory/company_brain.h"

namespace kestravane::memory {
namespace {

using core::to_u32;
using core::to_utf8;

const std::string CONTACT =
    "Ansprechpartnerin bei der Hausverwaltung ist Frau Dr. Sabine Krüger, erreichbar unter 030 1234567.";
const std::string CLAUSE = "Unsere Standard-Haftungsklausel begrenzt die Haftung auf grobe Fahrlässigkeit.";

class CompanyBrain : public ::testing::Test {
 protected:
  // Replaces the shared random source with a seeded one, so each test draws from the same
  // sequence. The previous source is kept and must be put back in TearDown, or later tests in the
  // process would inherit this one.
  void SetUp() override { previous_ = core::set_random(std::make_shared<core::SeededRandom>("company-brain")); }
  void TearDown() override { core::set_random(previous_); }
  std::shared_ptr<core::Random> previous_;
  BrainStore store;
  session::Session brain = new_brain_session();
  std::shared_ptr<const Embedder> embedder = get_brain_embedder();
};

TEST_F(CompanyBrain, AnEntryIsStoredPseudonymisedAndRestoresToItsText) {
  const BrainEntry e = add_entry(store, brain, *embedder, CONTACT, {"Kontakt"}, "Akte 7");
  EXPECT_EQ(store.dim, 256u);
  EXPECT_EQ(e.id.size(), 32u);
  EXPECT_EQ(e.id.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The id has no hyphens, so the version digit of the UUID is at index 12, the thirteenth of 32
  // hexadecimal digits.
  EXPECT_EQ(e.id[12], '4');  // a version-4 UUID
  EXPECT_EQ(e.created_at.size(), 19u);
  EXPECT_EQ(e.tags, std::vector<std::string>{"Kontakt"});
  EXPECT_EQ(e.source_case_id, "Akte 7");
  EXPECT_EQ(e.anon_text.find("Krüger"), std::string::npos);
  EXPECT_EQ(e.anon_text.find("1234567"), std::string::npos);
  // The surrogates can be reversed only with the session that created them, so store and session
  // have to be kept together.
  EXPECT_EQ(engine::deanonymize_text(e.anon_text, &brain), CONTACT);
  EXPECT_EQ(brain.case_id, "__company_brain__");
  EXPECT_EQ(brain.mode, "fake");
}

TEST_F(CompanyBrain, SearchFindsTheClosestEntryAndKeepsTheSessionAsItWas) {
  EXPECT_TRUE(search_entries(store, brain, *embedder, "Haftung", 5).empty());
  add_entry(store, brain, *embedder, CONTACT);
  add_entry(store, brain, *embedder, CLAUSE);
  // Taken after both entries are added, so later growth could come only from a search.
  const auto mappings = brain.real_to_fake.size();
  const auto hits = search_entries(store, brain, *embedder, "Wie weit geht die Haftung bei grober Fahrlässigkeit?", 1);
  ASSERT_EQ(hits.size(), 1u);
  // The clause contains nothing to replace, so its stored text equals the original and can be
  // compared directly.
  EXPECT_EQ(hits[0].anon_text, CLAUSE);
  // A new name in the query is not kept.
  search_entries(store, brain, *embedder, "Was weiß Herr Johannes Oberländer darüber?", 5);
  EXPECT_EQ(brain.real_to_fake.size(), mappings);
  EXPECT_EQ(search_entries(store, brain, *embedder, "Haftung", 5).size(), 2u);
}

TEST_F(CompanyBrain, AProjectionUsesTheCaseSurrogatesAndNeverARealValue) {
  add_entry(store, brain, *embedder, CONTACT);
  session::Session case_session;
  case_session.case_id = "Akte 9";
  const auto hits = search_entries(store, brain, *embedder, "Hausverwaltung", 5);
  // Entries arrive with the knowledge session's surrogates and leave with those of the case. The
  // real value exists only in between, so the result must contain neither the name nor anything
  // the case's tripwire recognises.
  const std::u32string projected = project_into_case(hits, brain, case_session, {});
  ASSERT_TRUE(projected.rfind(U"- ", 0) == 0) << to_utf8(projected);
  EXPECT_EQ(projected.find(U"Krüger"), std::u32string::npos);
  EXPECT_NO_THROW(engine::assert_safe(projected, &case_session));
  // Restoring with the case session alone gives back the original behind the list marker "- ",
  // which shows that the projection added the needed mappings to that session.
  EXPECT_EQ(engine::deanonymize_text(projected, &case_session), U"- " + to_u32(CONTACT));
}

TEST_F(CompanyBrain, AProjectionKeepsTheCaseSessionsMode) {
  add_entry(store, brain, *embedder, CONTACT);
  session::Session case_session;
  case_session.mode = "token";
  // The knowledge session works in "fake" mode and the case in "token" mode. The projection has to
  // follow the case, so the name appears as a PERSON_ token and not as an invented name.
  const std::u32string projected =
      project_into_case(search_entries(store, brain, *embedder, "Kontakt", 5), brain, case_session, {});
  EXPECT_EQ(case_session.mode, "token");
  EXPECT_NE(projected.find(U"PERSON_"), std::u32string::npos) << to_utf8(projected);
}

TEST(KnownReals, AKnownValueTheDetectorMissedIsReplacedAsAWholeWord) {
  session::Session s;
  // Fills both directions, as a session needs one for replacing and the other for restoring.
  auto map = [&](std::u32string real, std::u32string fake) {
    s.real_to_fake[real] = fake;
    s.fake_to_real[fake] = real;
  };
  map(U"Zaunkönig", U"Eisvogel");
  // Overlaps with the shorter name on purpose. The longer value has to win: replacing "Zaunkönig"
  // first would turn "Zaunkönig Süd" into "Eisvogel Süd" instead of "Eisvogel Nord".
  map(U"Zaunkönig Süd", U"Eisvogel Nord");
  map(U"Ulm", U"Bonn");       // three characters: too short to count
  map(U"Gleich", U"Gleich");  // a surrogate equal to its value is left alone
  struct Case {
    std::u32string in, out;
  };
  // Letters, digits and the underscore count as part of a word, so "Zaunkönige" and "Zaunkönig_2"
  // stay as they are, while a following space ends the word.
  const std::vector<Case> cases = {
      {U"Projekt Zaunkönig startet.", U"Projekt Eisvogel startet."},
      {U"Projekt Zaunkönig Süd startet.", U"Projekt Eisvogel Nord startet."},
      {U"Zaunkönige und Zaunkönig_2", U"Zaunkönige und Zaunkönig_2"},
      {U"Filiale Ulm", U"Filiale Ulm"},
      {U"", U""},
  };
  for (const auto& c : cases) EXPECT_EQ(_apply_known_reals(c.in, s), c.out) << to_utf8(c.in);
  // A session without mappings returns the text unchanged, even where another session would know
  // the value.
  EXPECT_EQ(_apply_known_reals(U"Projekt Zaunkönig", session::Session{}), U"Projekt Zaunkönig");
}

}  // namespace
}  // namespace kestravane::memory

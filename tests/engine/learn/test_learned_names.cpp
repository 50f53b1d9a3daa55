// The learned-name store: canonical words, the word rule, moves between the
// lists, the schema rewrite, the legacy file, the environment switch, the
// case overlay, learning without an accessible vault, and concurrent
// learning.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kestravane/core/clock.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/utf.h"
#include "tests/engine/learn/learn_fixture.h"

namespace kestravane::testing {
namespace {

namespace learn = engine::learn;
using core::Json;

// Returns the list by value, because the object that list_all() gives is a temporary and a
// reference into it would dangle.
Json names_of(const char* key) { return learn::list_all()[key]; }

class LearnedNames : public LearnFixture {};

// Words are stored in lower case with umlauts and ß written out: MÜLLER becomes mueller and Weiß
// becomes weiss. A lookup folds its word in the same way, so the seven spellings below all reach
// one of these two entries, while Weis remains a different word.
TEST_F(LearnedNames, StoresTheCanonicalFormAndFindsEverySpelling) {
  ASSERT_TRUE(learn::learn_name(U"Weiß"));
  ASSERT_TRUE(learn::learn_name(U"MÜLLER"));
  EXPECT_EQ(names_of("learned_names"), Json::array({"mueller", "weiss"}));
  for (std::u32string w : {U"weiß", U"WEISS", U"Weiss", U"müller", U"Mueller", U"MUELLER", U"Müller"})
    EXPECT_TRUE(lexicon::learned_name(w)) << core::to_utf8(w);
  EXPECT_FALSE(lexicon::learned_name(U"Weis"));
  // The stored record is the vault's, sorted, schema 3.
  const Json record = vault_->get_name_overrides();
  EXPECT_EQ(record["schema_version"], 3);
  EXPECT_EQ(record["learned_names"], Json::array({"mueller", "weiss"}));
}

// The four ways of learning share one rule. A word is refused if it is shorter than two characters
// after trimming, as " b " is, or if it holds a digit or an @. A refusal returns false and does
// not throw, and it must not create a record in the vault.
TEST_F(LearnedNames, RefusesWordsThatAreNoNames) {
  for (std::u32string w : {U"A", U" b ", U"", U"Meier2", U"anna@example.org", U"AB1234"}) {
    EXPECT_FALSE(learn::learn_name(w)) << core::to_utf8(w);
    EXPECT_FALSE(learn::learn_non_name(w)) << core::to_utf8(w);
    EXPECT_FALSE(learn::learn_title(w)) << core::to_utf8(w);
    EXPECT_FALSE(learn::learn_phrase_term(w)) << core::to_utf8(w);
  }
  EXPECT_TRUE(vault_->get_name_overrides().empty());
}

// A word is either a name or a non-name, so learning it for one list takes it off the other. The
// tracked calls report this move as displaced, apart from stored. Haus was in neither list, hence
// nothing is displaced.
TEST_F(LearnedNames, MovesAWordBetweenNamesAndNonNames) {
  ASSERT_TRUE(learn::learn_name(U"Wald"));
  auto moved = learn::learn_non_name_tracked(U"wald");
  EXPECT_TRUE(moved.stored);
  EXPECT_TRUE(moved.displaced);
  EXPECT_TRUE(lexicon::learned_non_name(U"Wald"));
  EXPECT_FALSE(lexicon::learned_name(U"Wald"));
  auto back = learn::learn_name_tracked(U"Wald");
  EXPECT_TRUE(back.stored);
  EXPECT_TRUE(back.displaced);
  EXPECT_FALSE(learn::learn_name_tracked(U"Haus").displaced);
}

// A phrase term is refused when the word is already a name, a non-name or a phrase term, compared
// in canonical form: "amt" meets the stored "Amt". The return value therefore tells whether this
// very call added the word, and unlearn_phrase_term reports a removal in the same way.
TEST_F(LearnedNames, PhraseTermsAreRecordedOnlyOnce) {
  ASSERT_TRUE(learn::learn_name(U"Berta"));
  ASSERT_TRUE(learn::learn_non_name(U"Amt"));
  EXPECT_FALSE(learn::learn_phrase_term(U"Berta"));
  EXPECT_FALSE(learn::learn_phrase_term(U"amt"));
  EXPECT_TRUE(learn::learn_phrase_term(U"Wald"));
  EXPECT_FALSE(learn::learn_phrase_term(U"Wald"));
  EXPECT_EQ(learn::get_learned_phrase_terms()->count(U"wald"), 1u);
  // Phrase terms are not listed and steer nothing.
  EXPECT_FALSE(names_of("learned_non_names").contains("wald"));
  EXPECT_TRUE(learn::unlearn_phrase_term(U"Wald"));
  EXPECT_FALSE(learn::unlearn_phrase_term(U"Wald"));
}

// Both calls return whether they removed something, so a second attempt on the same word gives
// false. The spelling does not matter: "MAG." removes what was learned as "Mag.".
TEST_F(LearnedNames, UnlearnRemovesFromEveryList) {
  ASSERT_TRUE(learn::learn_title(U"Mag."));
  ASSERT_TRUE(learn::learn_non_name(U"Auskunft"));
  EXPECT_TRUE(lexicon::learned_title(U"mag."));
  EXPECT_TRUE(learn::unlearn(U"MAG."));
  EXPECT_FALSE(lexicon::learned_title(U"Mag."));
  EXPECT_FALSE(learn::unlearn(U"Mag."));
  EXPECT_FALSE(learn::unlearn_non_name(U"Mag."));
  EXPECT_TRUE(learn::unlearn_non_name(U"auskunft"));
}

// The record has no schema_version and is therefore treated as an old one. Of its four non-names,
// gmbh and huber go into quarantine, where they have no effect, auskunft stays, and anna is
// dropped because the same word is among the names.
TEST_F(LearnedNames, AnOldRecordQuarantinesItsRiskyNonNamesAndIsRewritten) {
  vault_->save_name_overrides(Json{{"learned_names", Json::array({"Anna"})},
                                   {"learned_non_names", Json::array({"gmbh", "huber", "auskunft", "anna"})}});
  // The test wrote to the vault directly and past the store, so the store has to be told to read
  // again.
  learn::reload();
  EXPECT_TRUE(lexicon::learned_non_name(U"Auskunft"));
  EXPECT_FALSE(lexicon::learned_non_name(U"Huber"));
  EXPECT_FALSE(lexicon::learned_non_name(U"anna"));  // a name is no non-name
  const Json all = learn::list_all();
  EXPECT_EQ(all["quarantined_non_names"], Json::array({"gmbh", "huber"}));
  EXPECT_EQ(all["learned_non_names"], Json::array({"auskunft"}));
  // Nothing was learned in between: reading alone brought the record up to schema 3 and added the
  // newer lists.
  const Json record = vault_->get_name_overrides();
  EXPECT_EQ(record["schema_version"], 3);
  EXPECT_EQ(record["quarantined_non_names"], Json::array({"gmbh", "huber"}));
  EXPECT_EQ(record["learned_phrase_terms"], Json::array());
}

// One field of the wrong type makes the whole record read as empty. Reading must not write that
// emptiness back, so the record is compared unchanged first; only the next successful learning
// replaces it.
TEST_F(LearnedNames, AnUnreadableRecordReadsAsEmptyAndStaysUntilTheNextLearning) {
  const Json broken = {{"schema_version", 3}, {"learned_names", "kein Array"}};
  vault_->save_name_overrides(broken);
  learn::reload();
  EXPECT_TRUE(learn::get_learned_names()->empty());
  EXPECT_EQ(vault_->get_name_overrides(), broken);
  ASSERT_TRUE(learn::learn_name(U"Anna"));
  EXPECT_EQ(vault_->get_name_overrides()["learned_names"], Json::array({"anna"}));
}

// With no record in the vault, the first read imports the file, brings its words into canonical
// form and deletes it.
TEST_F(LearnedNames, TheLegacyFileMovesIntoTheVaultOnce) {
  write_file("name_overrides.toml", "learned_names = [\"Zwiebelmann\"]\nlearned_non_names = [\"Auskunft\"]\n");
  learn::reload();
  EXPECT_TRUE(lexicon::learned_name(U"zwiebelmann"));
  EXPECT_FALSE(fs::exists(dir_ / "name_overrides.toml"));
  EXPECT_EQ(vault_->get_name_overrides()["learned_names"], Json::array({"zwiebelmann"}));
}

// The file holds invalid TOML on purpose. It is deleted all the same, which shows that nobody
// tries to parse it once the vault has a record.
TEST_F(LearnedNames, AVaultRecordWinsAndTheLegacyFileIsDeletedUnread) {
  ASSERT_TRUE(learn::learn_name(U"Anna"));
  write_file("name_overrides.toml", "this is [not toml");
  learn::reload();
  EXPECT_EQ(names_of("learned_names"), Json::array({"anna"}));
  EXPECT_FALSE(fs::exists(dir_ / "name_overrides.toml"));
}

// This is the same broken file, but without a record in the vault. It may then hold the only copy
// of the words, so a failed import must not delete it.
TEST_F(LearnedNames, ABrokenLegacyFileStaysForALaterAttempt) {
  write_file("name_overrides.toml", "this is [not toml");
  learn::reload();
  EXPECT_TRUE(learn::get_learned_names()->empty());
  EXPECT_TRUE(fs::exists(dir_ / "name_overrides.toml"));
}

// The switch empties both the lookups and the listing, but the stored words stay in the vault and
// return when it is turned off.
TEST_F(LearnedNames, TheSwitchHidesTheStoreButNotTheCaseOverlay) {
  ASSERT_TRUE(learn::learn_name(U"Anna"));
  ASSERT_TRUE(learn::learn_title(U"Mag."));
  set_env("KESTRAVANE_NO_OVERRIDES", "1");
  EXPECT_FALSE(lexicon::learned_name(U"Anna"));
  EXPECT_FALSE(lexicon::learned_title(U"Mag."));
  {
    // The set holds berta alone: the overlay still counts, while the stored anna is hidden.
    auto overlay = learn::push_case_overlay({U"Berta"}, {});
    EXPECT_EQ(*learn::get_learned_names(), lexicon::WordSet({U"berta"}));
  }
  const Json all = learn::list_all();
  for (const char* key : {"learned_names", "learned_non_names", "learned_titles", "quarantined_non_names"})
    EXPECT_EQ(all[key], Json::array()) << key;
  // Learning still reads and writes the store.
  EXPECT_TRUE(learn::learn_name(U"Clara"));
  EXPECT_EQ(vault_->get_name_overrides()["learned_names"], Json::array({"anna", "clara"}));
  // The value "0" means off, so it is not enough for the variable to exist.
  set_env("KESTRAVANE_NO_OVERRIDES", "0");
  EXPECT_TRUE(lexicon::learned_name(U"Anna"));
}

// The first argument of the overlay lists names, the second non-names. They win over the stored
// lists in both directions: Wald is stored as a non-name and Anna as a name, and inside the scope
// both are reversed. The blank entry is ignored.
TEST_F(LearnedNames, TheCaseOverlayHoldsForItsScopeAndThreadOnly) {
  ASSERT_TRUE(learn::learn_non_name(U"Wald"));
  ASSERT_TRUE(learn::learn_name(U"Anna"));
  {
    // The returned object has to be kept in a variable, because the overlay ends when it is
    // destroyed.
    auto overlay = learn::push_case_overlay({U"wald", U" "}, {U"Anna"});
    EXPECT_TRUE(lexicon::learned_name(U"Wald"));
    EXPECT_FALSE(lexicon::learned_non_name(U"Wald"));
    EXPECT_FALSE(lexicon::learned_name(U"Anna"));
    EXPECT_TRUE(lexicon::learned_non_name(U"Anna"));
    bool other_thread_sees_it = true;
    // Joining before the check means that the flag is not read while the other thread writes it.
    // It starts as true, so the check passes only if that thread really looked the word up and did
    // not find it.
    std::thread([&] { other_thread_sees_it = lexicon::learned_name(U"Wald"); }).join();
    EXPECT_FALSE(other_thread_sees_it);
    {
      // An inner overlay replaces the outer one and does not add to it. With two empty lists Wald
      // falls back to its stored role, and the outer overlay holds again when the inner one ends.
      auto inner = learn::push_case_overlay({}, {});
      EXPECT_FALSE(lexicon::learned_name(U"Wald"));
    }
    EXPECT_TRUE(lexicon::learned_name(U"Wald"));
    // The stored lists are listed without the overlay.
    EXPECT_EQ(names_of("learned_names"), Json::array({"anna"}));
  }
  EXPECT_FALSE(lexicon::learned_name(U"Wald"));
  EXPECT_TRUE(lexicon::learned_non_name(U"Wald"));
}

// Every learning replaces the stored snapshot; a replaced snapshot's memory
// is often reused at once for the next one. The overlay's combined sets must
// follow each new snapshot, wherever it lies.
TEST_F(LearnedNames, TheCaseOverlayFollowsEveryNewStoredSnapshot) {
  auto overlay = learn::push_case_overlay({U"Berta"}, {});
  const std::vector<std::u32string> words = {U"Anna", U"Clara", U"Dora", U"Emma", U"Frida", U"Greta"};
  // Two learnings between reads: the second snapshot may lie where the
  // one read last did.
  for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
    // This read makes sure that the combination of overlay and current snapshot has been built.
    // Without it there would be nothing outdated that the reads after the two learnings could
    // wrongly reuse.
    EXPECT_TRUE(lexicon::learned_name(U"Berta"));
    ASSERT_TRUE(learn::learn_name(words[i]));
    ASSERT_TRUE(learn::learn_name(words[i + 1]));
    EXPECT_TRUE(lexicon::learned_name(words[i])) << core::to_utf8(words[i]);
    EXPECT_TRUE(lexicon::learned_name(words[i + 1])) << core::to_utf8(words[i + 1]);
  }
}

// Resetting an empty store writes nothing, so the vault still has no record. After a real reset
// the record exists with empty lists, and the counts tell how many words each list had lost.
TEST_F(LearnedNames, ResetCountsAndWritesOnlyWhatWasThere) {
  EXPECT_EQ(learn::reset().names, 0u);
  EXPECT_TRUE(vault_->get_name_overrides().empty());
  ASSERT_TRUE(learn::learn_name(U"Anna"));
  ASSERT_TRUE(learn::learn_name(U"Berta"));
  ASSERT_TRUE(learn::learn_non_name(U"Wald"));
  ASSERT_TRUE(learn::learn_title(U"Mag."));
  const auto counts = learn::reset();
  EXPECT_EQ(counts.names, 2u);
  EXPECT_EQ(counts.non_names, 1u);
  EXPECT_EQ(counts.titles, 1u);
  EXPECT_FALSE(lexicon::learned_name(U"Anna"));
  EXPECT_EQ(vault_->get_name_overrides()["learned_names"], Json::array());
}

// Reading works without a vault and finds nothing, but both learning and unlearning throw. Anna is
// looked up again after reopening, to show that the refused word was not kept in memory for later.
TEST_F(LearnedNames, LearningWithoutAnOpenVaultIsRefusedAndNothingIsKept) {
  close_vault();
  // The exception is caught by hand because its text is compared too, not just its type.
  try {
    learn::learn_name(U"Anna");
    FAIL() << "learning without a vault was accepted";
  } catch (const core::UserError& e) {
    EXPECT_STREQ(e.what(), "Vault ist gesperrt. Bitte entsperren.");
  }
  EXPECT_THROW(learn::unlearn(U"Anna"), core::UserError);
  EXPECT_FALSE(lexicon::learned_name(U"Anna"));
  open_vault();
  EXPECT_FALSE(lexicon::learned_name(U"Anna"));
}

// This differs from a closed vault: the vault object is still there but has locked itself, and
// learning throws VaultError where the test above gets UserError.
TEST_F(LearnedNames, ALockedVaultRefusesLearningAndReadsAsEmpty) {
  auto clock = std::make_shared<core::ManualClock>();
  auto previous = core::set_clock(clock);
  // The vault of SetUp was opened under the former clock. It is opened again so that its time of
  // inactivity is measured on the manual one.
  close_vault();
  open_vault();
  ASSERT_TRUE(learn::learn_name(U"Anna"));
  // The step is 31 times 60, which makes 1860 seconds.
  clock->advance(31 * 60);  // past the inactivity timeout
  learn::reload();
  EXPECT_THROW(learn::learn_name(U"Berta"), vault::VaultError);
  EXPECT_FALSE(lexicon::learned_name(U"Anna"));
  // The fixture restores only the environment, so the test puts the clock back itself.
  core::set_clock(previous);
}

// Each learning rewrites the whole record, so unguarded calls could drop each other's words.
// Thread t takes the words t and t + 4, so the four threads share the eight words without overlap.
// Each word is learned as a name and, with "hof" added, as a non-name, which lets both lists grow
// at once without moving words between them. Both must end with eight entries.
TEST_F(LearnedNames, ConcurrentLearningLosesNothing) {
  const std::vector<std::u32string> words = {U"Adalbert", U"Bathilde", U"Cyprian", U"Dietlinde",
                                             U"Eckbert",  U"Fridolin", U"Gismund", U"Hildrun"};
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (std::size_t i = t; i < words.size(); i += 4) {
        learn::learn_name(words[i]);
        learn::learn_non_name(words[i] + U"hof");
      }
    });
  for (auto& th : threads) th.join();
  const Json all = learn::list_all();
  EXPECT_EQ(all["learned_names"].size(), words.size());
  EXPECT_EQ(all["learned_non_names"].size(), words.size());
}

}  // namespace
}  // namespace kestravane::testing

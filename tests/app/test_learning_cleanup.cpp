// Clean-ups of the case sessions when learned rules go away: mappings a
// removed rule alone justified are retired, undone releases come back, and
// the country a value is dry-run in; and what the learning stores accept.
#include <gtest/gtest.h>

#include <filesystem>

#include "kestravane/app/facade.h"
#include "kestravane/app/learning/learning_entries.h"
#include "kestravane/core/env.h"
#include "kestravane/core/random.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/turn/case/learning_cleanup.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

namespace fs = std::filesystem;
using core::Json;
using turn::cleanup_after_rule_removal;
using turn::cleanup_case_country;
using turn::cleanup_name_unlearn;
using turn::CleanupReport;
using turn::value_still_suppressed;
using Text = std::u32string;

// Runs each test on a fresh vault file that is also handed to the facade. Tests prepare sessions
// and learned entries through the vault, run a clean-up through the facade, and read the result
// back from the vault.
class LearningCleanup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random part keeps runs at the same time from sharing a vault file.
    dir_ = fs::temp_directory_path() / ("kv-learning-cleanup-" + core::SecureRandom().token_hex(6));
    fs::create_directories(dir_);
    auto env = std::make_shared<core::MapEnvironment>();
    env->set("KESTRAVANE_CONFIG_DIR", dir_.string());
    previous_ = core::set_environment(env);
    api_ = std::make_shared<KestraVaneAPI>(config::Settings{});
    vault::VaultOptions o;
    // Low counts keep opening the password-protected vault cheap, which is repeated for each test
    // of the fixture.
    o.iterations = 1000;
    o.legacy_iterations = 100;
    o.publish = false;
    vault_ = vault::Vault::open(dir_ / "vault.enc", "pw", o);
    api_->set_vault(vault_);
  }
  void TearDown() override {
    // The facade was given the vault, so it goes first and the fixture's own pointer after it.
    // Only then is the environment put back and the directory with the vault file deleted.
    api_.reset();
    vault_.reset();
    core::set_environment(previous_);
    fs::remove_all(dir_);
  }
  // Stores a session mapping each real value to its fake.
  void store(const std::string& case_id, const std::vector<std::pair<Text, Text>>& pairs,
             const std::string& category = "P") {
    session::Session s;
    s.case_id = case_id;
    for (const auto& [real, fake] : pairs) {
      // Both directions are written together, since a session has to translate a text and also its
      // answer back. A test that filled only one of them would start from a state that contradicts
      // itself.
      s.real_to_fake[real] = fake;
      s.fake_to_real[fake] = real;
      s.real_categories[real] = category;
    }
    vault_->save_session(case_id, s);
  }
  // Dereferences the result at once, so the case must have been stored before.
  session::Session load(const std::string& case_id) { return *vault_->load_session(case_id); }

  fs::path dir_;
  std::shared_ptr<const core::Environment> previous_;
  std::shared_ptr<KestraVaneAPI> api_;
  std::shared_ptr<vault::Vault> vault_;
};

// The case's own country wins only if exactly one of the two is TR: active DE with case AT stays
// DE, but active TR with case DE becomes DE. Blanks and letter case are ignored, as " tr " shows,
// and an empty or unknown country leaves the active one.
TEST(CleanupCountry, TheCasesCountryOnlyAcrossTurkey) {
  struct Case {
    std::string active, case_country, want;
  } cases[] = {
      {"DE", "TR", "TR"}, {"DE", " tr ", "TR"}, {"DE", "AT", "DE"}, {"DE", "", "DE"},
      {"DE", "XX", "DE"}, {"TR", "DE", "DE"}, {"TR", "TR", "TR"}, {"AT", "CH", "AT"},
  };
  for (const auto& c : cases) {
    // Sets the active country for this row; the object must live until the call below has
    // returned.
    countries::UseCountry scope(c.active);
    EXPECT_EQ(cleanup_case_country(c.case_country), c.want) << c.active << "/" << c.case_country;
  }
}

// How much has to match depends on the category. A suppressed name covers a value that has it as
// one of its words, while a phrase or a value has to match whole: "Hafenamt" is not covered by
// "Hafenamt Nord". Letter case and repeated blanks do not count, a learned name suppresses
// nothing, and a blank value is not suppressed.
TEST(ValueStillSuppressed, CaseEntriesAndReleasedValues) {
  const std::vector<Json> globals = {Json{{"category", "SUPPRESS_VALUE"}, {"value", "Hafenamt Nord"}}};
  const std::vector<Json> entries = {Json{{"category", "SUPPRESS_NAME"}, {"value", "Kessler"}},
                                     Json{{"category", "SUPPRESS_NAME_PHRASE"}, {"value", "Rote Liste"}},
                                     Json{{"category", "LEARN_NAME"}, {"value", "Weber"}}};
  struct Case {
    Text value;
    bool with_entries;
    bool want;
  } cases[] = {
      {U"Kessler", true, true},         {U"Herr  KESSLER", true, true},  // one of its words
      {U"Kessler", false, false},       {U"rote liste", true, true},
      {U"Weber", true, false},          {U"hafenamt  nord", false, true},
      {U"Hafenamt", false, false},      {U"  ", true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(value_still_suppressed(c.value, globals, c.with_entries ? &entries : nullptr), c.want)
        << core::to_utf8(c.value);
}

// The removed category has three examples, one for each outcome: the code word has no other ground
// and is released, the person's name is still detected without any rule, and the password word is
// held by another learned rule.
TEST_F(LearningCleanup, ARemovedCategoryReleasesOnlyWhatItAloneJustified) {
  countries::UseCountry de("DE");
  const Json removed = {{"id", "cat_00000001"}, {"label", "Projekte"}, {"match", "exact"},
                        {"examples", {"Codewort Sonne", "Anna Schmidt", "Kennwort Adler"}}};
  // Stored before the clean-up runs, as the clean-up weighs each value against the rules that are
  // left.
  vault_->save_learned_patterns(
      Json::array({{{"id", "lp_00000001"}, {"category", "NUMMER"}, {"match", "exact"}, {"value", "Kennwort Adler"}}}));
  for (const std::string case_id : {"Akte A", "Akte B"})
    store(case_id, {{U"Codewort Sonne", U"Codewort Mond"}, {U"Anna Schmidt", U"Berta Roth"},
                    {U"Kennwort Adler", U"Kennwort Milan"}});
  store("Akte C", {{U"Thomas Weber", U"Uwe Lang"}});

  const CleanupReport report = cleanup_after_rule_removal(*api_, removed);
  EXPECT_EQ(report.errors, 0);
  // One value goes in each of the two cases. "Akte C" holds none of the examples and is left out
  // of the report instead of appearing with a count of 0.
  EXPECT_EQ(report.released_json(), Json::parse(R"([{"case_id":"Akte A","count":1},{"case_id":"Akte B","count":1}])"));
  const session::Session a = load("Akte A");
  EXPECT_FALSE(a.real_to_fake.count(U"Codewort Sonne"));
  // The pair is not forgotten but retired, under its fake value and with the reason. That reason
  // later decides whether an undo may bring it back.
  EXPECT_EQ(a.retired_by.at(U"Codewort Mond"), "rule_removed");
  EXPECT_TRUE(a.real_to_fake.count(U"Anna Schmidt"));    // the built-in detection still finds it
  EXPECT_TRUE(a.real_to_fake.count(U"Kennwort Adler"));  // a global learned pattern still matches it

  // Only the given case.
  store("Akte D", {{U"Codewort Sonne", U"Codewort Mond"}});
  // Holds the same mapping as "Akte D", so it would be released too if the case id did not limit
  // the run.
  store("Akte E", {{U"Codewort Sonne", U"Codewort Mond"}});
  const CleanupReport one = cleanup_after_rule_removal(*api_, removed, "Akte D", std::vector<Json>{});
  EXPECT_EQ(one.released_json(), Json::parse(R"([{"case_id":"Akte D","count":1}])"));
  EXPECT_TRUE(load("Akte E").real_to_fake.count(U"Codewort Sonne"));
}

// Unlearning starts from the name but checks each mapping on its own ground, so the bare surname
// goes while the same surname behind a title stays.
TEST_F(LearningCleanup, UnlearnedNamesLeaveWhenNothingElseFindsThem) {
  countries::UseCountry de("DE");
  store("Akte", {{U"Brunnhuber", U"Lindner"}, {U"Herr Brunnhuber", U"Herr Lindner"}, {U"Anna Schmidt", U"Berta Roth"}});
  // The name is passed with blanks and in lower case and still finds "Brunnhuber".
  const CleanupReport report = cleanup_name_unlearn(*api_, {U" brunnhuber "});
  const session::Session s = load("Akte");
  EXPECT_FALSE(s.real_to_fake.count(U"Brunnhuber"));
  EXPECT_TRUE(s.real_to_fake.count(U"Anna Schmidt"));
  EXPECT_TRUE(s.real_to_fake.count(U"Herr Brunnhuber"));  // the title alone makes it a name
  ASSERT_EQ(report.released.size(), 1u);
  EXPECT_EQ(report.released[0].second, 1);
  // With no names to unlearn, no session is reported.
  EXPECT_TRUE(cleanup_name_unlearn(*api_, {}).released.empty());
}

// Releasing a name retires its mapping and purges it as a name part; undoing the release has to
// reverse both. Here Kessler is released by two entries that are removed together, and Hahn by a
// third that stays.
TEST_F(LearningCleanup, UndoingACaseReleaseBringsTheSurnameBack) {
  session::Session s;
  s.case_id = "Akte";
  s.real_to_fake[U"Anna Weber"] = U"Berta Roth";
  s.fake_to_real[U"Berta Roth"] = U"Anna Weber";
  // Retired pairs run from fake to real, the reverse of real_to_fake.
  s.retired[U"Lindner"] = U"Kessler";
  s.retired_by[U"Lindner"] = "kein_pii";
  s.retired[U"Fuchs"] = U"Kessler-Hof";
  s.retired_by[U"Fuchs"] = "dismiss";  // not a release: stays retired
  s.real_categories[U"Kessler"] = "P";
  s.purged_name_parts = {U"Kessler", U"Hahn"};
  vault_->save_session("Akte", s);
  vault_->save_case_learning(
      "Akte", Json::array({{{"id", "cl_00000001"}, {"category", "SUPPRESS_NAME"}, {"value", "Kessler"}},
                           {{"id", "cl_00000002"}, {"category", "SUPPRESS_VALUE"}, {"value", "Kessler"}},
                           {{"id", "cl_00000003"}, {"category", "SUPPRESS_NAME"}, {"value", "Hahn"}}}));

  // One id names both entries, joined by a bar. Both have to go: a suppressed name or a suppressed
  // value left behind would each still cover "Kessler", and nothing could come back.
  const Json out = remove_learning_entry_and_cleanup(*api_, "case:Akte:cl_00000001|cl_00000002");
  EXPECT_EQ(out, Json::parse(R"({"removed":true,"released":[{"case_id":"Akte","count":2}],"cleanup_errors":0})"));
  const session::Session after = load("Akte");
  // Kessler gets Lindner again and not a new surrogate, so texts already written with Lindner can
  // still be translated back. The pair is live in both directions and must therefore leave the
  // retired ones.
  EXPECT_EQ(after.real_to_fake.at(U"Kessler"), U"Lindner");  // the old surrogate
  EXPECT_EQ(after.fake_to_real.at(U"Lindner"), U"Kessler");
  EXPECT_FALSE(after.retired.count(U"Lindner"));
  EXPECT_TRUE(after.retired.count(U"Fuchs"));
  EXPECT_TRUE(after.is_confirmed_name_part(U"Kessler"));
  EXPECT_EQ(after.purged_name_parts, std::vector<Text>{U"Hahn"});  // still released by cl_00000003
  // Only cl_00000003 is left, which is why Hahn is still purged.
  EXPECT_EQ(vault_->load_case_learning("Akte").size(), 1u);

  // An id that names nothing removes nothing and cleans nothing.
  EXPECT_EQ(remove_learning_entry_and_cleanup(*api_, "lp_fehlt"),
            Json::parse(R"({"removed":false,"released":[],"cleanup_errors":0})"));
}

// Collects what a removal will have to clean while the entry can still be read; after the removal
// its value would be gone. The form of the id decides where to look: a pattern, a category,
// entries of a case, or a name override that carries its words in the id itself.
TEST_F(LearningCleanup, LookupBeforeRemoval) {
  vault_->save_learned_patterns(Json::array({{{"id", "lp_1"}, {"match", "exact"}, {"value", "Adler"}},
                                             {{"id", "lp_2"}, {"non_name_tokens", {"Hafen", "Mole"}}}}));
  vault_->save_learned_categories(Json::array({{{"id", "cat_1"}, {"label", "X"}}}));
  vault_->save_case_learning("Akte", Json::array({{{"id", "cl_1"}, {"category", "LEARN_NAME"}, {"value", "Anna"}},
                                                  {{"id", "cl_2"}, {"category", "P"}, {"value", "Anna Weber"}},
                                                  {{"id", "cl_3"}, {"category", "SUPPRESS_NAME_PHRASE"}},
                                                  {{"id", "cl_4"}, {"category", "SUPPRESS_VALUE"}}}));
  LearningLookup l = learning_entry_lookup(*vault_, "lp_1");
  ASSERT_TRUE(l.removed_rule);
  EXPECT_EQ((*l.removed_rule)["value"], "Adler");
  // This pattern has only words that are not names, so they are handed over as such and no removed
  // rule is reported.
  l = learning_entry_lookup(*vault_, "lp_2");
  EXPECT_FALSE(l.removed_rule);
  EXPECT_EQ(l.non_names, (std::vector<Text>{U"Hafen", U"Mole"}));
  EXPECT_TRUE(learning_entry_lookup(*vault_, "cat_1").removed_rule.has_value());
  // Four entries, three kinds of work: cl_1 is a name, cl_2 a rule, cl_3 a suppression. Entry cl_4
  // has no value and adds nothing, which the check of it alone confirms; cl_3 counts although it
  // has no value either.
  l = learning_entry_lookup(*vault_, "case:Akte:cl_1|cl_2|cl_3|cl_4");
  EXPECT_EQ(l.case_id, "Akte");
  EXPECT_EQ(l.case_names.size(), 1u);
  EXPECT_EQ(l.case_rules.size(), 1u);
  EXPECT_EQ(l.case_suppressions.size(), 1u);
  EXPECT_TRUE(learning_entry_lookup(*vault_, "case:Akte:cl_4").nothing_to_clean());
  // The bar separates the names, and the pattern id at the end is not taken for one of them.
  EXPECT_EQ(learning_entry_lookup(*vault_, "name_overrides:learn_name:Anna|Weber:lp_9").names,
            (std::vector<Text>{U"Anna", U"Weber"}));
  // A phrase term stays in one piece, so "Rote Liste" is one entry and not two words.
  EXPECT_EQ(learning_entry_lookup(*vault_, "name_overrides:learn_phrase_term:Rote Liste").non_names,
            std::vector<Text>{U"Rote Liste"});
  EXPECT_TRUE(learning_entry_lookup(*vault_, "title_overrides:Dr").nothing_to_clean());
  EXPECT_TRUE(learning_entry_lookup(*vault_, "unbekannt").nothing_to_clean());
}

using LearningStores = LearningCleanup;

// Runs the same rule through all three stores, for patterns, for categories and for case entries,
// as each has to refuse it by itself. A missing or empty pattern is accepted because there is
// nothing to compile; "a{2,1}" is refused because its lower bound is above its upper one.
TEST_F(LearningStores, APatternThatDoesNotCompileIsRefusedAndNothingIsStored) {
  struct Case {
    const char* pattern;  // nullptr: no pattern at all
    bool stored;
  } cases[] = {{"VN-\\d{6}", true}, {nullptr, true},   {"", true},
               {"(unclosed", false},  {"[a-", false},    {"a{2,1}", false}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "x_" + std::to_string(++n);
    Json rule = {{"id", id}, {"category", "NUMMER"}, {"match", "pattern"}, {"value", "VN-123456"}};
    if (c.pattern) rule["pattern"] = c.pattern;
    // The stores fill up over the rows, so the sizes are taken before each one and only the
    // difference is checked.
    const auto patterns = vault_->load_learned_patterns().size();
    const auto categories = vault_->load_learned_categories().size();
    const auto entries = vault_->load_case_learning("Akte").size();
    // Turns the refusal into false and also checks its text, which the user gets to see. Another
    // kind of exception is not caught and fails the test.
    auto attempt = [&](auto&& add) {
      try {
        add();
        return true;
      } catch (const core::UserError& e) {
        EXPECT_EQ(std::string(e.what()), "Das Muster der Regel ist ungültig und wurde nicht gespeichert.");
        return false;
      }
    };
    EXPECT_EQ(attempt([&] { append_learned_pattern(*vault_, rule); }), c.stored) << n;
    EXPECT_EQ(attempt([&] { append_learned_category(*vault_, rule); }), c.stored) << n;
    // The second entry has no pattern and would be accepted alone. It shows that one bad entry
    // refuses the whole batch. The id is part of both values so that no row repeats the entries of
    // an earlier one.
    const std::vector<Json> case_entries = {
        Json{{"id", "cl_" + id}, {"category", "NUMMER"}, {"value", "VN-" + id}, {"pattern", rule.value("pattern", "")}},
        Json{{"id", "cl_ok_" + id}, {"category", "P"}, {"value", id}}};
    EXPECT_EQ(attempt([&] { store_case_entries(*vault_, "Akte", case_entries); }), c.stored) << n;
    const std::size_t added = c.stored ? 1 : 0;
    EXPECT_EQ(vault_->load_learned_patterns().size(), patterns + added) << n;
    EXPECT_EQ(vault_->load_learned_categories().size(), categories + added) << n;
    EXPECT_EQ(vault_->load_case_learning("Akte").size(), entries + 2 * added) << n;  // all or nothing
  }
}

// An entry counts as already stored when category and value agree, whatever the blanks and the
// letter case. If a batch adds something, only the new ids are answered; if it adds nothing, the
// ids of the stored entries are.
TEST_F(LearningStores, ACaseCorrectionAnswersIdsThatExist) {
  const auto first =
      store_case_entries(*vault_, "Akte",
                         {Json{{"id", "cl_a"}, {"category", "SUPPRESS_NAME"}, {"value", "Brenner"}},
                          Json{{"id", "cl_b"}, {"category", "SUPPRESS_VALUE"}, {"value", "Brenner"}}});
  EXPECT_EQ(first, (std::vector<std::string>{"cl_a", "cl_b"}));
  const auto again =
      store_case_entries(*vault_, "Akte",
                         {Json{{"id", "cl_c"}, {"category", "SUPPRESS_NAME"}, {"value", " BRENNER "}},
                          Json{{"id", "cl_d"}, {"category", "SUPPRESS_NAME"}, {"value", "Kessler"}}});
  // Were cl_a answered here too, undoing this second correction would also undo the first.
  EXPECT_EQ(again, std::vector<std::string>{"cl_d"});  // the earlier correction's entry stays its own
  EXPECT_EQ(vault_->load_case_learning("Akte").size(), 3u);
  const auto repeated =
      store_case_entries(*vault_, "Akte",
                         {Json{{"id", "cl_e"}, {"category", "SUPPRESS_NAME"}, {"value", "brenner"}},
                          Json{{"id", "cl_f"}, {"category", "SUPPRESS_VALUE"}, {"value", "Brenner"}}});
  // Neither cl_e nor cl_f was stored, so answering them would give the caller ids that remove
  // nothing.
  EXPECT_EQ(repeated, (std::vector<std::string>{"cl_a", "cl_b"}));
  EXPECT_EQ(vault_->load_case_learning("Akte").size(), 3u);
  // So the answered id undoes what it names.
  EXPECT_TRUE(remove_learning_entry(*vault_, "case:Akte:cl_a|cl_b"));
  // What is left is cl_d, from the second correction.
  EXPECT_EQ(vault_->load_case_learning("Akte").size(), 1u);
}

// Takes only the vault, so it deletes entries without cleaning any session. The answer says
// whether something was removed: a second removal of lp_2 is false.
TEST_F(LearningCleanup, PlainRemovalOfALearningEntry) {
  vault_->save_learned_patterns(Json::array({{{"id", "lp_1"}}, {{"id", "lp_2"}}}));
  vault_->save_learned_categories(Json::array({{{"id", "cat_1"}}}));
  vault_->save_case_learning("Akte", Json::array({{{"id", "cl_1"}}, {{"id", "cl_2"}}, {{"id", "cl_3"}}}));
  EXPECT_TRUE(remove_learning_entry_plain(*vault_, "lp_2"));
  EXPECT_EQ(vault_->load_learned_patterns(), Json::parse(R"([{"id":"lp_1"}])"));
  EXPECT_TRUE(remove_learning_entry_plain(*vault_, "cat_1"));
  EXPECT_TRUE(vault_->load_learned_categories().empty());
  // Several entries of one case go in a single call, and the one not named stays.
  EXPECT_TRUE(remove_learning_entry_plain(*vault_, "case:Akte:cl_1|cl_3"));
  EXPECT_EQ(vault_->load_case_learning("Akte"), Json::parse(R"([{"id":"cl_2"}])"));
  EXPECT_FALSE(remove_learning_entry_plain(*vault_, "lp_2"));
  // A case without entry ids removes nothing; it does not mean all entries of the case. The name
  // override below is an id the lookup understands but this removal does not.
  EXPECT_FALSE(remove_learning_entry_plain(*vault_, "case:Akte"));
  EXPECT_FALSE(remove_learning_entry_plain(*vault_, "name_overrides:learn_name:Anna"));
}

}  // namespace
}  // namespace kestravane::app

// The names of the parties' roles: every role a built-in case type or a
// document field can give has a name in all five languages, combined roles
// are named part by part, a user's own role shows without underscores, and
// a broken names file is refused instead of showing ids.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "kestravane/case/blueprint/blueprint_errors.h"
#include "kestravane/case/blueprint/blueprint_registry.h"
#include "kestravane/case/blueprint/role_texts.h"
#include "kestravane/case/case_texts.h"
#include "kestravane/case/parties.h"

namespace kestravane::cases {
namespace {

namespace fs = std::filesystem;

// Roles come from four places: the case types' party roles, the members of their conflict pairs,
// the role a field binding sets and the role a category rule gives a field. A set merges them, so
// a role named in several places is checked once.
TEST(RoleTexts, EveryRoleABuiltinCaseTypeOrAFieldGivesIsNamedInEveryLanguage) {
  std::set<std::string> roles;
  for (const auto& [name, bp] : load_registry(builtin_blueprints_dir(), {})) {
    roles.insert(bp->party_roles.begin(), bp->party_roles.end());
    for (const auto& pair : bp->conflict_roles) roles.insert(pair.begin(), pair.end());
    for (const auto& binding : bp->field_bindings)
      if (binding.contains("role") && binding["role"].is_string()) roles.insert(binding["role"].get<std::string>());
  }
  for (const char* category : {"P", "FIRMA", "AGEB", "UFB"})
    if (const auto rule = party_rule_for(category); rule && !rule->field_role.empty()) roles.insert(rule->field_role);
  // Without this floor an empty registry would leave the loop below nothing to check, and the test
  // would pass.
  ASSERT_GT(roles.size(), 30u);
  const RoleTextTable& table = role_texts();
  for (const auto& role : roles) {
    auto row = table.find(role);
    // This has to end the test on failure, because row is dereferenced below and end() must not
    // be.
    ASSERT_NE(row, table.end()) << "no names for the role '" << role << "'";
    for (const auto& lang : case_text_languages()) {
      const std::string name = row->second.at(lang);
      EXPECT_FALSE(name.empty()) << role << " " << lang;
      // The comparison heeds case: "Mandant" counts as a name for the id "mandant", an untouched
      // copy of the id does not.
      EXPECT_NE(name, role) << role << " in " << lang << " is its id";
    }
  }
}

TEST(RoleTexts, RolesByLanguageCombinedAndOwn) {
  struct Case {
    std::string role, lang, name;
  };
  // "Client" is the name in both English and French, so the "fr-CH" row shows that the tag does
  // not fall back to German, as "xx" does.
  const std::vector<Case> cases = {
      {"mandant", "de", "Mandant"},
      {"mandant", "en", "Client"},
      {"mandant", "tr", "Müvekkil"},
      {"versicherte_person", "es", "Persona asegurada"},
      {"glaeubiger/behoerde", "de", "Gläubiger / Behörde"},
      {"glaeubiger/behoerde", "fr", "Créancier / Administration"},
      {" glaeubiger / behoerde ", "en", "Creditor / Authority"},  // blanks around the parts
      {"eigene_rolle", "en", "eigene rolle"},                         // a user's own role
      {"glaeubiger/eigene_rolle", "es", "Acreedor / eigene rolle"},
      {"mandant", "fr-CH", "Client"},                                 // a language tag
      {"mandant", "xx", "Mandant"},                                   // a language the file lacks: German
      {"", "en", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(role_text(c.role, c.lang), c.name) << "'" << c.role << "' " << c.lang;
}

class RoleFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of one another's
    // directory.
    root_ = fs::temp_directory_path() / ("kv-role-texts-" + std::to_string(::getpid()));
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  RoleTextTable load(const std::string& json) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the next line reads it.
    std::ofstream(root_ / "roles.json") << json;
    return load_role_texts(root_ / "roles.json");
  }
  fs::path root_;
};

TEST_F(RoleFiles, AnIncompleteOrBrokenFileIsRefused) {
  // A row with all five languages loads, and the "_comment" list is not taken for a role. The
  // refusals below therefore come from what their files change.
  const RoleTextTable ok =
      load(R"({"_comment": ["a note"], "zeuge": {"de": "Zeuge", "en": "Witness", "fr": "Témoin", "es": "Testigo", "tr": "Tanık"}})");
  EXPECT_EQ(role_text(ok, "zeuge", "tr"), "Tanık");
  // In order: a language absent, a name empty, a sixth language, a role that is no table, JSON cut
  // short and a top level that is no table. The second member is a piece of the expected message;
  // for the first two it is the language concerned.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"zeuge": {"de": "Zeuge", "en": "Witness", "fr": "Témoin", "es": "Testigo"}})", "'tr'"},
      {R"({"zeuge": {"de": "Zeuge", "en": "", "fr": "Témoin", "es": "Testigo", "tr": "Tanık"}})", "'en'"},
      {R"({"zeuge": {"de": "Zeuge", "en": "Witness", "fr": "Témoin", "es": "Testigo", "tr": "Tanık", "it": "Testimone"}})",
       "ungültigen"},
      {R"({"zeuge": "Zeuge"})", "keine Tabelle"},
      {R"({"zeuge": )", "nicht lesbar"},
      {R"(["zeuge"])", "keine Tabelle"},
  };
  for (const auto& [json, needle] : cases) {
    try {
      load(json);
      ADD_FAILURE() << "accepted: " << json;
    } catch (const BlueprintError& e) {
      EXPECT_NE(std::string(e.what()).find(needle), std::string::npos) << e.what();
    }
  }
  // A file that is not there raises the same error type as a broken one, rather than giving an
  // empty table.
  fs::remove(root_ / "roles.json");
  EXPECT_THROW(load_role_texts(root_ / "roles.json"), BlueprintError);
}

}  // namespace
}  // namespace kestravane::cases

// The registry: built-ins, user profile files and the group tables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "group_tables_fixture.h"
#include "kestravane/core/errors.h"
#include "kestravane/profiles/registry.h"

namespace kestravane::profiles {
namespace {

namespace fs = std::filesystem;

// Runs the registry on a fresh folder for each test: a test writes profile files with write, calls
// reload on dir_ and then looks at names, get and all. SetUp installs the small group tables
// before any reload, since the registry keeps or drops a file's pattern groups by them and
// pattern_count sums their rows. The registry is a member, so nothing registered in one test
// reaches the next, and TearDown removes the folder.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kv-profiles-XXXXXX").string();
    // mkdtemp writes the final name into tmpl itself, so it needs a string it may change.
    dir_ = ::mkdtemp(tmpl.data());
    testing::install_small_group_tables();
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  std::vector<std::string> names() const { return registry_.names(); }

  fs::path dir_;
  ProfileRegistry registry_;
};

const std::vector<std::string> BUILTINS = {"universal", "lawyer",       "steuerberater", "health",
                                           "banking",   "versicherung", "personal",      "allgemein"};

TEST_F(RegistryTest, BuiltinsComeFirstThenUserProfilesByFileName) {
  write("b_kanzlei.toml", "label = \"Kanzlei\"\n");
  write("a_praxis.toml", "name = \"praxis\"\npattern_groups = [\"health\"]\n");
  registry_.reload(dir_);
  std::vector<std::string> expected = BUILTINS;
  expected.push_back("praxis");
  expected.push_back("b_kanzlei");
  EXPECT_EQ(names(), expected);
  // User profiles are numbered from 100 by sorted file name, not by the order of writing:
  // a_praxis.toml is 100 and b_kanzlei.toml is 101.
  EXPECT_EQ(registry_.get("praxis")->order, 100);
  EXPECT_EQ(registry_.get("b_kanzlei")->order, 101);
  EXPECT_EQ(registry_.get("b_kanzlei")->label, "Kanzlei");
}

TEST_F(RegistryTest, UserFilesFollowTheRules) {
  write("kanzlei.toml", "label = \"Meine Kanzlei\"\nsystem_prompt = \"Du bist mein Assistent.\"\n");
  write("lawyer_copy.toml", "name = \"lawyer\"\nsystem_prompt = \"Ueberschrieben?\"\n");
  // No group of this file is known, so the profile falls back to standard instead of running
  // without patterns.
  write("foo.toml", "name = \"foo\"\npattern_groups = [\"foo\", \"bar\"]\n");
  // The name is trimmed; "nope" is unknown and 7 is not a text, so both drop out while the other
  // two keep their order.
  write("mixed.toml", "name = \"  mixed  \"\npattern_groups = [\"lawyer\", \"nope\", 7, \"standard\"]\n");
  // The array is never closed. A file that cannot be parsed is skipped and the rest still load.
  write("broken.toml", "name = \"broken\"\npattern_groups = [\n");
  write("empty_name.toml", "name = \"   \"\n");
  // Takes a name that kanzlei.toml already holds; the first file by name wins, so the label stays
  // "Meine Kanzlei".
  write("twin.toml", "name = \"kanzlei\"\nlabel = \"Zweite\"\n");
  write("notes.txt", "name = \"notes\"\n");
  fs::create_directory(dir_ / "sub.toml");
  registry_.reload(dir_);

  const auto kanzlei = registry_.get("kanzlei");
  ASSERT_TRUE(kanzlei);  // no name: the file name
  EXPECT_EQ(kanzlei->label, "Meine Kanzlei");
  EXPECT_EQ(kanzlei->pattern_groups, std::vector<std::string>{"standard"});
  EXPECT_EQ(kanzlei->system_prompt, "Du bist mein Assistent.");
  EXPECT_EQ(kanzlei->source, "toml");
  EXPECT_TRUE(kanzlei->system_prompt_en.empty());
  EXPECT_TRUE(kanzlei->label_tr.empty());

  EXPECT_EQ(registry_.get("lawyer")->source, "builtin");  // a built-in name is ignored
  EXPECT_EQ(registry_.get("foo")->pattern_groups, std::vector<std::string>{"standard"});
  EXPECT_EQ(registry_.get("mixed")->pattern_groups, (std::vector<std::string>{"lawyer", "standard"}));
  EXPECT_EQ(registry_.get("mixed")->label, "mixed");
  EXPECT_FALSE(registry_.get("broken"));
  EXPECT_FALSE(registry_.get("notes"));

  // Positions count every .toml file, the skipped ones too:
  // broken, empty_name, foo, kanzlei, lawyer_copy, mixed, twin.
  EXPECT_EQ(registry_.get("foo")->order, 102);
  EXPECT_EQ(registry_.get("kanzlei")->order, 103);
  EXPECT_EQ(registry_.get("mixed")->order, 105);
  // The three are foo, kanzlei and mixed; the blank name, the twin and the folder called sub.toml
  // add nothing.
  EXPECT_EQ(registry_.all().size(), BUILTINS.size() + 3);
}

TEST_F(RegistryTest, AMissingFolderGivesTheBuiltinsAndReloadStartsOver) {
  registry_.reload(dir_ / "absent");
  EXPECT_EQ(names(), BUILTINS);
  Profile extra;
  extra.name = "extra";
  extra.label = "Extra";
  // 50 lies between the built-ins, 0 to 7, and the user files from 100, so the profile lands at
  // index 8.
  extra.order = 50;
  registry_.register_profile(extra);
  EXPECT_EQ(names()[8], "extra");
  registry_.reload(dir_);
  EXPECT_FALSE(registry_.get("extra"));
}

TEST_F(RegistryTest, PatternCountSumsTheExpandedGroups) {
  registry_.reload(dir_);
  // allgemein: standard 10 + identifiers 5 + business 3 + secrets 1, plus
  // ids_ctx 2 implied by standard (business is implied too, counted once).
  EXPECT_EQ(registry_.get("allgemein")->pattern_count(), 21);
  Profile user;
  user.name = "x";
  user.pattern_groups = {"versicherung", "lawyer"};  // versicherung has no rows
  // 0 for versicherung plus 4 for lawyer. Nothing is implied without standard, and the profile
  // need not be registered to be counted.
  EXPECT_EQ(user.pattern_count(), 4);
}

TEST(ProfessionalSecrecy, NamesThreeProfiles) {
  // Names are compared as they stand, so "Lawyer" with a capital is not one of the three.
  for (const char* name : {"health", "lawyer", "steuerberater"}) EXPECT_TRUE(is_professional_secrecy(name)) << name;
  for (const char* name : {"banking", "versicherung", "personal", "allgemein", "universal", "", "Lawyer"})
    EXPECT_FALSE(is_professional_secrecy(name)) << name;
}

}  // namespace
}  // namespace kestravane::profiles

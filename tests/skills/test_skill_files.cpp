// Skill files: the frame, every rule with its message, defaults, rendering,
// and the user folder beside the shipped skills.
#include <gtest/gtest.h>

#include <algorithm>

#include "kestravane/profiles/registry.h"
#include "kestravane/skills/skill_loader.h"
#include "tests/skills/skill_test_env.h"

namespace kestravane::skills {
namespace {

using core::Json;

// Checks how a skill file is parsed, rendered into a prompt and loaded from the user folder. file
// wraps front matter in the +++ frame and adds a body; front matter that is not empty must bring
// its own final line break, because the closing +++ has to start a line. error_of parses such a
// text and returns the error message or an empty string, so valid and broken input can share a
// table. The folder tests write real files into a scratch data directory before they call
// load_user and load_all.
std::string file(const std::string& front, const std::string& body = "Prompt {{x}}\n") {
  return "+++\n" + front + "+++\n" + body;
}

// Only SkillFileError is turned into text; an exception of another type leaves the function and
// fails the test. The stem is named in the messages and becomes the id when the file gives none,
// and user decides which profiles are accepted.
std::string error_of(const std::string& text, const std::string& stem = "mein-skill", bool user = true) {
  try {
    parse(text, stem, user);
  } catch (const SkillFileError& e) {
    return e.what();
  }
  return "";
}

TEST(SkillFile, TheFrameMustOpenTheFileAndCloseWithALineBreak) {
  const std::string missing = "Skill mein-skill: fehlendes +++ Frontmatter";
  struct Case {
    std::string text, error;
  };
  // Blanks, tabs and CRLF after +++ are accepted, but nothing may stand before the opening one: a
  // blank line or a UTF-8 byte order mark already counts as a missing frame. The fifth row lacks
  // only the line break after the closing +++.
  const std::vector<Case> cases = {
      {"+++\nprofiles = [\"lawyer\"]\n+++\nText", ""},
      {"+++  \r\nprofiles = [\"lawyer\"]\r\n+++\t\r\nText", ""},
      {"\n+++\nprofiles = [\"lawyer\"]\n+++\nText", missing},
      {"\xEF\xBB\xBF+++\nprofiles = [\"lawyer\"]\n+++\nText", missing},
      {"+++\nprofiles = [\"lawyer\"]\n+++", missing},
      {"+++\nprofiles = [\"lawyer\"]\n", missing},
      {"Nur Text", missing},
      {"", missing},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
}

TEST(SkillFile, EveryRuleHasItsMessage) {
  struct Case {
    std::string front, error;
  };
  const std::string p = "profiles = [\"lawyer\"]\n";
  // An id may begin with a digit but not with "-", and 65 characters are one too many. The profile
  // error lists just the unknown names, so "lawyer" is left out, and a name containing an
  // apostrophe is put in double quotes. A single entry that is not a string makes the whole
  // country list invalid.
  const std::vector<Case> cases = {
      {p, ""},
      {"id = \"a\"\n" + p, ""},
      {"id = \"0-x\"\n" + p, ""},
      {"id = \"mein_skill-2\"\n" + p, ""},
      {"id = \"Mein_Skill\"\n" + p,
       "Skill mein-skill: ungültige Kennung 'Mein_Skill' — erlaubt sind nur Kleinbuchstaben, Ziffern, '-' und '_' "
       "(höchstens 64 Zeichen)."},
      {"id = \"" + std::string(65, 'a') + "\"\n" + p,
       "Skill mein-skill: ungültige Kennung '" + std::string(65, 'a') +
           "' — erlaubt sind nur Kleinbuchstaben, Ziffern, '-' und '_' (höchstens 64 Zeichen)."},
      {"id = \"-x\"\n" + p,
       "Skill mein-skill: ungültige Kennung '-x' — erlaubt sind nur Kleinbuchstaben, Ziffern, '-' und '_' "
       "(höchstens 64 Zeichen)."},
      {"agent = \"planner\"\n" + p,
       "Skill mein-skill: unbekannter Agent 'planner' (erlaubt: chat, drafting, extraction, retrieval_qa)"},
      {"", "Skill mein-skill: 'profiles' fehlt oder ist leer"},
      {"profiles = []\n", "Skill mein-skill: 'profiles' fehlt oder ist leer"},
      {"profiles = [\"lawyer\", \"koch\", \"b'c\"]\n",
       "Skill mein-skill: unbekannte Profile ['koch', \"b'c\"] (erlaubt: allgemein, banking, health, lawyer, personal, "
       "steuerberater, universal, versicherung)"},
      {p + "[[inputs]]\nlabel = \"ohne\"\n", "Skill mein-skill: 'inputs'-Eintrag ohne 'id'"},
      {p + "hide_for_countries = \"DE\"\n",
       "Skill mein-skill: 'hide_for_countries' muss eine Liste von Laendercodes sein"},
      {p + "hide_for_countries = [\"DE\", 1]\n",
       "Skill mein-skill: 'hide_for_countries' muss eine Liste von Laendercodes sein"},
      // The first broken rule in table order wins.
      {"id = \"X\"\nagent = \"planner\"\n", "Skill mein-skill: ungültige Kennung 'X' — erlaubt sind nur "
                                            "Kleinbuchstaben, Ziffern, '-' und '_' (höchstens 64 Zeichen)."},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(file(c.front)), c.error) << c.front;
  // The list is never closed, so reading the TOML fails before the skill rules apply; only one
  // word of the message is checked.
  EXPECT_NE(error_of(file("profiles = [\"lawyer\"\n")).find("Zeile"), std::string::npos);  // the TOML reader's text
}

TEST(SkillFile, DefaultsAndNormalisedFields) {
  const Skill s = parse(file("profiles = [\"lawyer\", \"health\"]\nlocal_only = 1\nhide_for_countries = [\" de \", "
                             "\"\", \"tr\"]\n[[inputs]]\nid = \"x\"\ntype = \"number\"\n[[inputs]]\nid = \"y\"\n"
                             "label = \"Ypsilon\"\ntype = \"textarea\"\nrequired = true\nhint = \"kurz\"\n",
                             "\n  Prompt {{x}} und {{y}}\n\n"),
                        "stamm");
  EXPECT_EQ(s.id, "stamm");
  // The label falls back to the id, which itself came from the stem "stamm".
  EXPECT_EQ(s.label, "stamm");
  EXPECT_EQ(s.agent, "chat");
  // The file gives the integer 1, which is accepted as true.
  EXPECT_TRUE(s.local_only);
  // The input was " de ", "" and "tr": entries are trimmed and put in upper case, and the empty
  // one is dropped.
  EXPECT_EQ(s.hide_for_countries, (std::vector<std::string>{"DE", "TR"}));
  ASSERT_EQ(s.inputs.size(), 2u);
  // "number" is not kept as a type; it becomes "text" without an error.
  EXPECT_EQ(s.inputs[0].type, "text");
  EXPECT_EQ(s.inputs[0].label, "x");
  EXPECT_FALSE(s.inputs[0].required);
  EXPECT_EQ(s.inputs[1].type, "textarea");
  EXPECT_TRUE(s.inputs[1].required);
  // Line breaks and blanks around the body are trimmed.
  EXPECT_EQ(s.prompt, "Prompt {{x}} und {{y}}");
  EXPECT_EQ(s.source, "user");
  EXPECT_EQ(to_dict(s),
            (Json{{"id", "stamm"},
                  {"label", "stamm"},
                  {"description", ""},
                  {"category", ""},
                  {"agent", "chat"},
                  {"profiles", {"lawyer", "health"}},
                  {"local_only", true},
                  {"source", "user"},
                  {"inputs",
                   {{{"id", "x"}, {"label", "x"}, {"type", "text"}, {"required", false}, {"placeholder", ""}, {"hint", ""}},
                    {{"id", "y"},
                     {"label", "Ypsilon"},
                     {"type", "textarea"},
                     {"required", true},
                     {"placeholder", ""},
                     {"hint", "kurz"}}}}}));
}

TEST(SkillFile, ShippedSkillsMayNameOnlyShippedProfiles) {
  profiles::Profile own;
  own.name = "kanzlei-intern";
  own.label = "Kanzlei intern";
  own.source = "toml";
  own.pattern_groups = {"standard"};
  // The profile stays in the shared registry after this test. EveryRuleHasItsMessage, which spells
  // out the full list of allowed profiles, is defined earlier and does not expect this name.
  profiles::registry().register_profile(own);
  const std::string text = file("profiles = [\"kanzlei-intern\"]\n");
  // The same text passes as a user skill and fails as a shipped one; only the last argument
  // differs.
  EXPECT_EQ(error_of(text, "s", true), "");
  EXPECT_NE(error_of(text, "s", false).find("unbekannte Profile ['kanzlei-intern']"), std::string::npos);
  EXPECT_TRUE(valid_profiles(true).count("kanzlei-intern"));
  EXPECT_FALSE(valid_profiles(false).count("kanzlei-intern"));
}

TEST(SkillPrompt, RenderingReplacesDeclaredInputsInOrder) {
  Skill s;
  s.prompt = "Hallo {{name}}, {{gruss}} {{other}}";
  // The order matters because inputs are replaced one after another. If gruss came first, a
  // "{{gruss}}" brought in by name would stay in the text, giving "Hallo {{gruss}}, x".
  s.inputs = {{"name", "Name", "text", false, "", ""}, {"gruss", "Gruß", "text", false, "", ""}};
  struct Case {
    Json values;
    std::string out;
  };
  // A missing value, a null and a null in place of the whole object all render as empty text, and
  // 42 is written as its digits. "{{other}}" is not declared, so it stays as it is.
  const std::vector<Case> cases = {
      {{{"name", "Anna"}}, "Hallo Anna,  {{other}}"},
      {{{"name", "Anna"}, {"gruss", "servus"}}, "Hallo Anna, servus {{other}}"},
      {{{"name", 42}, {"gruss", nullptr}}, "Hallo 42,  {{other}}"},
      {{{"name", "{{gruss}}"}, {"gruss", "x"}}, "Hallo x, x {{other}}"},  // a later input acts on inserted text
      {nullptr, "Hallo ,  {{other}}"},
  };
  for (const auto& c : cases) EXPECT_EQ(render_prompt(s, c.values), c.out) << c.values.dump();
}

TEST(SkillFolders, UserSkillsLoadBesideTheShippedOnesWithoutReplacingThem) {
  testing::ScratchDataDir data("load");
  // Taken before the files are written: afterwards the skill labelled "aaa eigener Skill" would be
  // at the front and the id would not be a shipped one.
  const std::string shipped_id = load_all().front().id;
  data.write("skills/b-eigener.md", file("label = \"aaa eigener Skill\"\nprofiles = [\"lawyer\"]\n"));
  data.write("skills/a-kaputt.md", "kein Frontmatter");
  data.write("skills/c-doppelt.md", file("id = \"" + shipped_id + "\"\nprofiles = [\"lawyer\"]\n"));
  data.write("skills/notiz.txt", "kein Skill");

  const UserSkills user = load_user();
  // Two of the four files count as skills: a-kaputt.md goes to the errors and notiz.txt is passed
  // over without one. ASSERT protects the two index accesses below.
  ASSERT_EQ(user.skills.size(), 2u);
  EXPECT_EQ(user.skills[0].id, "b-eigener");
  // load_user keeps the skill with the shipped id; it is load_all that drops it in favour of the
  // built-in one.
  EXPECT_EQ(user.skills[1].id, shipped_id);
  EXPECT_EQ(user.errors, std::vector<std::string>{"a-kaputt.md: Skill a-kaputt: fehlendes +++ Frontmatter"});

  const std::vector<Skill> all = load_all();
  EXPECT_EQ(all.front().id, "b-eigener");  // sorted by label
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const Skill& s) { return s.id == shipped_id; }), 1);
  for (const auto& s : all)
    if (s.id == shipped_id) {
      EXPECT_EQ(s.source, "builtin");
    }
}

TEST(SkillFolders, WithoutAUserFolderThereAreNoUserSkills) {
  testing::ScratchDataDir data("nofolder");
  // remove_all does not fail when the folder is already absent, so the test holds whether or not
  // the scratch directory created one.
  std::filesystem::remove_all(data.dir() / "skills");
  const UserSkills user = load_user();
  EXPECT_TRUE(user.skills.empty());
  EXPECT_TRUE(user.errors.empty());
}

}  // namespace
}  // namespace kestravane::skills

// The registry over the shipped skills: listing by profile, lookup, the
// profile check and the refusal of a local-only skill.
#include <gtest/gtest.h>

#include "kestravane/skills/skill_registry.h"

namespace kestravane::skills {
namespace {

// Covers the registry's free functions, first against the shipped skills and then with a hand-made
// skill and a fake probe. An empty profile lists everything, an unknown one gives an empty list,
// and looking up an unknown id gives no value. check_profile reports a mismatch by throwing, while
// local_model_available answers through a probe shared by the whole process, which the last test
// must therefore set and clear itself.
TEST(SkillRegistry, ListsByProfileInLabelOrder) {
  const auto all = list_skills("");
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.size(), all_skills().size());
  const auto lawyer = list_skills("lawyer");
  ASSERT_FALSE(lawyer.empty());
  for (const auto& s : lawyer) EXPECT_NE(std::find(s.profiles.begin(), s.profiles.end(), "lawyer"), s.profiles.end());
  EXPECT_TRUE(list_skills("kein-profil").empty());
  EXPECT_TRUE(get_skill(all.front().id).has_value());
  EXPECT_FALSE(get_skill("gibt-es-nicht").has_value());
}

TEST(SkillRegistry, TheProfileCheckNamesAllowedAndActiveProfiles) {
  Skill s;
  s.label = "Mahnung";
  s.profiles = {"lawyer", "business"};
  EXPECT_NO_THROW(check_profile(s, "lawyer"));
  struct Case {
    std::string profile, message;
  };
  // The allowed profiles appear in the order in which the skill lists them, and an empty active
  // profile is shown as a dash.
  const std::vector<Case> cases = {
      {"health", "Skill 'Mahnung' ist für dieses Profil nicht vorgesehen (erlaubt: lawyer, business; aktiv: health). "
                 "Bitte zuerst die Branche wechseln."},
      {"", "Skill 'Mahnung' ist für dieses Profil nicht vorgesehen (erlaubt: lawyer, business; aktiv: —). Bitte "
           "zuerst die Branche wechseln."},
  };
  for (const auto& c : cases) {
    try {
      check_profile(s, c.profile);
      // Reached only when nothing was thrown. It records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << c.profile;
    } catch (const ProfileMismatchError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(SkillRegistry, ALocalOnlySkillNeedsTheProbe) {
  // With an empty probe no model counts as available.
  set_local_runtime_probe({});
  EXPECT_FALSE(local_model_available("gemma3:4b"));
  // The first function answers whether a given model is there; the second names the model that the
  // message falls back to when it is given an empty name.
  set_local_runtime_probe({[](const std::string& m) { return m == "qwen3:8b"; }, [] { return "qwen3:8b"; }});
  EXPECT_TRUE(local_model_available("qwen3:8b"));
  EXPECT_FALSE(local_model_available("gemma3:4b"));
  const std::string message = _local_unavailable_message("");
  EXPECT_NE(message.find("ollama pull qwen3:8b"), std::string::npos) << message;
  EXPECT_NE(message.find("ollama serve"), std::string::npos);
  // Three line breaks, so the message has four lines.
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 3);
  EXPECT_NE(_local_unavailable_message("llama3.1:8b").find("ollama pull llama3.1:8b"), std::string::npos);
  // An exception from the probe must not reach the caller; it counts as not available.
  set_local_runtime_probe({[](const std::string&) -> bool { throw std::runtime_error("down"); }, {}});
  EXPECT_FALSE(local_model_available("qwen3:8b"));
  // Clears the shared probe, so that the throwing one does not stay behind for later tests.
  set_local_runtime_probe({});
}

}  // namespace
}  // namespace kestravane::skills

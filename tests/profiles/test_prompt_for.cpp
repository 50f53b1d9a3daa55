// Which prompt variant a profile gives for a language and a country.
#include <gtest/gtest.h>

#include "kestravane/profiles/builtin_profiles.h"

namespace kestravane::profiles {
namespace {

// Checks which prompt text a profile hands out once language and country are known, and which
// language it reports for it. The full Turkish prompt needs both Turkish and TR; Turkish elsewhere
// gets the neutral Turkish one, while German and English in TR get their own neutral variants.
// Other languages take the German path. A profile without variants falls back to its main prompt.
const Profile& builtin(std::string_view name) {
  for (const Profile& p : builtin_profiles())
    if (p.name == name) return p;
  // A misspelt name in a table row ends the test here instead of comparing the wrong profile.
  throw std::runtime_error("no built-in " + std::string(name));
}

struct Case {
  const char* profile;
  const char* lang;
  std::optional<const char*> country;
  // A pointer to member lets a row name the expected field, so the table needs no prompt text and
  // keeps working when the wording changes.
  std::string Profile::*expected;
};

TEST(PromptFor, PicksTheVariantForLanguageAndCountry) {
  const Case cases[] = {
      {"lawyer", "de", "DE", &Profile::system_prompt},
      {"lawyer", "en", "TR", &Profile::system_prompt_en_tr_neutral},
      {"lawyer", "tr", "DE", &Profile::system_prompt_tr_neutral},
      {"lawyer", "tr", "TR", &Profile::system_prompt_tr},
      {"lawyer", "fr", "DE", &Profile::system_prompt},
      {"lawyer", "fr", "TR", &Profile::system_prompt_de_tr_neutral},
      {"lawyer", "es", "TR", &Profile::system_prompt_de_tr_neutral},
      {"lawyer", "de", "TR", &Profile::system_prompt_de_tr_neutral},
      {"lawyer", "en", "GB", &Profile::system_prompt_en},
      {"lawyer", "en", std::nullopt, &Profile::system_prompt_en},
      {"lawyer", "tr", std::nullopt, &Profile::system_prompt_tr_neutral},
      {"lawyer", "de", " tr ", &Profile::system_prompt_de_tr_neutral},  // trimmed, any case
      {"health", "tr", "AT", &Profile::system_prompt_tr_neutral},
      {"steuerberater", "en", "US", &Profile::system_prompt_en},
      {"banking", "en", "tr", &Profile::system_prompt_en_tr_neutral},
      {"personal", "tr", "DE", &Profile::system_prompt_tr_neutral},
      {"allgemein", "fr", "TR", &Profile::system_prompt_de_tr_neutral},
      {"universal", "es", "ES", &Profile::system_prompt},
  };
  for (const Case& c : cases) {
    const Profile& p = builtin(c.profile);
    SCOPED_TRACE(std::string(c.profile) + " " + c.lang + " " + (c.country ? *c.country : "(none)"));
    // An empty optional means no country was given, which gives Turkish its neutral prompt, as any
    // country but TR does in the rows above.
    const auto country = c.country ? std::optional<std::string_view>(*c.country) : std::nullopt;
    EXPECT_EQ(p.prompt_for(c.lang, country), p.*c.expected);
  }
}

TEST(PromptFor, AUserProfileHasOnlyItsOwnPrompt) {
  Profile user;
  user.name = "kanzlei";
  user.label = "kanzlei";
  user.system_prompt = "Eigener Prompt.";
  user.source = "toml";
  for (const char* lang : {"de", "en", "tr", "fr"}) {
    for (const char* country : {"DE", "TR", "US"}) EXPECT_EQ(user.prompt_for(lang, country), "Eigener Prompt.");
    // The answer is de even for en and tr, because those variants are empty here and the prompt
    // handed out is system_prompt, the field that counts as German.
    EXPECT_EQ(user.prompt_lang_for(lang), "de") << lang;
  }
}

TEST(PromptLangFor, NamesTheLanguageOfThePickedPrompt) {
  const Profile& lawyer = builtin("lawyer");
  EXPECT_EQ(lawyer.prompt_lang_for("tr"), "tr");
  EXPECT_EQ(lawyer.prompt_lang_for("en"), "en");
  // No country is passed: the neutral variants are in the same language as the full ones, so the
  // language alone decides.
  EXPECT_EQ(lawyer.prompt_lang_for("fr"), "de");
  EXPECT_EQ(lawyer.prompt_lang_for("de"), "de");
}

}  // namespace
}  // namespace kestravane::profiles

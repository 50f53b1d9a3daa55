// The built-in profiles' prompts: composition, the sentences the API facade
// relies on, the neutral variants and the replacement step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kestravane/core/errors.h"
#include "kestravane/profiles/builtin_profiles.h"
#include "kestravane/profiles/prompt_rules.h"

namespace kestravane::profiles {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Reads the finished prompts of the built-in profiles and checks their wording, then the step that
// derives the neutral variants. The VARIANTS table drives most of the loops: it pairs a short
// field name with the member to read and the language sentence that member has to hold. Later
// tests compare neutral texts with full ones, and the last ones call apply_replacements and
// load_builtin_profile directly to see a pair that does not match exactly once raise
// InternalError.
const Profile& builtin(std::string_view name) {
  for (const Profile& p : builtin_profiles())
    if (p.name == name) return p;
  throw std::runtime_error("no built-in " + std::string(name));
}

// Moves on by one character after a hit, so overlapping hits count too: "aa" is found twice in
// "aaa". The needle must not be empty, since an empty one matches at every position.
std::size_t count(std::string_view text, std::string_view needle) {
  std::size_t n = 0;
  for (auto at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// Each prompt variant with the language sentence the facade replaces.
struct Variant {
  // The first two characters have to be the language code, because the test of the closing rules
  // cuts them off to look up the rules.
  const char* field;
  std::string Profile::*member;
  // The English sentences leave out the full stop, so a prompt may carry on after them with a
  // comma or a stop and still match.
  const char* sentence;
  const char* general_sentence;  // the allgemein profile's own form
};

// A neutral variant expects the same sentence as the full prompt of its language, so a replacement
// pair must leave that sentence intact.
const Variant VARIANTS[] = {
    {"de", &Profile::system_prompt, "Antworte stets auf Deutsch.", "Antworte praezise und professionell auf Deutsch."},
    {"de_tr_neutral", &Profile::system_prompt_de_tr_neutral, "Antworte stets auf Deutsch.",
     "Antworte praezise und professionell auf Deutsch."},
    {"en", &Profile::system_prompt_en, "Always respond in English", "Respond precisely and professionally in English"},
    {"en_tr_neutral", &Profile::system_prompt_en_tr_neutral, "Always respond in English",
     "Respond precisely and professionally in English"},
    {"tr", &Profile::system_prompt_tr, "Her zaman Türkçe yanıt ver.", "Kesin ve profesyonel biçimde Türkçe yanıt ver."},
    {"tr_neutral", &Profile::system_prompt_tr_neutral, "Her zaman Türkçe yanıt ver.",
     "Kesin ve profesyonel biçimde Türkçe yanıt ver."},
};

TEST(BuiltinProfiles, EightProfilesInOrderWithEveryFieldFilled) {
  const auto& all = builtin_profiles();
  // Has to stop the test on a mismatch, as the loop uses the same index for BUILTIN_PROFILE_NAMES.
  ASSERT_EQ(all.size(), 8u);
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Profile& p = all[i];
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.name, BUILTIN_PROFILE_NAMES[i]);
    // The order equals the position from 0 to 7, which leaves the numbers from 100 on to user
    // profiles.
    EXPECT_EQ(p.order, static_cast<int>(i));
    EXPECT_EQ(p.source, "builtin");
    EXPECT_FALSE(p.label.empty());
    EXPECT_FALSE(p.label_tr.empty());
    EXPECT_FALSE(p.pattern_groups.empty());
    for (const Variant& v : VARIANTS) EXPECT_FALSE((p.*v.member).empty()) << v.field;
  }
  EXPECT_EQ(builtin("universal").pattern_groups.size(), 21u);
  EXPECT_EQ(builtin("personal").pattern_groups,
            (std::vector<std::string>{"standard", "identifiers", "lawyer", "hr", "business", "sepa", "secrets", "intl"}));
  EXPECT_EQ(builtin("banking").label, "Banken & Finanzwesen");
  EXPECT_EQ(builtin("personal").label_tr, "İnsan Kaynakları (Personel)");
}

TEST(BuiltinProfiles, EveryPromptHoldsItsLanguageSentenceExactlyOnce) {
  for (const Profile& p : builtin_profiles()) {
    for (const Variant& v : VARIANTS) {
      SCOPED_TRACE(p.name + " " + v.field);
      const std::string& text = p.*v.member;
      const bool general = p.name == "allgemein";
      // Both forms are counted for each prompt: allgemein must have its own form once and the
      // common form not at all, the others the reverse. A missing or doubled sentence would leave
      // the facade without one clear place to replace.
      EXPECT_EQ(count(text, v.sentence), general ? 0u : 1u);
      EXPECT_EQ(count(text, v.general_sentence), general ? 1u : 0u);
    }
  }
}

TEST(BuiltinProfiles, PromptsEndWithTheRulesOfTheirLanguage) {
  for (const Profile& p : builtin_profiles()) {
    const bool secrecy = is_professional_secrecy(p.name);
    for (const Variant& v : VARIANTS) {
      SCOPED_TRACE(p.name + " " + v.field);
      // Turns "de_tr_neutral" into "de", so a neutral variant is held to the same closing rules as
      // the full prompt.
      const std::string lang(std::string_view(v.field).substr(0, 2));
      std::string tail(common_rules(lang));
      // The secrecy rule comes after the common rules, and EndsWith makes that order binding.
      if (secrecy) tail += secrecy_rule(lang);
      EXPECT_THAT(p.*v.member, EndsWith(tail));
      if (!secrecy) {
        // Looks through the whole text, since the rule could also have slipped in before the
        // common rules, where the check of the ending would not notice it.
        EXPECT_THAT(p.*v.member, Not(HasSubstr(std::string(secrecy_rule(lang)))));
      }
    }
  }
  // The loop gets its expected ending from the lookup functions themselves, so these two lines
  // compare with the Turkish constants directly, once with the secrecy rule and once without.
  EXPECT_THAT(builtin("health").system_prompt_tr, EndsWith(std::string(COMMON_RULES_TR) + std::string(SECRECY_RULE_TR)));
  EXPECT_THAT(builtin("banking").system_prompt_tr, EndsWith(std::string(COMMON_RULES_TR)));
}

// Typing slips in the data files: a sentence joined without a blank, double
// blanks, stray white space at either end, a line break kept by mistake.
TEST(BuiltinProfiles, TextsAreCleanlyJoined) {
  for (const Profile& p : builtin_profiles()) {
    for (const Variant& v : VARIANTS) {
      SCOPED_TRACE(p.name + " " + v.field);
      const std::string& text = p.*v.member;
      EXPECT_THAT(text, Not(HasSubstr("  ")));
      EXPECT_THAT(text, Not(HasSubstr("\n")));
      // front and back need a text that is not empty; the test of the filled fields covers that.
      EXPECT_NE(text.front(), ' ');
      EXPECT_NE(text.back(), ' ');
      // Starts at 1 and stops before the last character so that both neighbours exist. Writing i +
      // 1 < size instead of i < size - 1 also avoids wrapping round on an empty text.
      for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] != '.') continue;
        const char before = text[i - 1], after = text[i + 1];
        // A small letter, a stop and a capital count as a missing blank: "Ende.Neu" fails and
        // "Ende. Neu" passes. An abbreviation such as "z.B." fails as well and has to be written
        // "z. B.". The letters are compared as single ASCII bytes, so umlauts next to the stop are
        // not looked at. The message shows up to 20 bytes around the spot.
        EXPECT_FALSE(before >= 'a' && before <= 'z' && after >= 'A' && after <= 'Z') << text.substr(i < 10 ? 0 : i - 10, 20);
      }
    }
  }
}

TEST(NeutralPrompts, CarryNoCountrySpecificReference) {
  for (const Profile& p : builtin_profiles()) {
    SCOPED_TRACE(p.name);
    // The search minds case and finds parts of words: "deutsche" also catches "deutschen", but not
    // the "Deutsch" in the language sentence that has to stay.
    for (const char* word : {"DSGVO", "deutsche", "BDSG", "VVG", "AGG", "BGB", "KWG", "DATEV", "EStG"})
      EXPECT_THAT(p.system_prompt_de_tr_neutral, Not(HasSubstr(word))) << word;
    for (const char* word : {"German", "GDPR", "DATEV", "AGG"})
      EXPECT_THAT(p.system_prompt_en_tr_neutral, Not(HasSubstr(word))) << word;
    for (const char* word : {"Türkiye", "TMK", "TTK", "GVK", "Tekdüzen", "BDDK", "SPK"})
      EXPECT_THAT(p.system_prompt_tr_neutral, Not(HasSubstr(word))) << word;
  }
}

TEST(NeutralPrompts, DeriveFromTheFullPrompts) {
  const Profile& ins = builtin("versicherung");
  EXPECT_THAT(ins.system_prompt, HasSubstr("(Art. 22 DSGVO, § 37 BDSG — dieselbe Grenze"));
  // The citations and the dash are gone but the opening bracket stays, so the pair has to cut
  // exactly between the two.
  EXPECT_THAT(ins.system_prompt_de_tr_neutral, HasSubstr("(dieselbe Grenze"));
  EXPECT_THAT(ins.system_prompt_de_tr_neutral, HasSubstr("bei einem Versicherer"));
  EXPECT_THAT(ins.system_prompt_de_tr_neutral, HasSubstr("korrekte Fachsprache des anwendbaren Versicherungsvertragsrechts"));

  const Profile& tax = builtin("steuerberater");
  // The sentence now ends right after "English"; the clause on German abbreviations, still in the
  // full prompt below, must go together with its comma.
  EXPECT_THAT(tax.system_prompt_en_tr_neutral, HasSubstr("Always respond in English. Two kinds of values"));
  EXPECT_THAT(tax.system_prompt_en_tr_neutral, HasSubstr("Use correct tax terminology and the applicable chart of accounts."));
  EXPECT_THAT(tax.system_prompt_en, HasSubstr("keeping German statute/account abbreviations as-is"));
  EXPECT_THAT(tax.system_prompt_tr_neutral, StartsWith("Sen, vergi danışmanlığı bürolarında"));
  EXPECT_THAT(tax.system_prompt_tr_neutral,
              HasSubstr("(ilgili ülkenin gelir, kurumlar, katma değer ve genel vergi usul mevzuatı) ve ilgili muhasebe "
                        "hesap planını esas al"));

  EXPECT_THAT(builtin("lawyer").system_prompt_de_tr_neutral,
              HasSubstr("korrekte Normzitate der anwendbaren Rechtsordnung"));
  EXPECT_THAT(builtin("lawyer").system_prompt_tr_neutral, HasSubstr("ilgili hukuk düzenine uygun isabetli mevzuat atıfları"));
  EXPECT_THAT(builtin("banking").system_prompt_tr_neutral, HasSubstr("(ilgili bankacılık düzenlemesi, ödeme sistemleri, Basel III)"));
  EXPECT_THAT(builtin("personal").system_prompt_en_tr_neutral,
              HasSubstr("follow the applicable equal-treatment law: no disadvantage"));
  // Counterpart to the list of banned words: the full Turkish prompts of these five do name the
  // country, so their neutral texts have to differ.
  for (const char* name : {"lawyer", "steuerberater", "health", "banking", "versicherung"})
    EXPECT_THAT(builtin(name).system_prompt_tr, HasSubstr("Türkiye'deki")) << name;
}

TEST(NeutralPrompts, EqualThePlainPromptsWhereNothingIsCountrySpecific) {
  for (const char* name : {"universal", "personal", "allgemein"})
    EXPECT_EQ(builtin(name).system_prompt_tr_neutral, builtin(name).system_prompt_tr) << name;
  const Profile& general = builtin("allgemein");
  EXPECT_EQ(general.system_prompt_de_tr_neutral, general.system_prompt);
  EXPECT_EQ(general.system_prompt_en_tr_neutral, general.system_prompt_en);
  // Guards against a build that simply copies the full prompt into the neutral field, which the
  // equalities above would accept.
  EXPECT_NE(builtin("health").system_prompt_tr_neutral, builtin("health").system_prompt_tr);
}

TEST(ApplyReplacements, EachPairMustMatchExactlyOnceInTheTextAsItStands) {
  // Pairs run in order on the changing text: "a deutsche Bank b" becomes "a Bank b", then "a
  // Sparkasse b". In the next check "x y" turns into "yy y", where "yy" occurs once; in the
  // starting text it does not occur at all.
  EXPECT_EQ(apply_replacements("a deutsche Bank b", {{"deutsche ", ""}, {"Bank", "Sparkasse"}}), "a Sparkasse b");
  // The second pair sees the result of the first.
  EXPECT_EQ(apply_replacements("x y", {{"x", "yy"}, {"yy", "z"}}), "z y");

  struct Case {
    std::string text;
    std::string old_text;
    std::string message;
  };
  // An empty search text is reported as found 0x, although a plain find would match it everywhere,
  // so such a pair is refused like one without a hit.
  const Case cases[] = {
      {"ohne Treffer", "DSGVO", "neutral prompt replacement must match exactly once, found 0x: 'DSGVO'"},
      {"DSGVO und DSGVO", "DSGVO", "neutral prompt replacement must match exactly once, found 2x: 'DSGVO'"},
      {"abc", "", "neutral prompt replacement must match exactly once, found 0x: ''"},
  };
  for (const Case& c : cases) {
    try {
      apply_replacements(c.text, {{c.old_text, "x"}});
      // Reached when nothing was thrown, which would otherwise let the case pass unnoticed.
      ADD_FAILURE() << c.text;
    } catch (const core::InternalError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(BuiltinProfileFile, AReplacementPairThatDoesNotMatchStopsTheBuild) {
  // The process number keeps test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("kv-profile-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "health.toml";
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the loader reads it. The German prompt lacks "deutsche ", which makes the one neutral
  // pair fail.
  std::ofstream(file) << "name = \"health\"\nlabel = \"Gesundheit\"\nlabel_tr = \"Sağlık\"\norder = 3\n"
                         "pattern_groups = [\"standard\"]\n[prompt]\nde = \"Du bist ein Assistent.\"\n"
                         "en = \"You are an assistant.\"\ntr = \"Sen bir asistansın.\"\n"
                         "[neutral]\nde = [[\"deutsche \", \"\"]]\n";
  try {
    load_builtin_profile(file);
    ADD_FAILURE() << "built";
  } catch (const core::InternalError& e) {
    // The error has to name the file as well as the pair, because the same search text may stand
    // in several profile files.
    EXPECT_THAT(e.what(), HasSubstr("health.toml"));
    EXPECT_THAT(e.what(), HasSubstr("found 0x: 'deutsche '"));
  }
  std::filesystem::remove_all(dir);
}

TEST(FacadeNotes, PickTheLanguageWithGermanAsFallback) {
  // This note starts with a blank and can be put straight after another text; data_min_note does
  // not, so whoever joins it has to add the gap.
  EXPECT_THAT(chat_intent_note("fr"), StartsWith(" WICHTIG fuer DIESE Nachricht"));
  EXPECT_THAT(chat_intent_note("en"), StartsWith(" IMPORTANT for THIS message"));
  EXPECT_THAT(chat_intent_note("tr"), StartsWith(" ÖNEMLİ — BU mesaj için"));
  EXPECT_THAT(data_min_note("de"), StartsWith("Wenn du ein Schreiben"));
  EXPECT_THAT(data_min_note("en"), StartsWith("When you draft"));
  EXPECT_THAT(data_min_note("tr"), StartsWith("Bir yazı veya belge"));
  EXPECT_THAT(data_min_note("es"), StartsWith("Wenn du ein Schreiben"));
}

}  // namespace
}  // namespace kestravane::profiles

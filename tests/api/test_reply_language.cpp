/*
 * Pins the wording of the prompts that ask a model to rewrite a draft in another language or
 * script. Both builders take a pair of kind ("language" or "script") and value:
 * rewrite_instruction builds the instruction and rewrite_system the system prompt. The tests
 * compare literal text, so a change of wording in the builders has to be repeated here.
 */
#include <gtest/gtest.h>

#include "kestravane/api/reply_language.h"

namespace kestravane::api {
namespace {

// The English part is spelled out in full once, for Italian; the other tests check only its
// beginning.
const std::string CORE_IT =
    "Rewrite the draft above entirely in Italian. Keep all names, numbers, amounts, dates, case/file numbers and any "
    "placeholder tokens exactly as they already appear in the draft — do not translate, replace or transliterate "
    "them. Output only the rewritten text, no preamble, no commentary.";

TEST(ReplyLanguage, LanguageInstructionIsNativeLineThenEnglishCore) {
  EXPECT_EQ(rewrite_instruction({"language", "it"}),
            "Per favore, riscrivi il testo sopra interamente in italiano. " + CORE_IT);
  EXPECT_TRUE(rewrite_instruction({"language", "de"}).starts_with(
      "Bitte schreibe den obigen Entwurf vollständig auf Deutsch um. Rewrite the draft above entirely in German."));
}

// The added lines follow the plain instruction, each after one space. For German the same flag
// must change nothing.
TEST(ReplyLanguage, TurkishCaseAddsTheStemLines) {
  const std::string plain = rewrite_instruction({"language", "tr"});
  const std::string tr = rewrite_instruction({"language", "tr"}, true);
  EXPECT_EQ(tr, plain + " " + TR_STEM_LINE_TR + " " + TR_STEM_LINE_EN);
  EXPECT_TRUE(tr.ends_with("a Turkish case ending may follow the name after an apostrophe."));
  EXPECT_EQ(rewrite_instruction({"language", "de"}, true), rewrite_instruction({"language", "de"}));
}

TEST(ReplyLanguage, ScriptInstructionNamesTheScript) {
  EXPECT_TRUE(rewrite_instruction({"script", "cyrillic"})
                  .starts_with("Rewrite the draft above entirely in the language of the user's original message "
                               "(written in Cyrillic script). Keep all names"));
  // An unknown script doesn't raise an error; it falls back to the general phrase "the original
  // script".
  EXPECT_NE(rewrite_instruction({"script", "klingon"}).find("(written in the original script)"), std::string::npos);
}

// Each half names the target in its own language, "French" and then "Französisch", so a new
// language needs both names.
TEST(ReplyLanguage, SystemPromptIsEnglishThenGerman) {
  const std::string s = rewrite_system({"language", "fr"});
  EXPECT_TRUE(s.starts_with("You are an editor. Rewrite the draft that follows entirely in French — keep"));
  EXPECT_NE(s.find(" — Du bist Redakteur. Schreibe den folgenden Entwurf vollständig auf Französisch um — "),
            std::string::npos);
  EXPECT_NE(s.find("EXACTLY"), std::string::npos);
  EXPECT_NE(s.find("GENAU"), std::string::npos);
  EXPECT_TRUE(s.ends_with("Gib NUR das umgeschriebene Dokument aus — kein Vorwort, keine Anmerkung, keine Erklärung."));
  EXPECT_NE(rewrite_system({"script", "arabic"}).find("auf der Sprache der ursprünglichen Nutzeranfrage (Arabic-Schrift) um"),
            std::string::npos);
}

}  // namespace
}  // namespace kestravane::api

// The text table of the case analyses and work products: every key in
// every language with the same placeholders as German, no bracket plurals
// outside German, plural choices by each language's rule, values inserted
// as they stand, and language tags folded to the five languages.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "kestravane/case/case_texts.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"

namespace kestravane::cases {
namespace {

// The placeholder names of a text: "{name}" and "{name, plural, …}".
std::set<std::string> placeholders(const std::string& text) {
  std::set<std::string> out;
  static const auto re = core::Regex::compile(std::string_view(R"(\{([a-z_]+)(?:\}|,))"));
  const std::u32string t = core::to_u32(text);
  for (const auto& m : re->finditer(t)) out.insert(core::to_utf8(m.group(1)));
  return out;
}

TEST(CaseTexts, EveryKeyInEveryLanguageWithGermansPlaceholders) {
  const auto keys = case_text_keys();
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << "a key appears twice";
  for (const auto& key : keys) {
    const std::string german = case_text_raw("de", key);
    ASSERT_FALSE(german.empty()) << key;
    for (const auto& lang : case_text_languages()) {
      const std::string text = case_text_raw(lang, key);
      EXPECT_FALSE(text.empty()) << key << " has no " << lang << " text";
      // A text may name a value by another of its call's values that says
      // the same for a reader (the types by their names, not their ids).
      std::set<std::string> wanted = placeholders(german);
      static const std::map<std::string, std::pair<std::string, std::string>> SAME_VALUE = {
          {"compl.no_document", {"types", "names"}}};
      if (auto it = SAME_VALUE.find(key); it != SAME_VALUE.end() && lang != "de") {
        wanted.erase(it->second.first);
        wanted.insert(it->second.second);
      }
      EXPECT_EQ(placeholders(text), wanted) << key << " in " << lang;
    }
  }
}

TEST(CaseTexts, NoBracketPluralsOutsideGerman) {
  // German keeps its texts as they always were ("Dokument(e)"); the other
  // languages choose the form by the count.
  static const auto bracket = core::Regex::compile(std::string_view(R"(\w\((e|en|n|s|se|r|x|es)\))"));
  for (const auto& key : case_text_keys())
    for (const auto& lang : case_text_languages()) {
      if (lang == "de") continue;
      const std::string text = case_text_raw(lang, key);
      EXPECT_FALSE(bracket->search(core::to_u32(text)).has_value()) << key << " in " << lang << ": " << text;
    }
}

TEST(CaseTexts, PluralChoicesFollowTheLanguage) {
  struct Case {
    const char* lang;
    const char* n;
    const char* want;
  };
  const Case cases[] = {
      {"en", "0", "0 documents in the file."},     {"en", "1", "1 document in the file."},
      {"en", "2", "2 documents in the file."},     {"fr", "0", "0 document au dossier."},
      {"fr", "1", "1 document au dossier."},       {"fr", "2", "2 documents au dossier."},
      {"es", "1", "1 documento en el expediente."}, {"es", "3", "3 documentos en el expediente."},
      {"tr", "3", "Dosyada 3 belge var."},         {"de", "1", "1 Dokument(e) in der Akte."},
  };
  for (const auto& c : cases) EXPECT_EQ(say(c.lang, "wp.docs.head", {{"n", c.n}}), c.want) << c.lang << " " << c.n;
  // Two counts in one text, each with its own form.
  EXPECT_EQ(say("en", "wp.cmp.head", {{"n", "1"}, {"pairs", "3"}}), "1 difference in 3 compared pairs.");
  EXPECT_EQ(say("fr", "wp.cmp.head", {{"n", "0"}, {"pairs", "2"}}), "0 écart dans 2 paires comparées.");
  // An exact choice wins over the category.
  EXPECT_EQ(fill_case_text("en", "{n, plural, =0 {none} one {# item} other {# items}}", {{"n", "0"}}), "none");
}

TEST(CaseTexts, ValuesAreInsertedAsTheyStand) {
  // A file name with braces or a hash sign is not read as a placeholder.
  EXPECT_EQ(say("en", "cmp.period_unknown", {{"file", "{n} #1.txt"}}).rfind("The period of '{n} #1.txt' is unknown", 0), 0u);
  EXPECT_EQ(say("en", "cross.undated", {{"n", "2"}, {"files", "a{x}.txt, #b.txt"}}),
            "2 documents without a period left out: a{x}.txt, #b.txt");
  // A placeholder without a value stays visible rather than vanishing.
  EXPECT_EQ(say("de", "ref.page"), "S. {page}");
}

TEST(CaseTexts, LanguageTags) {
  const std::pair<const char*, const char*> tags[] = {{"de", "de"}, {"en-GB", "en"}, {"en_US", "en"}, {"fr", "fr"},
                                                      {"es", "es"}, {"tr", "tr"},     {"", "de"},      {"xx", "de"}};
  for (const auto& [tag, want] : tags) EXPECT_EQ(case_text_language(tag), want) << tag;
  // An unknown language gets German; an unknown key shows itself.
  EXPECT_EQ(say("xx", "wp.sec.fulfilled"), "Erfüllt");
  EXPECT_EQ(say("en", "no.such.key"), "no.such.key");
}

}  // namespace
}  // namespace kestravane::cases

// The language word lists: sizes and the rules the detector relies on.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/lexicon/lang.h"

namespace kestravane::lexicon {
namespace {

// The word lists hold UTF-32 strings, so each UTF-8 literal below has to be converted before it
// can be looked up.
std::u32string u(std::string_view s) { return core::to_u32(s); }

// A word in both lists would count for German and English at once and so could not tell them
// apart.
TEST(LangLists, DetectionListsHaveTheirSizesAndShareNoWord) {
  EXPECT_EQ(DE_WORDS().size(), 44u);
  EXPECT_EQ(EN_WORDS().size(), 36u);
  for (const auto& w : DE_WORDS()) EXPECT_EQ(EN_WORDS().count(w), 0u) << core::to_utf8(w);
  for (const char* w : {"der", "für", "des", "zur"}) EXPECT_EQ(DE_WORDS().count(u(w)), 1u) << w;
  for (const char* w : {"the", "as", "those"}) EXPECT_EQ(EN_WORDS().count(u(w)), 1u) << w;
}

TEST(LangLists, RawAndCleanedReplyListSizes) {
  // Each row gives the language, the raw size and the size after cleaning: German drops from 88 to
  // 68 words, while Turkish keeps all 85. A change to a list has to be matched here.
  const std::tuple<const char*, std::size_t, std::size_t> sizes[] = {
      {"de", 88, 68}, {"en", 72, 58}, {"tr", 85, 85}, {"fr", 42, 26}, {"es", 40, 18},
      {"it", 30, 17}, {"pt", 32, 19}, {"nl", 28, 21}, {"pl", 26, 20},
  };
  EXPECT_EQ(REPLY_AMBIGUOUS_WORDS().size(), 20u);
  for (auto [lang, raw, cleaned] : sizes) {
    const auto& list = raw_reply_words().at(lang);
    EXPECT_EQ(list.size(), raw) << lang;
    // A set drops duplicates, so an equal size proves that the raw list repeats no word.
    EXPECT_EQ(std::set<std::u32string>(list.begin(), list.end()).size(), raw) << lang << " has repeats";
    EXPECT_EQ(reply_words().at(lang).size(), cleaned) << lang;
  }
  // The German and English raw lists begin with the detection words.
  for (const auto& w : DE_WORDS()) {
    const auto& de = raw_reply_words().at("de");
    // The search stops after 44 entries, and reaching that end means "not found". As the 44
    // detection words are distinct, they fill these places completely, in any order.
    EXPECT_NE(std::find(de.begin(), de.begin() + 44, w), de.begin() + 44);
  }
}

TEST(LangLists, CleanedListsAreDisjointLowerCaseAndKeepTheTellingWords) {
  std::map<std::u32string, std::string> owner;
  for (const auto& [lang, words] : reply_words()) {
    for (const auto& w : words) {
      // emplace refuses a word that an earlier language already owns, and the message then names
      // both languages.
      EXPECT_TRUE(owner.emplace(w, lang).second) << core::to_utf8(w) << " in " << lang << " and " << owner[w];
      // The size counts code points, so a single accented letter is rejected too.
      EXPECT_GT(w.size(), 1u);
      EXPECT_EQ(REPLY_AMBIGUOUS_WORDS().count(w), 0u);
    }
  }
  const std::pair<const char*, std::vector<const char*>> telling[] = {
      {"de", {"nicht", "bitte", "danke", "tschuess"}},
      {"en", {"the", "please", "thanks", "would"}},
      {"tr", {"için", "icin", "lütfen", "teşekkürler", "misiniz"}},
      {"fr", {"avec", "merci", "veuillez", "cordialement"}},
      {"es", {"gracias", "usted", "atentamente", "saludos"}},
      {"it", {"grazie", "buongiorno", "questo", "saluti"}},
      {"pt", {"obrigado", "você", "não", "atenciosamente"}},
      {"nl", {"het", "niet", "bedankt", "alstublieft"}},
      {"pl", {"nie", "jest", "dziękuję", "proszę"}},
  };
  // Guards against cleaning that removes too much: these words must survive it, including ASCII
  // spellings such as "icin" beside "için".
  for (const auto& [lang, words] : telling) {
    for (const char* w : words) EXPECT_EQ(reply_words().at(lang).count(u(w)), 1u) << lang << " " << w;
  }
  // Shared or ambiguous words count for nobody.
  for (const char* w : {"hallo", "das", "de", "la", "no", "in"}) EXPECT_EQ(owner.count(u(w)), 0u) << w;
}

}  // namespace
}  // namespace kestravane::lexicon

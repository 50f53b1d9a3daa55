#include <gtest/gtest.h>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/turkish.h"
#include "kestravane/lexicon/word_lists.h"

namespace kestravane::lexicon {
namespace {

TEST(Stopwords, FixedListsHaveTheirSizes) {
  EXPECT_EQ(LEGAL_ROLE_STOPWORDS().size(), 236u);
  EXPECT_EQ(POSSESSED_THING_WORDS().size(), 38u);
  EXPECT_EQ(DEPARTMENT_WORDS().size(), 13u);
  EXPECT_EQ(HR_BRANCH_WORDS().size(), 9u);
  EXPECT_EQ(STOPWORDS_AMBIGUOUS_SURNAMES().size(), 25u);
  EXPECT_EQ(STOPWORDS_EN().size(), 173u);
  EXPECT_EQ(STOPWORDS_ES().size(), 26u);
  EXPECT_EQ(TRADE_WORDS().size(), 136u);
  EXPECT_EQ(STOPWORDS_WRITTEN().size(), 1494u);
  EXPECT_EQ(STOPWORDS().size(), 1758u);  // 32 words of the four merged lists are already written
}

TEST(Stopwords, MergeAddsTheFourLists) {
  const auto& all = STOPWORDS();
  for (const WordSet* part : {&STOPWORDS_WRITTEN(), &LEGAL_ROLE_STOPWORDS(), &POSSESSED_THING_WORDS(),
                              &DEPARTMENT_WORDS(), &HR_BRANCH_WORDS()})
    for (const auto& w : *part) EXPECT_TRUE(all.count(w));
  EXPECT_TRUE(all.count(U"Arbeitgeber"));
  EXPECT_TRUE(all.count(U"Buchhaltung"));
  // membership is exact
  EXPECT_TRUE(all.count(U"Herr"));
  EXPECT_FALSE(all.count(U"HERR"));
  EXPECT_FALSE(all.count(U"herr"));
  for (const auto& w : all) EXPECT_FALSE(core::islower(w)) << "lower-case entry";
  for (std::u32string_view w : {U"Am", U"Die", U"Frau", U"GmbH", U"Euro", U"Berg", U"Bern", U"Klein", U"Befund-Nr",
                                U"Januar", U"Montag", U"Deutsch", U"API", U"Istanbul", U"Hamburger"})
    EXPECT_TRUE(all.count(std::u32string(w))) << core::lower(std::string(w.begin(), w.end()));
}

TEST(Stopwords, SpokenPunctuationOfADictationIsNoName) {
  // A transcribed dictation keeps its punctuation as words ("Herrn Jörg
  // Wendehals Komma Lindenstraße 44"): none of them may join a name.
  for (std::u32string_view w : {U"Komma", U"Punkt", U"Doppelpunkt", U"Schrägstrich", U"Bindestrich", U"Absatz",
                                U"Klammer", U"Fragezeichen"})
    EXPECT_TRUE(STOPWORDS().count(std::u32string(w))) << core::to_utf8(w);
  for (std::u32string_view w : {U"comma", U"period", U"colon", U"paragraph", U"slash", U"stroke", U"dash"})
    EXPECT_TRUE(STOPWORDS_EN().count(std::u32string(w))) << core::to_utf8(w);
  for (std::u32string_view w : {U"coma", U"punto", U"aparte", U"seguido", U"barra", U"guion"})
    EXPECT_TRUE(STOPWORDS_ES().count(std::u32string(w))) << core::to_utf8(w);
}

TEST(Stopwords, LegalRolesHoldTheColleagueForms) {
  // "Herrn Kollegen Schmidt": the plural and dative forms are legal-role
  // words, and they stay in the base list (salutations of letters).
  for (std::u32string_view w : {U"Kollegen", U"Kolleginnen"}) {
    EXPECT_TRUE(LEGAL_ROLE_STOPWORDS().count(std::u32string(w)));
    EXPECT_TRUE(STOPWORDS_WRITTEN().count(std::u32string(w)));
  }
  for (const auto& w : LEGAL_ROLE_STOPWORDS()) EXPECT_TRUE(core::isupper(w.substr(0, 1))) << "capitalised";
}

TEST(Stopwords, LowerCaseListsAreLowerCase) {
  for (const WordSet* s : {&STOPWORDS_EN(), &STOPWORDS_ES(), &TRADE_WORDS(), &STOPWORDS_AMBIGUOUS_SURNAMES()})
    for (const auto& w : *s) EXPECT_EQ(core::lower(w), w);
  for (const auto& w : TRADE_WORDS())
    for (char32_t c : w) EXPECT_TRUE(c != U'ä' && c != U'ö' && c != U'ü') << "trade words write umlauts as ae/oe/ue";
  for (std::u32string_view w : {U"agentur", U"apotheke", U"autohaus", U"baeckerei", U"beratung", U"handel",
                                U"holding", U"kanzlei", U"praxis", U"service"})
    EXPECT_TRUE(TRADE_WORDS().count(std::u32string(w)));
}

TEST(Stopwords, TurkishLookupFolds) {
  for (std::u32string_view w : {U"İSTANBUL", U"Istanbul", U"ıstanbul", U"  istanbul ", U"ŞİRKET", U"sirket", U"şirket"})
    EXPECT_TRUE(is_tr_stopword(w));
  EXPECT_FALSE(is_tr_stopword(U""));
  EXPECT_FALSE(is_tr_stopword(U"Ahmet"));
  for (const auto& w : STOPWORDS_TR()) EXPECT_TRUE(STOPWORDS_TR_FOLDED().count(fold_key(w)));
  EXPECT_TRUE(std::is_sorted(STOPWORDS_TR().begin(), STOPWORDS_TR().end()));
  EXPECT_EQ(STOPWORDS_TR().size(), 1553u);
  EXPECT_EQ(STOPWORDS_TR_FOLDED().size(), 1053u);  // Turkish, ASCII and dotted-i spellings collapse
  for (std::u32string_view w : {U"ve", U"çünkü", U"merhaba", U"saygılarımla", U"kadıköy", U"üsküdar", U"almanya",
                                U"valiliği", U"danıştay", U"vekaletname", U"caddesi", U"pazartesi", U"bakanligi",
                                U"Asliye", U"YEVMİYE"})
    EXPECT_TRUE(is_tr_stopword(w)) << core::to_utf8(std::u32string(w));
}

}  // namespace
}  // namespace kestravane::lexicon

#include "kestravane/lexicon/tr_places.h"

namespace kestravane::lexicon {
namespace {

TEST(TurkishPlaces, ProvincesAndAliases) {
  ASSERT_EQ(TR_IL_LIST().size(), 81u);
  EXPECT_EQ(TR_IL_LIST().front(), U"Adana");
  EXPECT_EQ(TR_IL_LIST()[33], U"İstanbul");  // plate code 34
  EXPECT_EQ(TR_IL_LIST().back(), U"Düzce");
  EXPECT_EQ(TR_IL_ALIASES().size(), 6u);
}

// The filter in front of a list may let a word through that the list lacks,
// but must never turn away a word the list holds: every entry of the big
// lists passes, and the filtered look-up answers as the set does.
TEST(Stopwords, FilterPassesEveryListedWord) {
  for (const WordSet* set : {&STOPWORDS(), &STOPWORDS_EN(), &TRADE_WORDS(), &LEGAL_ROLE_STOPWORDS()}) {
    const WordFilter filter(*set);
    for (const auto& w : *set) EXPECT_TRUE(filter.may_contain(w)) << core::to_utf8(w);
    for (const std::u32string& w : {std::u32string(U"Gartenzwergverein"), std::u32string(U"xq"), std::u32string()})
      EXPECT_EQ(contains(*set, filter, w), set->count(w) != 0);
  }
  const WordFilter empty{WordSet{}};
  EXPECT_FALSE(empty.may_contain(U"Rechnung"));
}

// The flat index answers as the set it was built from: every entry is found,
// and words the set lacks (a prefix or an extension of an entry, another
// case, the empty word) are not, also in a set that holds the empty word,
// an entry beginning beyond Latin-1 and entries longer than the lengths the
// first-letter look counts one by one.
TEST(Stopwords, FlatIndexAnswersAsItsSet) {
  const std::u32string long_word(70, U'a');
  const WordSet with_empty = make_set({U"", U"Ab", U"abc", U"Straße", U"x", U"Łódź", long_word, U"ą"});
  for (const WordSet* set :
       {&STOPWORDS(), &STOPWORDS_EN(), &TRADE_WORDS(), &LEGAL_ROLE_STOPWORDS(), &with_empty}) {
    const WordIndex index(*set);
    EXPECT_EQ(index.size(), set->size());
    for (const auto& w : *set) {
      EXPECT_TRUE(index.contains(w)) << core::to_utf8(w);
      for (const std::u32string& other : {w + U"x", w.substr(0, w.size() / 2), core::upper(w), core::lower(w)})
        EXPECT_EQ(index.contains(other), set->count(other) != 0) << core::to_utf8(other);
    }
    for (const std::u32string& w : {std::u32string(U"Gartenzwergverein"), std::u32string(U"xq"), std::u32string(),
                                    std::u32string(64, U'a'), std::u32string(U"Łodź"), std::u32string(U"ąb")})
      EXPECT_EQ(index.contains(w), set->count(w) != 0) << core::to_utf8(w);
  }
  EXPECT_FALSE(WordIndex(WordSet{}).contains(U"Rechnung"));
  EXPECT_FALSE(WordIndex(WordSet{}).contains(U""));
}

}  // namespace
}  // namespace kestravane::lexicon

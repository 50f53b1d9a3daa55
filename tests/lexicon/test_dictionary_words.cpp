// Ordinary words from the word lists, read from a small fixture folder:
// the rule for German, English and Spanish lists, the common surnames, and a
// missing list that counts as empty.
#include <gtest/gtest.h>

#include <memory>

#include "kestravane/core/env.h"
#include "kestravane/lexicon/dictionary_words.h"

namespace kestravane::lexicon {
namespace {

// The lists are read once per process: this is the only test of this
// program that reads them, so the fixture folder is the one they come from.
TEST(DictionaryWords, OrdinaryWordsProperNounsAndSurnames) {
  auto env = std::make_shared<core::MapEnvironment>();
  env->set("KESTRAVANE_DICT_DIR", std::string(KV_FIXTURES_DIR) + "/lexicon/dict");
  auto previous = core::set_environment(env);
  struct Case {
    const char32_t* word;
    const char* lang;
    bool ordinary;
  } cases[] = {
      {U"nur", "de", true},        // small letters only: an adverb
      {U"Nur", "de", true},        // ... also at the start of a sentence
      {U"Daneben", "de", true},
      {U"Gärtner", "de", false},   // a noun, but also a common surname
      {U"Innenhof", "de", true},   // a noun
      {U"Peter", "de", false},     // a capitalised entry that is a first name
      {U"Wolf", "de", false},      // a noun and a common surname
      {U"Kurz", "de", false},      // an adjective and a common surname
      {U"Heide", "de", false},     // a noun and a first name
      {U"Schmitz", "de", false},   // not in the list
      {U"Date", "en", true},       {U"Hey", "en", true},  {U"Per", "en", true},
      {U"Mike", "en", false},      // the list has the proper noun too
      {U"Rob", "en", false},
      {U"para", "es", true},       {U"Pablo", "es", false},  // Spanish lists hold names in small letters
      {U"montaña", "es", true},
      {U"maison", "fr", false},    // no French list in the folder
      {U"nur", "xx", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_ordinary_word(c.word, c.lang), c.ordinary) << c.lang;
  EXPECT_TRUE(dictionary_available("de"));
  EXPECT_TRUE(dictionary_available("en"));  // one of its two files is enough
  EXPECT_FALSE(dictionary_available("fr"));
  // Exact entries only: no prefix, extension or other case of an entry, and
  // a word written decomposed is found in its composed form.
  struct Lookup {
    const char32_t* word;
    const char* lang;
    bool found;
  } lookups[] = {
      {U"Gärtner", "de", true},  {U"gärtner", "de", false},   {U"Ga\u0308rtner", "de", true},
      {U"Gärtne", "de", false},  {U"Gärtnerin", "de", false}, {U"Medizin", "de", true},
      {U"Medizi", "de", false},  {U"", "de", false},          {U"montaña", "es", true},
      {U"montan\u0303a", "es", true}, {U"Innenhof", "en", false},
  };
  for (const auto& c : lookups)
    EXPECT_EQ(dictionary_has(c.lang, c.word), c.found) << c.lang << " " << std::u32string_view(c.word).size();
  for (const char32_t* name : {U"Koch", U"Bauer", U"Wolf", U"Vogel", U"Müller", U"García", U"O'Brien"})
    EXPECT_TRUE(is_common_surname(name));
  EXPECT_TRUE(is_common_surname(U"koch"));
  EXPECT_FALSE(is_common_surname(U"Gartenzwerg"));
  core::set_environment(previous);
}

}  // namespace
}  // namespace kestravane::lexicon

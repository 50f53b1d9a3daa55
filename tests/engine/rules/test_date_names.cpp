#include "kestravane/engine/rules/date_names.h"

#include <gtest/gtest.h>

#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"

namespace kestravane::engine {
namespace {

using std::chrono::year_month_day;
year_month_day ymd(int y, unsigned m, unsigned d) {
  return year_month_day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}
std::string u8(std::u32string_view s) { return core::to_utf8(s); }

TEST(DateNames, MonthLookup) {
  const auto& m = month_parse();
  EXPECT_EQ(m.at(U"april").lang, "en");
  EXPECT_EQ(m.at(U"august").lang, "en");
  EXPECT_EQ(m.at(U"september").lang, "en");
  EXPECT_EQ(m.at(U"november").lang, "en");
  EXPECT_EQ(m.at(U"mai").lang, "fr");
  EXPECT_EQ(m.at(U"mai").month, 5);
  EXPECT_EQ(m.at(U"märz").lang, "de");
  EXPECT_EQ(m.at(U"marz").month, 3);
  EXPECT_EQ(m.at(U"fevrier").month, 2);
  EXPECT_EQ(m.at(U"aout").month, 8);
  EXPECT_EQ(m.at(U"decembre").month, 12);
  EXPECT_EQ(m.at(U"diciembre").lang, "es");
  // 48 canonical words, less the shared ones (april, august, september,
  // november, mai), plus four ASCII spellings and three Austrian names
  // (jänner, janner, feber).
  EXPECT_EQ(m.size(), 48u - 5u + 4u + 3u);
  EXPECT_EQ(m.at(U"jänner").lang, "de");
  EXPECT_EQ(m.at(U"jänner").month, 1);
  EXPECT_EQ(m.at(U"janner").month, 1);
  EXPECT_EQ(m.at(U"feber").month, 2);
  EXPECT_EQ(tr_month_number(U"Şubat"), 2);
  EXPECT_EQ(tr_month_number(U"SUBAT"), 2);
  EXPECT_EQ(tr_month_number(U"aralik"), 12);
  EXPECT_EQ(tr_month_number(U"MAYIS"), 5);
  EXPECT_EQ(tr_month_number(U"Mai"), std::nullopt);
}

TEST(DateNames, FragmentsLongestFirst) {
  auto re = core::Regex::compile(U"\\b(?:" + MONTH_ALT_REGEX_FRAGMENT() + U")\\b", core::RE_IGNORECASE);
  auto m = re->search(U"am 3. Septembre");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->str(), U"Septembre");  // not the English prefix "September"
  auto us = core::Regex::compile(U"\\b" + MONTH_DAY_YEAR_REGEX_FRAGMENT() + U"\\b", core::RE_IGNORECASE);
  EXPECT_TRUE(us->search(U"on March 3rd, 2024."));
  EXPECT_FALSE(us->search(U"on März 3, 2024."));
  auto tr = core::Regex::compile(U"^(?:" + TR_MONTH_ALT_REGEX_FRAGMENT() + U")$", core::RE_IGNORECASE);
  for (const char32_t* w : {U"Ağustos", U"Agustos", U"EYLÜL", U"Eylul", U"Kasım", U"KASIM", U"kasim"})
    EXPECT_TRUE(tr->search(w)) << u8(w);
  EXPECT_EQ(spelled_filler(U"[^\\S\\n]"), U"(?:de[^\\S\\n]+)?");
}

TEST(DateNames, ParseSpelled) {
  struct Case {
    std::u32string text;
    std::optional<year_month_day> date;
    std::string lang;
  };
  const Case cases[] = {
      {U"1. Mai 2024", ymd(2024, 5, 1), "fr"},  // the shared word reads as French
      {U"15. März 2024", ymd(2024, 3, 15), "de"},
      {U"  15. märz 2024 ", ymd(2024, 3, 15), "de"},
      {U"3rd March 2024", ymd(2024, 3, 3), "en"},
      {U"March 3rd, 2024", ymd(2024, 3, 3), "en-us"},
      {U"March 3 2024", ymd(2024, 3, 3), "en-us"},
      {U"15 de marzo de 2024", ymd(2024, 3, 15), "es"},
      {U"15 marzo 2024", ymd(2024, 3, 15), "es"},
      {U"1 aout 2024", ymd(2024, 8, 1), "fr"},
      {U"1 août 2024", ymd(2024, 8, 1), "fr"},
      {U"1. Marz 2024", ymd(2024, 3, 1), "de"},
      {U"29 février 2024", ymd(2024, 2, 29), "fr"},
      {U"31. April 2024", std::nullopt, ""},
      {U"30 February 2024", std::nullopt, ""},
      {U"5 Subat 2024", std::nullopt, ""},  // Turkish is read elsewhere
      {U"15. März 24", std::nullopt, ""},
      {U"am 15. März 2024", std::nullopt, ""},  // the whole text must be the date
  };
  for (const Case& c : cases) {
    auto got = parse_spelled(c.text);
    ASSERT_EQ(got.has_value(), c.date.has_value()) << u8(c.text);
    EXPECT_EQ(is_spelled(c.text), c.date.has_value());
    if (!got) continue;
    EXPECT_EQ(got->date, *c.date) << u8(c.text);
    EXPECT_EQ(got->lang, c.lang) << u8(c.text);
  }
}

TEST(DateNames, DottedGermanMonth) {
  EXPECT_TRUE(dotted_german_month(U"1. Mai 2024"));
  EXPECT_TRUE(dotted_german_month(U"12. august 2020"));
  EXPECT_FALSE(dotted_german_month(U"1 Mai 2024"));
  EXPECT_FALSE(dotted_german_month(U"1. mars 2024"));
  EXPECT_FALSE(dotted_german_month(U"1. Marz 2024"));  // the ASCII spelling is not a canonical name
}

TEST(DateNames, Format) {
  const auto d = ymd(2024, 3, 5);
  EXPECT_EQ(format_spelled(d, "en-us"), U"March 5, 2024");
  EXPECT_EQ(format_spelled(d, "de"), U"5. März 2024");
  EXPECT_EQ(format_spelled(d, "es"), U"5 de marzo de 2024");
  EXPECT_EQ(format_spelled(d, "en"), U"5 March 2024");
  EXPECT_EQ(format_spelled(d, "fr"), U"5 mars 2024");
  EXPECT_EQ(format_spelled(d, "it"), U"5 März 2024");
  EXPECT_EQ(tr_format_spelled(d), U"5 Mart 2024");
  // Round trip in every language.
  for (const char* lang : {"de", "en", "fr", "es", "en-us"}) {
    auto back = parse_spelled(format_spelled(ymd(2023, 12, 24), lang));
    ASSERT_TRUE(back) << lang;
    EXPECT_EQ(back->date, ymd(2023, 12, 24));
  }
}

TEST(DateNames, TurkishParse) {
  auto p = tr_parse_spelled(U"5 Subat 2024");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->date, ymd(2024, 2, 5));
  EXPECT_EQ(p->lang, "tr");
  EXPECT_TRUE(tr_parse_spelled(U"15. Ağustos 2023"));
  EXPECT_TRUE(tr_parse_spelled(U"1 MAYIS 2020"));
  EXPECT_FALSE(tr_parse_spelled(U"30 Şubat 2024"));
  EXPECT_FALSE(tr_parse_spelled(U"5 März 2024"));
  EXPECT_EQ(tr_parse_spelled(tr_format_spelled(ymd(2022, 9, 9)))->date, ymd(2022, 9, 9));
}

}  // namespace
}  // namespace kestravane::engine

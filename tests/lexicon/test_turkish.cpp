#include <gtest/gtest.h>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::lexicon {
namespace {

TEST(TurkishCasing, DottedAndDotlessI) {
  EXPECT_EQ(tr_lower(U"ISPARTA"), U"ısparta");
  EXPECT_EQ(tr_lower(U"İZMİR"), U"izmir");
  EXPECT_EQ(tr_upper(U"iğdır"), U"İĞDIR");
  EXPECT_EQ(tr_upper(U"straße"), U"STRASSE");
  EXPECT_EQ(tr_capitalize(U"istanbul"), U"İstanbul");
  EXPECT_EQ(tr_capitalize(U"ISPARTA"), U"Isparta");
  EXPECT_EQ(tr_capitalize(U""), U"");
}

TEST(TurkishFolding, KeysIgnoreEveryFormOfI) {
  EXPECT_EQ(fold_key(U"İSTANBUL"), U"istanbul");
  EXPECT_EQ(fold_key(U"istanbul"), U"istanbul");
  EXPECT_EQ(fold_key(U"ıstanbul"), U"istanbul");
  EXPECT_EQ(fold_key(U"Straße"), U"strasse");
  EXPECT_EQ(fold_key(U"i\u0307stanbul"), fold_key(U"istanbul"));
  EXPECT_EQ(fold_key(U"Işık"), U"işik");
  EXPECT_EQ(fold_key(U"IŞIK"), U"işik");
  EXPECT_EQ(fold_key(U"ışık"), U"işik");
  EXPECT_EQ(fold_key(U""), U"");
  // ş and s stay distinct
  EXPECT_NE(fold_key(U"şirket"), fold_key(U"sirket"));
  EXPECT_EQ(fold_dotless_i(U"I"), U"I");
  // Full case folding may leave a combining mark (ǰ folds to j + U+030C);
  // the key is composed again.
  EXPECT_EQ(fold_key(U"\u01F0"), U"\u01F0");
  EXPECT_EQ(fold_key(U"MÜLLER"), U"müller");
  EXPECT_EQ(fold_dotless_i(U"Mu\u0308ller"), U"Müller");
}

// Texts below U+0300 are taken as already composed by the folding; every
// code point there must indeed be its own NFC form.
TEST(Turkish, CodePointsBelowCombiningMarksAreComposed) {
  for (char32_t c = 1; c < 0x300; ++c) {
    const std::u32string one(1, c);
    ASSERT_EQ(core::nfc(one), one) << static_cast<unsigned>(c);
  }
}

// Latin-1 letters are folded letter by letter without the full passes:
// every one of them, alone and inside a word, folds as case folding does
// (ß to ss, µ to Greek mu).
TEST(TurkishFolding, LatinOneFoldsAsCaseFolding) {
  for (char32_t c = 0x80; c <= 0xFF; ++c) {
    for (const std::u32string& w : {std::u32string(1, c), U"Ab" + std::u32string(1, c) + U"Cd"})
      EXPECT_EQ(fold_key(w), core::casefold(w)) << static_cast<unsigned>(c);
  }
  EXPECT_EQ(fold_key(U"GRÜẞE"), fold_key(U"grüsse"));
}

TEST(TurkishFolding, AsciiTransliteration) {
  EXPECT_EQ(ascii_translit(U"Şükrü Öztürk"), U"Sukru Ozturk");
  EXPECT_EQ(ascii_translit(U"IĞDIR İzmir Çağlayan"), U"IGDIR Izmir Caglayan");
  EXPECT_EQ(ascii_translit(U"Hakkâri"), U"Hakkari");
  EXPECT_EQ(ascii_translit(U"i\u0307"), U"i");
  EXPECT_EQ(ascii_translit(U"Müller äß"), U"Muller äß");
}

TEST(TurkishIds, TcknCheckDigits) {
  EXPECT_EQ(tckn_check_digits("100000001"), "46");
  EXPECT_EQ(tckn_check_digits("191919191"), "90");  // negative difference wraps to 9
  EXPECT_TRUE(tckn_valid("10000000146"));
  EXPECT_TRUE(tckn_valid("19191919190"));
  EXPECT_FALSE(tckn_valid("10000000147"));
  EXPECT_FALSE(tckn_valid("1000000014"));
  // starts with 0 although the check digits fit
  const std::string zero = "012345678" + tckn_check_digits("012345678");
  EXPECT_FALSE(tckn_valid(zero));
  // Arabic-Indic digits are not ASCII digits
  EXPECT_FALSE(tckn_valid(U"\u0661\u0660\u0660\u0660\u0660\u0660\u0660\u0660\u0661\u0664\u0666"));
}

TEST(TurkishIds, VknCheckDigit) {
  EXPECT_EQ(vkn_check_digit("000000000"), "1");
  EXPECT_EQ(vkn_check_digit("123456789"), "0");
  EXPECT_TRUE(vkn_valid("0000000001"));
  EXPECT_TRUE(vkn_valid("1234567890"));
  EXPECT_FALSE(vkn_valid("1234567891"));
  EXPECT_FALSE(vkn_valid("123456789"));
}

TEST(TurkishIds, IbanCheckDigits) {
  // DE89 3704 0044 0532 0130 00 is the well-known German example.
  EXPECT_EQ(iban_check_digits("DE", "370400440532013000"), "89");
  EXPECT_TRUE(iban_valid("DE89 3704 0044 0532 0130 00"));
  EXPECT_FALSE(iban_valid("DE88 3704 0044 0532 0130 00"));
  EXPECT_FALSE(iban_valid("DE8"));
  EXPECT_FALSE(iban_valid("DE89-3704"));
  const std::string bban = "0006100519786457841326";
  EXPECT_TRUE(iban_valid("TR" + iban_check_digits("TR", bban) + bban));
}

TEST(TurkishPhone, AreaCodes) {
  EXPECT_EQ(TR_MOBILE_PREFIXES.size(), 50u);
  EXPECT_EQ(TR_LANDLINE_AREA_CODES.size(), 84u);
  EXPECT_EQ(TR_GENERATED_LANDLINE_AREA_CODES.size(), 83u);
  for (std::string_view ok : {"532", "212", "850", "505", "596", "392"}) EXPECT_TRUE(tr_phone_area_ok(ok)) << ok;
  for (std::string_view bad : {"511", "390", "53", "5321", "", "abc"}) EXPECT_FALSE(tr_phone_area_ok(bad)) << bad;
  EXPECT_TRUE(tr_phone_area_ok(std::u32string_view(U"\u0665\u0663\u0662")));  // Arabic-Indic 532
  EXPECT_EQ(TR_PLATE_LETTERS.size(), 23u);
  EXPECT_EQ(TR_MONTH_ABBREVIATIONS.size(), 26u);
}

struct HarmonyCase {
  std::u32string stem;
  std::string code;
  std::optional<std::u32string> want;
};

TEST(TurkishEndings, HarmonizeSuffix) {
  const HarmonyCase cases[] = {
      {U"Ahmet", "DAT", U"e"},      {U"Ahmet", "LOC", U"te"},   {U"Ahmet", "ABL", U"ten"},
      {U"Ahmet", "GEN", U"in"},     {U"Ayşe", "GEN", U"nin"},   {U"Ayşe", "DAT", U"ye"},
      {U"Ayşe", "INS", U"yle"},     {U"Ayşe", "PST", U"ydi"},   {U"Burak", "LOC", U"ta"},
      {U"Burak", "COP", U"tır"},    {U"Oğuz", "ACC", U"u"},     {U"Kaya", "DAT", U"ya"},
      {U"Kaya", "GEN", U"nın"},     {U"Erdoğan Yıldız", "INS", U"la"}, {U"Ülkü", "P2S", U"sün"},
      {U"Kemal", "DAT", U"e"},      {U"Resul", "ACC", U"ü"},    {U"Mrs", "DAT", std::nullopt},
      {U"Ahmet", "XYZ", std::nullopt}, {U"  ", "DAT", std::nullopt}, {U"IŞIK", "DAT", U"a"},
      // "alp" keeps its soft "l" alone and closing a compound name.
      {U"Serdar Gökalp", "DAT", U"e"}, {U"Alp", "GEN", U"in"},  {U"Gökalp", "LOC", U"te"},
      {U"Alparslan", "DAT", U"a"},
  };
  for (const auto& c : cases) EXPECT_EQ(harmonize_suffix(c.stem, c.code), c.want) << c.code;
}

TEST(TurkishEndings, PluralFor) {
  EXPECT_EQ(plural_for(U"Demir"), U"ler");
  EXPECT_EQ(plural_for(U"Müller"), U"ler");
  EXPECT_EQ(plural_for(U"Kaya"), U"lar");
  EXPECT_EQ(plural_for(U"Schwarz"), U"lar");
  EXPECT_EQ(plural_for(U"José"), U"ler");
  EXPECT_EQ(plural_for(U"Mrs"), U"lar");
}

TEST(TurkishEndings, ParseEnding) {
  auto p = parse_ending(U"ler");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->plural, U"ler");
  EXPECT_EQ(p->case_code, "");

  p = parse_ending(U"lerin");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->plural, U"ler");
  EXPECT_EQ(p->case_code, "GEN");
  EXPECT_EQ(p->case_text, U"in");

  p = parse_ending(U"dan");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->case_code, "ABL");

  p = parse_ending(U"deki");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->case_code, "LOC");
  EXPECT_EQ(p->case_text, U"de");
  EXPECT_EQ(p->tail, U"ki");

  p = parse_ending(U"ki");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->case_code, "");
  EXPECT_EQ(p->tail, U"ki");

  p = parse_ending(U"im");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->case_code, "P1S");

  p = parse_ending(U"LARIN");  // written in capitals, cut as written
  ASSERT_TRUE(p);
  EXPECT_EQ(p->plural, U"LAR");
  EXPECT_EQ(p->case_text, U"IN");

  EXPECT_FALSE(parse_ending(U"xyz"));
  EXPECT_FALSE(parse_ending(U""));
  EXPECT_FALSE(parse_ending(U"e1"));
}

TEST(TurkishEndings, HarmonyOk) {
  EXPECT_TRUE(harmony_ok(*parse_ending(U"in"), U"Ahmet"));
  EXPECT_TRUE(harmony_ok(*parse_ending(U"ın"), U"Ahmet"));  // ı and i count as equal
  EXPECT_FALSE(harmony_ok(*parse_ending(U"un"), U"Ahmet"));
  EXPECT_FALSE(harmony_ok(*parse_ending(U"a"), U"Ahmet"));
  EXPECT_TRUE(harmony_ok(*parse_ending(U"lere"), U"Demir"));
  EXPECT_FALSE(harmony_ok(*parse_ending(U"lara"), U"Demir"));
  EXPECT_TRUE(harmony_ok(*parse_ending(U"ki"), U"Ahmet"));
}

TEST(TurkishEndings, ReplaceMarkerWithSuffix) {
  const std::u32string m = U"__KQ_P_001__";
  struct Case {
    std::u32string text;
    std::u32string fake;
    bool upper;
    std::u32string want;
  };
  const Case cases[] = {
      {m + U"'e geldi", U"Burak Kaya", false, U"Burak Kaya'ya geldi"},
      {m + U"'da", U"Burak Kaya", false, U"Burak Kaya'da"},
      {m + U"lar", U"Ayşe Demir", false, U"Ayşe Demirler"},
      {m + U"lar'a", U"Ayşe Demir", false, U"Ayşe Demirler'e"},
      {m + U"'IN", U"BURAK KAYA", true, U"BURAK KAYA'NIN"},
      // The ending keeps the case it was written in: the restore writes the
      // real name's ending in the case it finds.
      {m + U"'in", U"BURAK KAYA", true, U"BURAK KAYA'nın"},
      {m + U"LAR'A", U"AYŞE DEMİR", true, U"AYŞE DEMİRLER'E"},
      {m + U"\u2019ten", U"Burak Kaya", false, U"Burak Kaya\u2019dan"},
      {m + U"in", U"Burak Kaya", false, U"Burak Kayain"},  // glued case ending stays as written
      {m + U"'deki", U"Burak Kaya", false, U"Burak Kaya'deki"},
      {U"Sayın " + m + U" ve " + m, U"Ali Veli", false, U"Sayın Ali Veli ve Ali Veli"},
  };
  for (const auto& c : cases) EXPECT_TRUE(replace_marker_with_suffix(c.text, m, c.fake, c.upper) == c.want);
}

// A name or honorific typed without the Turkish letters ("Hanim", "Aydin",
// "Ozturk") takes the harmony of its Turkish spelling, and an ending built
// for it is typed without those letters too; a word whose spelling has
// none of them, or one typed with them, keeps its own letters.
TEST(TurkishEndings, NamesTypedWithoutTurkishLetters) {
  const std::u32string m = U"__KQ_P_001__";
  struct Case {
    std::u32string stem;
    const char* code;
    std::u32string ending;
  } endings[] = {{U"Pinar Hanim", "ABL", U"dan"}, {U"Aydin", "ABL", U"dan"}, {U"Ozturk", "GEN", U"ün"},
                 {U"Kaya", "ABL", U"dan"},        {U"Yılmaz", "GEN", U"ın"}, {U"Ahmet", "ABL", U"ten"}};
  for (const auto& c : endings) EXPECT_TRUE(ending_for(c.stem, c.code) == c.ending) << c.code;
  EXPECT_TRUE(spelled_without_turkish_letters(U"Pinar Hanim"));
  EXPECT_FALSE(spelled_without_turkish_letters(U"Pınar Hanım"));
  EXPECT_FALSE(spelled_without_turkish_letters(U"Kaya"));
  EXPECT_TRUE(harmony_ok(*parse_ending(U"un"), U"Ozturk"));
  EXPECT_TRUE(harmony_ok(*parse_ending(U"dan"), U"Hanim"));
  EXPECT_FALSE(harmony_ok(*parse_ending(U"den"), U"Hanim"));
  EXPECT_TRUE(replace_marker_with_suffix(m + U"'dan", m, U"Selin Hanim") == U"Selin Hanim'dan");
  EXPECT_TRUE(replace_marker_with_suffix(m + U"'in", m, U"Selin Hanim") == U"Selin Hanim'in");
  EXPECT_TRUE(replace_marker_with_suffix(m + U"'in", m, U"Selin Hanım") == U"Selin Hanım'ın");
}

TEST(TurkishEndings, FoldedEndingsFragment) {
  auto re = core::Regex::compile(U"ahmet" + TR_FOLDED_ENDINGS + U"(?!\\w)");
  for (std::u32string_view ok : {U"ahmet", U"ahmetin", U"ahmet'e", U"ahmetlerden", U"ahmetinki", U"ahmet'ti"})
    EXPECT_TRUE(re->fullmatch(ok)) << std::string(ok.begin(), ok.end());
  EXPECT_FALSE(re->fullmatch(U"ahmetti"));
}

TEST(TurkishEndings, SplitNoapo) {
  auto any = [](std::u32string_view) { return true; };
  auto r = split_noapo(U"Ahmedin", any);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].stem, U"Ahmed");
  EXPECT_EQ(r[0].rest, U"in");
  EXPECT_EQ(r[0].parsed.case_code, "GEN");
  EXPECT_EQ(r[1].stem, U"Ahmet");
  EXPECT_EQ(r[1].parsed.case_code, "GEN");
  // verbal and personal endings never yield a reading; a copula does
  for (std::u32string_view w : {U"Ahmetdi", U"Ahmetmiş", U"Ahmetse", U"Ahmetim"})
    for (const auto& reading : split_noapo(w, [](std::u32string_view s) { return s == U"Ahmet"; }))
      EXPECT_NE(reading.stem, U"Ahmet");
  auto cop = split_noapo(U"Ahmettir", [](std::u32string_view s) { return s == U"Ahmet"; });
  ASSERT_EQ(cop.size(), 1u);
  EXPECT_EQ(cop[0].parsed.case_code, "COP");
  EXPECT_TRUE(split_noapo(U"Ali", any).empty());
}

TEST(TurkishEndings, SuffixCase) {
  EXPECT_EQ(suffix_case(U"ın"), "GEN");
  EXPECT_EQ(suffix_case(U"NIN"), "GEN");
  EXPECT_EQ(suffix_case(U"ya"), "DAT");
  EXPECT_EQ(suffix_case(U"den"), "ABL");
  EXPECT_EQ(suffix_case(U"dür"), "COP");
  EXPECT_EQ(suffix_case(U"ki"), std::nullopt);
}

}  // namespace
}  // namespace kestravane::lexicon

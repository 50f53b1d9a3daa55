// The Turkish patterns: what each proposes, in lower case, in capitals with
// dotted and dotless I, and typed without Turkish letters.
#include <gtest/gtest.h>

#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/patterns_tr.h"
#include "tests/engine/pattern_table.h"

namespace kestravane::engine::patterns {
namespace {

using testing::Case;
using testing::run_table;

// Covers the helpers from which patterns are put together. _tr_form_phrase and _tr_lit return
// regex source, so their results are compiled here before they can be searched.
TEST(TurkishBuilders, FoldTwFormsAndPhrases) {
  // The fold swaps letter for letter and keeps the case: İ becomes I, not i, and the vowels with a
  // circumflex lose it.
  EXPECT_EQ(_tr_fold(U"Çağrı Şükrü İĞDIR âîû"), U"Cagri Sukru IGDIR aiu");
  const auto forms = _tr_tw_forms({U"Mahallesi"});
  for (const char32_t* f : {U"Mahallesi", U"MAHALLESİ", U"MAHALLESI"})
    EXPECT_NE(std::find(forms.begin(), forms.end(), std::u32string(f)), forms.end()) << core::to_utf8(f);
  // The anchors make the phrase cover the whole sample. Without them a hit on a part of it would
  // pass too.
  const auto phrase = core::Regex::compile(U"^" + _tr_form_phrase(U"Limited Şirketi") + U"$");
  for (const char32_t* t : {U"Limited Şirketi", U"LİMİTED ŞİRKETİ", U"Limited Sirketi", U"LIMITED SIRKETI"})
    EXPECT_TRUE(phrase->search(t)) << core::to_utf8(t);
  EXPECT_FALSE(phrase->search(U"limited şirketi"));  // the forms are written as listed
  // The dots of an abbreviation must reach the regex escaped. As wildcards they would let "doğx
  // tar." through, which the last check rules out.
  const auto lit = core::Regex::compile(_tr_lit(U"doğ. tar."));
  EXPECT_TRUE(lit->search(U"doğ. tar."));
  EXPECT_FALSE(lit->search(U"doğx tar."));
}

// Most rows read group 1, the bare number after or before its label. TR_TCKN_CONTEXT is different:
// its value is the label itself, "TC No", and not the number that follows.
TEST(TurkishPatterns, IdentifiersAndFileNumbers) {
  // The TCKN rows fix the borders of an eleven-digit number: a preceding "5." or "+" blocks it,
  // and so does a following ".5". "0123456789" has only ten digits, and "01234567890" has eleven
  // but starts with 0. The case numbers also check the year, so 1975/12 and 1979/3 are refused.
  // Length matters for accounts (123 is too short) and invoices (31 passes, 5 does not).
  // TR_OKUL_NO_CLASS needs both the class and the "No" label. TR_PLAKA goes by shape alone and
  // therefore proposes "34 TL 100" as well.
  run_table({
      {"TR_TCKN_CONTEXT", U"T.C. Kimlik No: 1", {U"T.C. Kimlik No"}},
      {"TR_TCKN_CONTEXT", U"TC No 1", {U"TC No"}},
      {"TR_TCKN_CONTEXT", U"VATANDAŞLIK numarası", {U"VATANDAŞLIK"}},
      {"TCKN", U"No 10000000146 ve 5.10000000146 ve +10000000146", {U"10000000146"}},
      {"TCKN", U"0123456789 01234567890 12345678901.5", {}},
      {"TR_ESAS_SUFFIX", U"2021/123 E. ve 2020/45 Karar ile 2019/7 D. İş", {U"2021/123", U"2020/45", U"2019/7"}, 1},
      {"TR_ESAS_SUFFIX", U"1975/12 E. sayılı", {}, 1},
      {"TR_ESAS_SUFFIX", U"2023/452 ESAS, 2024/118 KARAR", {U"2023/452", U"2024/118"}, 1},
      {"TR_ESAS_PREFIX", U"E. 2021/55, Esas 2022/7", {U"2021/55", U"2022/7"}, 1},
      {"TR_ESAS_MARKED", U"soruşturma numarası 2020/5 ve Tensip 2019/1", {U"2020/5", U"2019/1"}, 1},
      {"TR_ESAS_MARKED", U"SORUŞTURMA NO: 2021/9 dosya 1979/3", {U"2021/9"}, 1},
      {"TR_YEVMIYE", U"Yevmiye No: 12345 ve yevmiye 77", {U"12345", U"77"}, 1},
      {"TR_YEVMIYE_POST", U"08123 yevmiye numaralı", {U"08123"}, 1},
      {"TR_HESAP_NO", U"Hesap No: 12345678, hesap numarası 123", {U"12345678"}, 1},
      {"TR_HASTA_NO", U"Hasta No: 20240418 ve Hasta Kayıt No 2024-1234", {U"20240418", U"2024-1234"}, 1},
      // a pupil's short school number: after its label, before "numaralı
      // öğrencisi", after the class in brackets; never a date, an amount or
      // the class itself
      {"TR_OKUL_NO", U"(okul no: 318) ve Öğrenci No (atanan): 2250108043, ÖĞRENCİ NO : 07", {U"318", U"2250108043", U"07"}, 1},
      {"TR_OKUL_NO", U"Okul No: 12.03.2025 ve öğrenci no 4,5 puan", {}, 1},
      {"TR_OKUL_NO_POST", U"6-A sınıfı 734 numaralı öğrencisi, 1560 nolu öğrencim", {U"734", U"1560"}, 1},
      {"TR_OKUL_NO_POST", U"5070 sayılı kanun, 12 numaralı oda, 3.500 numaralı öğrenci", {}, 1},
      {"TR_OKUL_NO_CLASS", U"Kuzey (4-C, No: 652) ve Ece (11 F, okul no 87)", {U"652", U"87"}, 1},
      {"TR_OKUL_NO_CLASS", U"(4-C, 652) ve (No: 652)", {}, 1},
      {"TR_KREDI_NO", U"Borç Senet No       : 2025-KYK-00618453; kredi numarası 48812093", {U"2025-KYK-00618453", U"48812093"}, 1},
      {"TR_KREDI_NO", U"Kredi No: 12, senet no 3.000 TL", {}, 1},
      {"TR_FATURA_NO", U"Serbest Meslek Makbuzu No: 0047; Fatura No: FTR-2025-18 ve fatura numarası 31", {U"0047", U"FTR-2025-18", U"31"}, 1},
      {"TR_FATURA_NO", U"Fatura No: 5, makbuz no: 12.03.2025, fatura no 1.250,00 TL", {}, 1},
      {"TR_MERSIS", U"MERSİS No: 0123456789012345", {U"0123456789012345"}, 1},
      {"TR_PASS", U"Pasaport No: U12345678", {U"U12345678"}, 1},
      {"TR_FSNR", U"Sürücü Belgesi No: AB1234", {U"AB1234"}, 1},
      {"TR_KIMLIKSERI", U"Seri No: A12B34567", {U"A12B34567"}, 1},
      {"TR_TSICIL", U"Ticaret Sicil No: 123456", {U"123456"}, 1},
      {"TR_VKN", U"Vergi Kimlik No: 1234567890; VKN 0987654321", {U"1234567890", U"0987654321"}, 1},
      {"TR_VKN", U"Vergi Dairesi Kadıköy No: 1234567890", {U"1234567890"}, 1},
      {"TR_VKN_POST", U"1234567890 VKN ile", {U"1234567890"}, 1},
      {"TR_PLAKA", U"Araç 34 ABC 123 ile 06AB1234, toplam 34 TL 100", {U"34 ABC 123", U"06AB1234", U"34 TL 100"}, 1},
      {"IBAN_TR", U"IBAN TR60 0006 2012 3456 7890 1234 56.", {U"TR60 0006 2012 3456 7890 1234 56"}},
      {"IBAN_TR_LOWER", U"iban tr600006201234567890123456", {U"tr600006201234567890123456"}},
  });
}

// The accepted prefixes are +90, 0090 and a single 0. The same kind of number without one, "212
// 123 45 67", gives nothing.
TEST(TurkishPatterns, PhonesNeedATrunkPrefix) {
  // Two groups carry the result. Group 1 holds the three digits after the prefix when the number
  // is written in the usual blocks, and group 2 holds the whole number, its 0 included, when the
  // blocks are irregular. "0 532 4 41 83 02" counts 3+1+2+2+2 = 10 digits after the 0. With a
  // further "9" the row expects no match at all, not the first ten digits.
  run_table({
      {"TR_TEL", U"+90 532 123 45 67", {U"532"}, 1},
      {"TR_TEL", U"0090 (212) 346 18 90", {U"212"}, 1},
      {"TR_TEL", U"Tel: 0 (216) 555 44 33", {U"216"}, 1},
      {"TR_TEL", U"0532-418-27-63", {U"532"}, 1},
      {"TR_TEL", U"212 123 45 67", {}, 1},
      // ten digits after the trunk 0 in irregular groups; eleven are none
      {"TR_TEL", U"Cep: 0 532 4 41 83 02 arayın", {U"0 532 4 41 83 02"}, 2},
      {"TR_TEL", U"0 5 3 2 4 1 8 3 0 2 7", {U"0 5 3 2 4 1 8 3 0 2 7"}, 2},
      {"TR_TEL", U"Tel: 0 (312) 354 1 8 20", {U"0 (312) 354 1 8 20"}, 2},
      {"TR_TEL", U"0 532 4 41 83 02 9", {}, 2},
  });
}

// Besides finding an address, the rows fix where its value begins and ends, since a word too many
// or too few shows up as a different string.
TEST(TurkishPatterns, Addresses) {
  // Labels such as "Adres:" and "Teslim:" stay outside, as do the trailing "adresinde" and the
  // word "Hanım'ın" before a street. TR_STREET_CI is the variant tried on an address written
  // wholly in small letters. An ordinal may open the value ("50. Yıl Mah.") or name the street
  // ("14. Cad."), so its dot must not be read as the end of a sentence. TR_ILCE_IL keeps the
  // blanks around the slash in "Çankaya / ankara".
  run_table({
      {"TR_STREET", U"Atatürk Mahallesi, Cumhuriyet Caddesi No: 12/3 Daire 5 adresinde",
       {U"Atatürk Mahallesi, Cumhuriyet Caddesi No: 12/3 Daire 5"}, 1},
      {"TR_STREET", U"ATATÜRK MAHALLESİ CUMHURİYET CADDESİ NO: 5", {U"ATATÜRK MAHALLESİ CUMHURİYET CADDESİ NO: 5"}, 1},
      {"TR_STREET", U"Bağdat Caddesi No: 210 adresindeki", {U"Bağdat Caddesi No: 210"}, 1},
      {"TR_STREET", U"Hanım'ın Lale Sokak 4", {U"Lale Sokak 4"}, 1},
      {"TR_STREET_CI", U"moda mah. bahariye cad. no:5 d:3", {U"moda mah. bahariye cad. no:5 d:3"}, 1},
      {"TR_PLZ_ILCE", U"34710 Kadıköy/İstanbul", {U"34710 Kadıköy/İstanbul"}},
      {"TR_ILCE_IL", U"Çankaya / ankara ve Karşıyaka/IZMIR", {U"Çankaya / ankara", U"Karşıyaka/IZMIR"}},
      // Capitals with dotted or plain I, small letters with dotted or dotless i
      // (the regex layer pairs I with ı and İ with i)
      {"TR_ILCE_IL", U"KADIKÖY/İSTANBUL, Kadıköy/istanbul, Kadikoy/ISTANBUL ve Sarıyer/ıstanbul",
       {U"KADIKÖY/İSTANBUL", U"Kadıköy/istanbul", U"Kadikoy/ISTANBUL", U"Sarıyer/ıstanbul"}},
      {"TR_PLZ_ILCE", U"34710 KADIKÖY/İSTANBUL ve 35220 KONAK İZMİR", {U"34710 KADIKÖY/İSTANBUL", U"35220 KONAK İZMİR"}},
      {"TR_STREET", U"İSTİKLAL CADDESİ NO: 12 ve ISTIKLAL CADDESI NO: 12",
       {U"İSTİKLAL CADDESİ NO: 12", U"ISTIKLAL CADDESI NO: 12"}, 1},
      // the district and province stay outside the street's value; a
      // numbered street may carry a block number after a slash
      {"TR_ADDR_LIST", U"Moda Mahallesi, 12. Sokak, No: 5 Daire 3, Kadıköy/İstanbul",
       {U"Moda Mahallesi, 12. Sokak, No: 5 Daire 3"}, 1},
      {"TR_ADDR_LIST", U"Yeni Mah. 2210/3 Sok. No:4 D:2 Bornova/İzmir", {U"Yeni Mah. 2210/3 Sok. No:4 D:2"}, 1},
      {"TR_ADDR_LIST", U"Adres: Gül Mah. 14. Cad. No: 8, Yomra/Trabzon", {U"Gül Mah. 14. Cad. No: 8"}, 1},
      {"TR_ADDR_LIST", U"50. Yıl Mah. 2210 Sok. No: 4, Bornova", {U"50. Yıl Mah. 2210 Sok. No: 4"}, 1},
      {"TR_ADDR_LIST", U"Teslim: Ivedik OSB 1354. Cad. No: 7 Yenimahalle", {U"Ivedik OSB 1354. Cad. No: 7"}, 1},
      {"TR_ADDR_LIST", U"Lale Sokak No: 4 Zümrüt Apt. Daire 2", {U"Lale Sokak No: 4 Zümrüt Apt. Daire 2"}, 1},
  });
  // The table compares whole matches for this pattern. The checks from here on look at its groups:
  // 1 is the postal code, 2 the district, and the province is in 3 or 4.
  const core::Regex& plz = get("TR_PLZ_ILCE");
  auto m = plz.search(U"34710 Kadıköy/İstanbul");
  // ASSERT leaves the test at once, so the lines below do not read groups of a match that was not
  // found.
  ASSERT_TRUE(m);
  EXPECT_EQ(m->group(1), U"34710");
  EXPECT_EQ(m->group(2), U"Kadıköy");
  EXPECT_EQ(m->group(3), U"İstanbul");
  // Without a slash the province moves to group 4 and group 3 takes no part. Code that wants the
  // province has to look at both.
  m = plz.search(U"06100 Çankaya Ankara");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->group(2), U"Çankaya");
  EXPECT_FALSE(m->matched(3));
  EXPECT_EQ(m->group(4), U"Ankara");
  // The same layout in capitals has to fill the same group.
  m = plz.search(U"06100 ÇANKAYA ANKARA");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->group(4), U"ANKARA");
}

// The date rows show how much depends on a label: TR_DATE_DASH leaves "2024-03-12" alone, while
// TR_GEBURTSDATUM accepts the year first after its cue.
TEST(TurkishPatterns, DatesTimesAndAmounts) {
  // A date that runs on is dropped and not shortened: "1988-07-215" must not yield 1988-07-21.
  // Times stop before an ending or a full stop, so "14.30'da" gives "14.30" and "9:05." gives
  // "9:05". TR_AMOUNT_WORD needs a digit and a blank before the currency, which is why "bin
  // liralık" and "3 binlira" give nothing. For amounts in words "Bin lira" counts, but "bir lira"
  // does not.
  run_table({
      {"TR_DATE_SPELLED", U"3 Mart 1985, 5 MAYIS 2024 ve 1 Subat 2020", {U"3 Mart 1985", U"5 MAYIS 2024", U"1 Subat 2020"}},
      {"TR_DATE_DASH", U"12-03-1980 ve 2024-03-12", {U"12-03-1980"}},
      {"TR_GEBURTSDATUM", U"Doğum Tarihi: 14.08.1979", {U"14.08.1979"}, 1},
      {"TR_GEBURTSDATUM", U"DOĞUM YERİ VE TARİHİ: ANKARA, 12.03.1980", {U"12.03.1980"}, 1},
      {"TR_GEBURTSDATUM", U"dogum tarihi 3 Mart 1985", {U"3 Mart 1985"}, 1},
      // the short label of forms and reports, hyphenated dates day or year
      // first, the birthplace before the date without a comma
      {"TR_GEBURTSDATUM", U"Hasta: Ali Kaya   D.T.: 02/11/1966   Cinsiyet: E", {U"02/11/1966"}, 1},
      {"TR_GEBURTSDATUM", U"sürücü (d.t. 07.01.1990) ışıkta", {U"07.01.1990"}, 1},
      {"TR_GEBURTSDATUM", U"Doğum tarihi: 1988-07-21\nAdres", {U"1988-07-21"}, 1},
      {"TR_GEBURTSDATUM", U"doğum tarihi 21-07-1988 olan", {U"21-07-1988"}, 1},
      {"TR_GEBURTSDATUM", U"doğum yeri/tarihi Rize 21.07.1988", {U"21.07.1988"}, 1},
      {"TR_GEBURTSDATUM", U"Doğum tarihi: 1988-07-215", {}, 1},
      {"TR_GEBURTSDATUM_POST", U"12.03.1980 doğumlu", {U"12.03.1980"}, 1},
      {"TR_GEBURTSDATUM_POST", U"12 Mart 1980 tarihinde Ankara'da doğmuştur", {U"12 Mart 1980"}, 1},
      {"TR_TIME_SAAT", U"saat 14.30'da ve SAAT: 9:05. Bitti", {U"14.30", U"9:05"}, 1},
      {"TR_AMOUNT_WORD", U"2,5 milyon TL ile 300 lira ve 1.250 Türk Lirası", {U"2,5 milyon TL", U"300 lira", U"1.250 Türk Lirası"}},
      // digits with the word of a thousand are one amount; a glued case
      // ending stays outside the value
      {"TR_AMOUNT_WORD", U"15 bin lirayı 3 taksitte, ayda 5 bin lira; 20 bin TL ve 2 milyon liradan",
       {U"15 bin lira", U"5 bin lira", U"20 bin TL", U"2 milyon lira"}},
      {"TR_AMOUNT_WORD", U"bin liralık borç, 3 binlira", {}},
      {"TR_AMOUNT_SPELLED", U"iki yüz elli lira, BİN LİRA, Bin lira ve bir lira", {U"iki yüz elli lira", U"BİN LİRA", U"Bin lira"}},
      {"TR_AMOUNT_SPELLED", U"ÜÇ MİLYON BEŞ YÜZ BİN TL", {U"ÜÇ MİLYON BEŞ YÜZ BİN TL"}},
  });
}

TEST(TurkishPatterns, Companies) {
  // The dot that closes "A.Ş." or "Ltd. Şti." belongs to the value, while the ending in
  // "Şirketi'nin" does not. Linking words are kept inside a name: "ve" in small letters, and "İLE"
  // in a name written in capitals. The "ile" after "A.Ş." already lies beyond the company and
  // stays out.
  run_table({
      {"TR_FIRMA", U"Yılmaz İnşaat Ticaret A.Ş. ile", {U"Yılmaz İnşaat Ticaret A.Ş."}, 1},
      {"TR_FIRMA", U"Kaya ve Ortakları Ltd. Şti.", {U"Kaya ve Ortakları Ltd. Şti."}, 1},
      {"TR_FIRMA", U"ABC Hukuk Bürosu", {U"ABC Hukuk Bürosu"}, 1},
      {"TR_FIRMA", U"AHMET İLE MEHMET GIDA A.Ş.", {U"AHMET İLE MEHMET GIDA A.Ş."}, 1},
      {"TR_FIRMA", U"Karadeniz İnşaat Limited Şirketi'nin", {U"Karadeniz İnşaat Limited Şirketi"}, 1},
  });
  // The accepted samples end in a legal form, whether with Turkish letters or in plain capitals.
  // "Holdingi" carries a case ending and must not pass for the form itself.
  const core::Regex& end = get("_TR_FIRMA_FORM_END");
  EXPECT_TRUE(end.search(U"Deniz Holding A.Ş."));
  EXPECT_TRUE(end.search(U"Yılmaz Gıda Ltd. Şti."));
  EXPECT_TRUE(end.search(U"Yilmaz Gida LIMITED SIRKETI"));
  EXPECT_FALSE(end.search(U"Deniz Holdingi"));
}

// The group number differs from pattern to pattern, because titles, roles and honorifics have
// groups of their own beside the name. A change to the groups of one pattern therefore needs its
// rows changed too.
TEST(TurkishPatterns, PersonNames) {
  // In "Ali Öz Kaya" the short "Öz" is followed by another capitalised word, so only "Ak" counts
  // as a short surname. TR_NOAPO_NAME proposes names with their ending still attached ("Ahmedin")
  // and passes over the bare "Ali". TR_SAYIN_NAME has the titles in group 2, final blank included,
  // and the name in group 3. TR_NAME_HONORIFIC_POST reaches back over a capitalised greeting, so
  // "Merhaba Ahmet" is the expected value and the greeting is not cut off by the pattern. First
  // names within a mail address are skipped.
  run_table({
      {"TR_SHORT_SURNAME", U"Ali Ak geldi, Ali Öz Kaya gitti", {U"Ak"}, 2},
      {"TR_GAZETTEER_NAME", U"Mehmet Yılmaz ve ayşe", {U"Mehmet", U"ayşe"}, 1},
      {"TR_GAZETTEER_NAME", U"mehmet.yilmaz@ornek.com.tr", {}, 1},
      {"TR_FAMILY_NAME", U"Yılmaz ailesinin evi, KAYA AİLESİ", {U"Yılmaz", U"KAYA"}, 1},
      {"TR_NOAPO_NAME", U"Ahmedin Ali Mehmetlere", {U"Ahmedin", U"Mehmetlere"}, 1},
      {"TR_TITLED_NAME", U"Av. Dr. Ahmet Yılmaz Bey geldi", {U"Ahmet Yılmaz"}, 2},
      {"TR_TITLED_NAME", U"Av. Dr. Ahmet Yılmaz Bey geldi", {U"Bey"}, 3},
      {"TR_SAYIN_NAME", U"SAYIN MUSTAFA ÖZTÜRK, BORCUNUZ", {U"MUSTAFA ÖZTÜRK"}, 3},
      {"TR_SAYIN_NAME", U"Sn. Prof. Dr. Ayşe Kaya Hanım", {U"Prof. Dr. "}, 2},
      {"TR_NAME_HONORIFIC_POST", U"Merhaba Ahmet Bey, Ayşe HANIM", {U"Merhaba Ahmet", U"Ayşe"}, 1},
      {"TR_ROLE_TITLED_NAME", U"Davalı vekili Av. Cem Erdoğan katılmadı", {U"Cem Erdoğan"}, 3},
      {"TR_ROLE_TITLED_NAME", U"Davacı: HATİCE GÜNEŞ", {U"HATİCE GÜNEŞ"}, 3},
      {"TR_DOUBLE_GIVEN", U"Mehmet Ali Yılmaz Bey", {U"Yılmaz"}, 3},
  });
}

}  // namespace
}  // namespace kestravane::engine::patterns

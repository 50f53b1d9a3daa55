// The Turkish restore: endings rebuilt for the real word, honorifics made to
// agree with the real person, everyday-word surnames left alone without
// evidence, number endings, e-mail addresses and token surrogates.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "kestravane/engine/restore/residual_fakes.h"
#include "kestravane/engine/restore/tr_restore.h"
#include "tests/engine/restore_session.h"

namespace kestravane::engine {
namespace {

using test::add_pair;
using test::restore_session;

std::string restore_tr(const session::Session& s, const std::string& text,
                       std::vector<RestoreFinding>* findings = nullptr) {
  return deanonymize_text(text, &s, true, findings);
}

bool noted(const std::vector<RestoreFinding>& f, const std::string& kind) {
  return std::any_of(f.begin(), f.end(), [&](const RestoreFinding& r) { return r.kind == kind; });
}

struct Case {
  std::string text;
  std::string want;
  std::string note;  // a finding kind the restore must note, or ""
};

void run_cases(const session::Session& s, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    std::vector<RestoreFinding> findings;
    EXPECT_EQ(restore_tr(s, c.text, &findings), c.want) << c.text;
    if (!c.note.empty()) {
      EXPECT_TRUE(noted(findings, c.note)) << c.text << " lacks note " << c.note;
    }
  }
}

TEST(TurkishRestore, EndingsFollowTheRealWord) {
  const auto s = restore_session({{"Ahmet Yılmaz", "Zeynep Demir"}}, 0, "TR");
  run_cases(s, {
                   {"Ahmet Yılmaz'ın dosyası", "Zeynep Demir'in dosyası", ""},
                   {"Yılmaz'ın dosyası", "Demir'in dosyası", ""},
                   {"Yılmazlar'ın evi", "Demirler'in evi", ""},
                   {"AHMET YILMAZ'A bildirildi", "ZEYNEP DEMİR'E bildirildi", ""},
                   {"Ahmet Yılmaz’dan aldık", "Zeynep Demir’den aldık", ""},
                   {"Yılmazı aradık", "Demir'i aradık", "noapo"},
                   {"yılmazı aradık", "yılmazı aradık", "noapo_lower"},
                   {"Yılmazlık duygusu", "Yılmazlık duygusu", "derived"},
                   {"Ahmet-Yılmaz'a", "Zeynep Demir'e", ""},
                   // a word joined by a hyphen stays, the name before it comes back
                   {"Yılmaz-Türkçe tercüme", "Demir-Türkçe tercüme", ""},
                   {"Ahmet Yılmaz-Holding'e yazdık", "Zeynep Demir-Holding'e yazdık", ""},
               });
}

// One person written with two forms of address has two records of one
// name: a surrogate with its title in the text goes back to the record
// whose title stayed in the text, a bare one to the record that brings its
// title back.
TEST(TurkishRestore, OneNameUnderTwoFormsOfAddress) {
  const auto s = restore_session({{"Ayşe Özdemir", "Doña Carmen Salvatierra Prieto"},
                                  {"Bayan Ayşe Özdemir", "Bayan Carmen Salvatierra Prieto"}},
                                 0, "TR");
  run_cases(s, {
                   {"ES: Su heredera es su hija, Ayşe Özdemir.", "ES: Su heredera es su hija, Doña Carmen Salvatierra Prieto.", ""},
                   {"TR: Tek mirasçısı kızı Bayan Ayşe Özdemir'dir.",
                    "TR: Tek mirasçısı kızı Bayan Carmen Salvatierra Prieto'dur.", ""},
                   {"Bayan Ayşe Özdemir ve Ayşe Özdemir",
                    "Bayan Carmen Salvatierra Prieto ve Doña Carmen Salvatierra Prieto", ""},
               });
}

// A word inside the surrogate of a place or another value that is no
// person ("Osmangazi" in "Osmangazi Bursa") is that value's, never a
// person's surrogate with an ending; the person's own surrogate still goes
// back beside it.
TEST(TurkishRestore, WordsInsideOtherSurrogatesStayTheirs) {
  session::Session s;
  s.country = "TR";
  add_pair(s, "Osman", "Malik", "P");
  add_pair(s, "Osmangazi Bursa", "Weymouth DT4 8PQ", "ORT");
  add_pair(s, "Mr Ahmet Arıkan", "Mr Graham Thornbury", "P");
  run_cases(s, {
                   {"Mülk: 14 Harbour View, Osmangazi Bursa\nOsman(ler): Mr Ahmet Arıkan",
                    "Mülk: 14 Harbour View, Weymouth DT4 8PQ\nMalik(ler): Mr Graham Thornbury", ""},
                   {"Osman'a yazdık, adres Osmangazi Bursa.", "Malik'e yazdık, adres Weymouth DT4 8PQ.", ""},
               });
}

TEST(TurkishRestore, EverydaySurnamesNeedEvidence) {
  const auto s = restore_session({{"Burak Kaya", "Ali Demir"}}, 0, "TR");
  run_cases(s, {
                   {"Yol kaya ile kapandı.", "Yol kaya ile kapandı.", "homonym_skipped"},
                   {"Kaya düştü.", "Kaya düştü.", "homonym_skipped"},
                   {"Sayın Kaya geldi.", "Sayın Demir geldi.", ""},
                   {"Av. Kaya geldi.", "Av. Demir geldi.", ""},
                   {"Kaya Bey geldi.", "Demir Bey geldi.", ""},
                   {"Görüşme notu:\nKaya\nson.", "Görüşme notu:\nDemir\nson.", ""},
                   {"Burak Kaya geldi. Kaya imzaladı.", "Ali Demir geldi. Demir imzaladı.", ""},
                   {"Kaya'ya yazdık.", "Demir'e yazdık.", ""},
                   // capitalised inside a sentence, after a word in small letters
                   {"Karşı vekil Kaya ile görüşülecek.", "Karşı vekil Demir ile görüşülecek.", ""},
                   {"Dosya bitti. Kaya düştü.", "Dosya bitti. Kaya düştü.", "homonym_skipped"},
                   // capitalised after a comma or semicolon inside a sentence: the name
                   {"Onay bekleniyor; Kaya faturayı düzeltecek.", "Onay bekleniyor; Demir faturayı düzeltecek.", ""},
                   {"Dosyayı okudu, Kaya ise imzaladı.", "Dosyayı okudu, Demir ise imzaladı.", ""},
                   {"Bitti: Kaya düştü.", "Bitti: Kaya düştü.", "homonym_skipped"},
                   // wholly in capitals on a line in small letters: the name
                   {"KAYA dün geldi.", "DEMİR dün geldi.", ""},
                   {"Dosyayı KAYA imzaladı.", "Dosyayı DEMİR imzaladı.", ""},
                   // a line all in capitals tells nothing
                   {"YOL KAYA İLE KAPANDI.", "YOL KAYA İLE KAPANDI.", "homonym_skipped"},
                   {"YOL KAYA İLE KAPANDI.\nyarın açılır.", "YOL KAYA İLE KAPANDI.\nyarın açılır.", "homonym_skipped"},
               });
  // A surrogate written in capitals with the dotted capital İ, repeated
  // alone in capitals: the real surname in capitals.
  const auto caps = restore_session({{"SEVİM KESKİN", "MERAL TOKGÖZ"}}, 0, "TR");
  run_cases(caps, {
                      {"KESKİN 3 Mart 2020 tarihinde geldi.", "TOKGÖZ 3 Mart 2020 tarihinde geldi.", ""},
                      {"Keskin bir bıçak.", "Keskin bir bıçak.", "homonym_skipped"},
                  });
}

TEST(TurkishRestore, HonorificsFollowTheRealGender) {
  const auto s = restore_session({{"Ahmet Yılmaz", "Zeynep Demir"}}, 0, "TR");
  run_cases(s, {
                   {"Ahmet Yılmaz Bey geldi.", "Zeynep Demir Hanım geldi.", "title_flip"},
                   {"Ahmet Yılmaz Bey'e yazdık.", "Zeynep Demir Hanım'a yazdık.", "title_flip"},
                   {"Bay Ahmet Yılmaz geldi.", "Bayan Zeynep Demir geldi.", "title_flip"},
                   {"AHMET YILMAZ BEY", "ZEYNEP DEMİR HANIM", "title_flip"},
               });
  const auto male = restore_session({{"Elif Kara", "Mehmet Öz"}}, 0, "TR");
  run_cases(male, {{"Elif Kara Hanım'a sorduk.", "Mehmet Öz Bey'e sorduk.", "title_flip"}});
  // A surname that is also a woman's given name (Aydan, Günay) leaves a
  // man a man: his "Bey" stays, and so does the surrogate's.
  const auto surname = restore_session({{"Okan Çelikel", "Tarkan Aydan"}, {"Okan Bey", "Tarkan Bey"}}, 0, "TR");
  run_cases(surname, {
                         {"Okan Çelikel Bey'e yazdık.", "Tarkan Aydan Bey'e yazdık.", ""},
                         {"Okan Bey merhaba.", "Tarkan Bey merhaba.", ""},
                     });
}

TEST(TurkishRestore, AmbiguousPartsStay) {
  auto s = restore_session({{"Ahmet Yılmaz", "Zeynep Demir"}, {"Ahmet Kılıç", "Mehmet Aslan"}}, 0, "TR");
  run_cases(s, {
                   {"Ahmet geldi.", "Ahmet geldi.", "ambiguous_stem"},
                   {"Ahmet Kılıç geldi.", "Mehmet Aslan geldi.", ""},
               });
}

TEST(TurkishRestore, MailsTokensAndNumbers) {
  auto s = restore_session({}, 0, "TR");
  add_pair(s, "Ahmet Yılmaz", "Zeynep Demir", "P");
  add_pair(s, "ahmet.yilmaz@posta.example", "zeynep.demir@ornek.com.tr", "MAIL");
  add_pair(s, "PERSON_001", "Selin Koç", "P");
  add_pair(s, "2021/455", "2023/120", "ESASNO");
  run_cases(s, {
                   {"Yazı AHMET.YILMAZ@POSTA.EXAMPLE adresine", "Yazı zeynep.demir@ornek.com.tr adresine", ""},
                   {"yilmaz@baska.example adresi", "yilmaz@baska.example adresi", ""},
                   {"PERSON_001'in dilekçesi", "Selin Koç'un dilekçesi", "token_mode"},
                   {"Person 1'e bildirim", "Selin Koç'a bildirim", "token_mode"},
                   {"2021/455'te görüldü", "2023/120'de görüldü", "number_suffix"},
               });
  EXPECT_EQ(countries::active(), "DE");
}

TEST(TurkishRestore, DateEndingsFollowTheRealDate) {
  auto s = restore_session({}, 0, "TR");
  add_pair(s, "14.02.2020", "03.05.2023", "DAT");
  run_cases(s, {{"Dava 14.02.2020'de açıldı.", "Dava 03.05.2023'te açıldı.", "number_suffix"}});
}

TEST(TurkishRestore, TimeEndingsFollowTheRealHour) {
  auto s = restore_session({}, 0, "TR");
  add_pair(s, "09:30", "14:00", "UHR");
  run_cases(s, {{"Görüşme 09:30'da başlar.", "Görüşme 14:00'te başlar.", "number_suffix"}});
}

// A text typed without the Turkish letters gets the ending of a restored
// number without them as well; a text with them keeps the Turkish letters.
TEST(TurkishRestore, NumberEndingsFollowTheTyping) {
  auto s = restore_session({}, 0, "TR");
  add_pair(s, "0850 310 55 10", "0850 222 0 444", "TEL");
  add_pair(s, "2021/455", "2023/124", "ESASNO");
  add_pair(s, "AYŞE ÇELİK", "EMINE DURAN", "P");
  run_cases(s, {
                   {"Sayin AYŞE ÇELİK, 0850 310 55 10'u arayiniz.", "Sayin EMINE DURAN, 0850 222 0 444'u arayiniz.",
                    "number_suffix"},
                   {"Lutfen 0850 310 55 10'u arayiniz.", "Lutfen 0850 222 0 444'u arayiniz.", "number_suffix"},
                   {"Lütfen 0850 310 55 10'u arayınız.", "Lütfen 0850 222 0 444'ü arayınız.", "number_suffix"},
                   {"dosya 2021/455'te gorulmustur", "dosya 2023/124'te gorulmustur", "number_suffix"},
                   {"dosya 2021/455'te görülmüştür", "dosya 2023/124'te görülmüştür", "number_suffix"},
               });
}

TEST(TurkishRestore, GluedEndingsOfNamesInSmallLettersComeBackGlued) {
  auto s = restore_session({{"Yusuf", "serkan"}}, 0, "TR");
  s.mapping_sources[U"serkan"] = "genitive";
  EXPECT_EQ(core::to_utf8(deanonymize(core::to_u32("abi Yusuf'a söyle"), &s)), "abi serkana söyle");
  auto t = restore_session({{"Yusuf", "serkan"}}, 0, "TR");
  EXPECT_EQ(core::to_utf8(deanonymize(core::to_u32("abi Yusuf'a söyle"), &t)), "abi serkan'a söyle");
}

// A text typed without the Turkish letters gets the glued ending back
// without them, also where another person's surrogate brought Turkish
// letters into it; a text that has them gets them in the ending too.
TEST(TurkishRestore, GluedEndingsFollowTheTypingBesideOtherSurrogates) {
  struct C {
    const char* anonymised;
    const char* want;
  };
  for (const C& c : std::vector<C>{
           {"Yusuf'un dosyasini Ömer alir", "fatmanin dosyasini tuncay alir"},
           {"Yusuf'un dosyasini Ömer ile Şükrü alir", "fatmanın dosyasini tuncay ile Şükrü alir"},
           {"Yusuf'un dosyasını Ömer alır", "fatmanın dosyasını tuncay alır"},
           {"Yusuf'un dosyasini alir", "fatmanin dosyasini alir"},
       }) {
    auto s = restore_session({{"Yusuf", "fatma"}, {"Ömer", "tuncay"}}, 0, "TR");
    s.mapping_sources[U"fatma"] = "genitive";
    EXPECT_EQ(core::to_utf8(deanonymize(core::to_u32(c.anonymised), &s)), c.want) << c.anonymised;
  }
}

TEST(TurkishRestore, PlainRestoreKeepsEndings) {
  const auto s = restore_session({{"Ahmet Yılmaz", "Zeynep Demir"}}, 0, "TR");
  EXPECT_EQ(core::to_utf8(deanonymize(core::to_u32("Ahmet Yılmaz'ın dosyası"), &s)), "Zeynep Demir'in dosyası");
}

// Mail header lines write names as "Surname, Given", and two persons of
// one family share the surname there ("Kime: Toprak, Hakan; Toprak,
// Nilay"). Each such surrogate goes back whole, its comma kept and an
// ending on the given name rebuilt, in the plain restore and in the restore
// of answers, beside the same persons in the "Given Surname" order and
// their surname recorded alone.
TEST(TurkishRestore, SurnameCommaGivenNamesComeBackWhole) {
  session::Session s;
  s.country = "TR";
  for (const auto& [fake, real] : std::vector<std::pair<std::string, std::string>>{
           {"Yıldız, Emre", "Toprak, Hakan"},
           {"Şahin, Aslı", "Toprak, Nilay"},
           {"Emre Yıldız", "Hakan Toprak"},
           {"Aslı Şahin", "Nilay Toprak"},
           {"Aslı Hanım", "Nilay Hanım"},
           {"Koç", "Toprak"},
       })
    add_pair(s, fake, real, "P");
  struct CommaCase {
    std::string anonymised, want;
  };
  for (const auto& c : std::vector<CommaCase>{
           {"Kime: Yıldız, Emre; Şahin, Aslı", "Kime: Toprak, Hakan; Toprak, Nilay"},
           {"> Kimden: Şahin, Aslı\n> Kime: Yıldız, Emre\n> Aslı Hanım, Emre Yıldız'a yazın.",
            "> Kimden: Toprak, Nilay\n> Kime: Toprak, Hakan\n> Nilay Hanım, Hakan Toprak'a yazın."},
           {"Yıldız, Emre'ye yazdık.", "Toprak, Hakan'a yazdık."},
           {"Yıldız,Emre ve Sayın Koç", "Toprak, Hakan ve Sayın Toprak"},
       }) {
    EXPECT_EQ(core::to_utf8(deanonymize(core::to_u32(c.anonymised), &s)), c.want) << c.anonymised;
    EXPECT_EQ(restore_tr(s, c.anonymised), c.want) << c.anonymised;
  }
}

// A text typed without the Turkish letters: the ending follows the harmony
// of the name's Turkish spelling ("Hanim'dan" is Hanım'dan) and is typed
// without those letters, so the text comes back as written.
TEST(TurkishRestore, NamesTypedWithoutTurkishLettersKeepTheirEndings) {
  const auto s = restore_session({{"Selin Hanim", "Pinar Hanim"}, {"Kemal Ozturk", "Cem Aydin"}}, 0, "TR");
  for (const auto& [anonymised, want] : std::vector<std::pair<std::string, std::string>>{
           {"Selin Hanim'dan haber var", "Pinar Hanim'dan haber var"},
           {"Kemal Ozturk'un dosyasi", "Cem Aydin'in dosyasi"},
           {"Kemal Ozturk'tan aldik", "Cem Aydin'dan aldik"},
       })
    EXPECT_EQ(core::to_utf8(deanonymize(core::to_u32(anonymised), &s)), want) << anonymised;
}

TEST(TurkishRestore, NumeralWordsAndGender) {
  struct N {
    const char32_t* number;
    const char32_t* word;
  } numbers[] = {{U"2023", U"üç"}, {U"2020", U"yirmi"}, {U"1900", U"yüz"}, {U"5000", U"bin"},
                 {U"3000000", U"milyon"}, {U"0", U"sıfır"}, {U"14.02.2020", U"yirmi"},
                 // A clock time on the full hour is read as its hour; other times by their minutes.
                 {U"14:00", U"dört"}, {U"09:00", U"dokuz"}, {U"10:00", U"on"}, {U"14:30", U"otuz"},
                 {U"14:05", U"beş"},
                 // Written with a full stop as well ("saat 17.00'de"); a grouped
                 // number or an amount's decimals are no clock time.
                 {U"17.00", U"yedi"}, {U"9.00", U"dokuz"}, {U"10.00", U"on"}, {U"16.30", U"otuz"},
                 {U"1.234.00", U"sıfır"}, {U"125.00", U"sıfır"}, {U"30.00", U"sıfır"}};
  for (const auto& n : numbers) EXPECT_EQ(last_numeral_word(n.number), std::u32string(n.word)) << core::to_utf8(n.number);
  EXPECT_FALSE(last_numeral_word(U"abc"));
  countries::UseCountry tr("TR");
  EXPECT_EQ(gender_of(U"Zeynep Demir"), std::optional<bool>(true));
  EXPECT_EQ(gender_of(U"Mehmet Demir"), std::optional<bool>(false));
  EXPECT_EQ(gender_of(U"Demir Hanım"), std::optional<bool>(true));
  EXPECT_EQ(gender_of(U"Xyz Qwe"), std::nullopt);
  EXPECT_EQ(drop_post_titles({U"Ahmet", U"Bey"}), (std::vector<std::u32string>{U"Ahmet"}));
  EXPECT_EQ(drop_post_titles({U"Bey"}), (std::vector<std::u32string>{U"Bey"}));
  EXPECT_TRUE(is_everyday_word(U"KAYA"));
  EXPECT_FALSE(is_everyday_word(U"Yılmaz"));
}

TEST(TurkishRestore, ResidualNamePartsAreReported) {
  const auto s = restore_session({{"Burak Kaya", "Ali Demir"}}, 0, "TR");
  const std::string restored = restore_tr(s, "Kaya düştü. Burak'a sorduk.");
  EXPECT_EQ(restored, "Kaya düştü. Ali'ye sorduk.");
  const auto hits = find_residual_fakes(core::to_u32(restored), &s);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].value, U"Kaya");
  EXPECT_EQ(hits[0].kind, "name_part");
}

}  // namespace
}  // namespace kestravane::engine

// Turkish names in running prose: given names that are everyday words count
// only with a person's context; kin and role words before or after a name
// (and legal words such as "Muris", also with an ending) stay outside the
// value; initials before a known name join it; "da"/"de" after
// a name is the next word, no name particle. Each row lists the person
// values the text must give and the words no value may be; every row also
// restores exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace tr_prose_names {

struct ProseRow {
  const char32_t* text;
  std::vector<std::u32string> values;  // person values the text must give
  std::vector<std::u32string> absent;  // words that must be no value (nor the start of one)
};

void check_prose(const ProseRow& r) {
  SCOPED_TRACE(core::to_utf8(r.text));
  countries::UseCountry country("TR");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "TR");
  session::Session s;
  const auto result = anonymize(r.text, &s, o);
  for (const auto& v : r.values) {
    ASSERT_TRUE(s.real_to_fake.count(v)) << core::to_utf8(v) << " | " << core::to_utf8(result.text);
    EXPECT_EQ(s.real_categories[v], "P") << core::to_utf8(v);
  }
  for (const auto& w : r.absent)
    for (const auto& [real, fake] : s.real_to_fake)
      EXPECT_NE(real.rfind(w, 0), 0u) << core::to_utf8(real) << " holds " << core::to_utf8(w);
  if (r.values.empty()) {
    EXPECT_EQ(result.text, std::u32string(r.text));
  }
  EXPECT_EQ(deanonymize(result.text, &s), std::u32string(r.text));
}

// A given name that is an everyday word (sun, moon, star, hope, fate, iron,
// honour) names a person only with a surname, an honorific, a kin or role
// word, an ending after an apostrophe or a listed given name beside it; a
// list of such words alone is a list of nouns.
TEST(TurkishProseNames, EverydayWordNamesNeedAPersonsContext) {
  const ProseRow rows[] = {
      {U"Bahçedeki panoda Güneş, Ay ve Yıldız resimleri asılı.", {}, {}},
      {U"Masada Umut ve Kader adlı iki kart duruyor.", {}, {}},
      {U"Demir kapı yıllardır paslanmış.", {}, {}},
      {U"Bu akşam gökyüzünde Yıldız gibi parlıyor.", {}, {}},
      {U"Kızları Deniz ve Barış Güneş törene katıldı.", {U"Deniz", U"Barış Güneş"}, {}},
      {U"Oğlu Umut'un doğum günü yarın.", {U"Umut"}, {}},
  };
  for (const auto& r : rows) check_prose(r);
}

// Turkish writes no particle inside a name: "da"/"de" after a given name is
// the word "also", and the given name stands alone.
TEST(TurkishProseNames, DaAndDeAfterANameAreNoParticle) {
  const ProseRow rows[] = {
      {U"Kerem Aktaş davete geldi. Kerem de çiçek getirdi.", {U"Kerem Aktaş", U"Kerem"}, {U"Kerem de"}},
      {U"Leyla Toprak ile Selin konuştu; Selin da haklıydı.", {U"Leyla Toprak"}, {U"Selin da"}},
  };
  for (const auto& r : rows) check_prose(r);
}

// Kin and role words before a name ("Kızı", "Torunu", "Şefimiz", "Komiser
// Yardımcısı", "Muhtar", the legal "Muris") and kin words of address after a
// given name ("Nine", "Dede", "Ana") stay outside the value; "Anne" and "Ana"
// are the mother in Turkish text, also where other languages give them as
// names.
TEST(TurkishProseNames, KinAndRoleWordsStayOutsideTheName) {
  const ProseRow rows[] = {
      {U"Muris Kemal Aksoy 2020'de vefat etti; Muris'in tek mirasçısı eşidir.", {U"Kemal Aksoy"}, {U"Muris"}},
      {U"Muhtar Yaşar Eroğlu toplantıyı açtı.", {U"Yaşar Eroğlu"}, {U"Muhtar"}},
      {U"Şefimiz Kenan Bey bu planı onayladı.", {U"Kenan Bey"}, {U"Şef"}},
      {U"Tutanağı tutan: Komiser Yardımcısı Selim Tokgöz", {U"Selim Tokgöz"}, {U"Yardımcı"}},
      {U"Törene kızı Nurten Hanım da geldi. Kızı Nurten Hanım konuştu.", {U"Nurten Hanım"}, {U"Kızı"}},
      {U"Komşumuz Fatma Nine ile Recep Dede bahçede oturuyordu.", {U"Fatma", U"Recep"}, {U"Fatma Nine", U"Recep Dede"}},
      {U"Anne Gülay Şen ile telefonda görüşüldü.", {U"Gülay Şen"}, {U"Anne"}},
      {U"Köyde herkes ona Zehra Ana derdi; Zehra Kaplan 1950'de doğdu.", {U"Zehra Kaplan"}, {U"Zehra Ana", U"Ana"}},
      {U"Kuzenim Serdar Gökalp'e 80.000 TL borç verdim.", {U"Serdar Gökalp"}, {U"Kuzenim"}},
      // a role with the genitive ending before a form's label
      {U"Murisin adı soyadı : Rıza Karakaya\nMurisin TCKN      : 74510293832", {U"Rıza Karakaya"}, {U"Murisin"}},
      {U"Velinin telefonu: Ayten Kurt'a ulaşılamadı.", {U"Ayten Kurt"}, {U"Velinin"}},
      // "Veli" (the guardian) is also a given name; after "Sayın" before a
      // given name and a surname it is the role
      {U"Sayın Veli Oya Şimşek,\n\nÖğrencimiz Mert Şimşek için ücret bilgileri aşağıdadır.",
       {U"Oya Şimşek", U"Mert Şimşek"}, {U"Veli"}},
      {U"Sayın Veli Yıldız,\nbaşvurunuz alınmıştır.", {U"Veli Yıldız"}, {}},
  };
  for (const auto& r : rows) check_prose(r);
}

// Headings, addressees and compounds written with capitals are no persons:
// a role in capitals before other words in capitals that are no names (a
// statement's heading), an office with the ending of the addressee
// ("Sayın Hâkimliğe"), an everyday-word given name before the possessive
// head of a compound (a lighthouse). Names beside them still count.
TEST(TurkishProseNames, HeadingsAddresseesAndCompoundsAreNoPersons) {
  const ProseRow rows[] = {
      {U"SANIK SAVUNMA TUTANAĞI\nSavunmayı veren: Oktay Ceylan", {U"Oktay Ceylan"}, {U"SAVUNMA"}},
      {U"Sayın Müdürlüğüne,\nKiracımız Nalan Dursun hakkında bilgi veririz.", {U"Nalan Dursun"}, {U"Müdürlüğüne"}},
      {U"Sayın Hâkimliğe,\nkardeşim Tuncay Yıldırım hakkında bilgi sunarım.", {U"Tuncay Yıldırım"}, {U"Hâkimliğe"}},
      {U"Akşamları Deniz Feneri'nin önünde balık tutulur.", {}, {}},
      {U"Damadımız Onur Karaçaloğlu bugün geldi.", {U"Onur Karaçaloğlu"}, {}},
  };
  for (const auto& r : rows) check_prose(r);
}

// Two or three initials before a surname the text names belong to the
// value, spaced or not ("Y. E. Kılınç", "Y.E. Kılınç").
TEST(TurkishProseNames, InitialsBeforeAKnownNameJoinIt) {
  const ProseRow rows[] = {
      {U"BORÇLU: Yunus Emre Kılınç, TCKN 27649501880\n\nAlacaklı adına: Murat Akasya            Borçlu: Y. E. Kılınç",
       {U"Yunus Emre Kılınç", U"Y. E. Kılınç"}, {U"E. Kılınç"}},
      {U"Borçlu Yunus Emre Kılınç imzaladı.\nY.E. Kılınç ve Y. Kılınç", {U"Y.E. Kılınç", U"Y. Kılınç"}, {U"E. Kılınç"}},
  };
  for (const auto& r : rows) check_prose(r);
}

// A word that writes a dotless "ı" where a listed given name of another
// language has "i" is a Turkish word ("Malın", of the goods; "Karın",
// belly), no name; a Turkish name spelt with "ı" is still one.
TEST(TurkishProseNames, DotlessIWordsAreNoForeignGivenNames) {
  const ProseRow rows[] = {
      {U"1. Garanti süresi malın teslim tarihinden başlar.\n2. Malın bütün parçaları garanti kapsamındadır.", {},
       {U"Malın", U"malın"}},
      {U"Karın ağrısı için ilaç aldım.", {}, {U"Karın"}},
      {U"Işık Hanım ve Aynur Işıklı toplantıya geldi.", {U"Işık Hanım", U"Aynur Işıklı"}, {}},
  };
  for (const auto& r : rows) check_prose(r);
}

// A chat or a payment note names the payee after "alıcı adı" without a
// colon, and a relative in small letters after a kinship word; a
// department's name is no person.
TEST(TurkishProseNames, PayeesRelativesAndDepartments) {
  const ProseRow rows[] = {
      {U"satıcı: ibana at abi, alıcı adı Fatih Sarı, açıklamaya ilan no yaz", {U"Fatih Sarı"}, {}},
      {U"Sayın İnsan Kaynakları Yetkilisi,\n\nilanınız için başvurmak istiyorum.", {}, {U"İnsan"}},
      // A relative named in small letters after the writer's kinship word,
      // in a text not wholly in small letters.
      {U"Satıcı: kardeşim mustafanın hesabı değil, kendi hesabım. IBAN TR88 0004 6001 2348 8800 0002 17",
       {U"mustafa"},
       {}},
      {U"Toplantı Notu: Proje tarihi kesinleşti, kardeşim araba aldı.", {}, {}},
  };
  for (const auto& r : rows) check_prose(r);
}

// School paper words that other languages list as given names or that a
// name's neighbour may take for a surname: "ara" (between: the midterm
// exam, the break, a snack), "kim" (who, also a course code's letters),
// "Veli" (the parent, a form's label), "Adı" and "Ana Adı" (a form's name
// labels), "Sınıf" (class), "Brüt" (gross), a teacher's profession before
// the name, a greeting and a football club.
TEST(TurkishProseNames, SchoolPaperWordsAreNoNames) {
  const ProseRow rows[] = {
      {U"Ara sınav notları ilan edildi; ara sınavın ağırlığı %40, Ara Öğün saat 10:00'da.", {}, {}},
      {U"Ders Bilgi Paketi – KIM 2104 Organik Kimya\nDeğerlendirme: Ara sınav %40, final %60", {}, {}},
      {U"Ödevi kim yaptı? Kim bilir.", {}, {}},
      {U"Adı Soyadı : Melike Durmaz\nBaba Adı / Ana Adı : Yusuf / Hatice\nSınıfı : 3",
       {U"Melike Durmaz", U"Yusuf", U"Hatice"},
       {U"Adı", U"Ana", U"Sınıf"}},
      {U"Veli: Duygu Kalkan\nÖğrenci: Berk Kalkan\n\nKurum Müdürü: Süleyman Okur            Veli: Duygu Kalkan",
       {U"Duygu Kalkan", U"Berk Kalkan", U"Süleyman Okur"},
       {U"Veli"}},
      {U"Çocuk: Berk Kalkan     Veli: Duygu Kalkan, 0546 111 22 33", {U"Berk Kalkan", U"Duygu Kalkan"}, {U"Veli"}},
      {U"Düzenleyen: Piyanist Aylin Koç\nBrüt ücret: 8.000,00 TL   Net: 8.000,00 TL", {U"Aylin Koç"}, {U"Piyanist", U"Brüt"}},
      {U"Merhabalar, Fenerbahçe maçı nedeniyle servis 16:00'da kalkacak.", {}, {}},
      // a noun of the language with a case ending beside a name
      {U"Toplantıya Rehberlikten Onur Bey de katıldı.", {U"Onur Bey"}, {U"Rehberlik"}},
  };
  for (const auto& r : rows) check_prose(r);
}

// Chat typing writes a given name in small letters with its ending glued on
// ("berkin annesi"); where the text also writes that name with its capital,
// both spellings are the name, and none reaches the model in clear. A name
// that is also an everyday word needs more than that ("defneyle").
TEST(TurkishProseNames, SmallGluedFormsBesideTheCapitalisedName) {
  countries::UseCountry country("TR");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "TR");
  const std::u32string chat =
      U"Gamze Yurt: yarın sınav var mı\nSevda Kara: yok, berkin annesi yazmış zaten\n"
      U"Seda Berk Annesi: evet var, 3. ünite";
  session::Session s;
  const auto result = anonymize(chat, &s, o);
  EXPECT_TRUE(find_leaks(result.text, &s).empty()) << core::to_utf8(result.text);
  EXPECT_EQ(result.text.find(U"berk"), std::u32string::npos) << core::to_utf8(result.text);
  EXPECT_EQ(deanonymize(result.text, &s), chat);
  // Without the capitalised form in a text that writes capitals, a small
  // word with an ending stays as written.
  const std::u32string alone = U"Gamze Yurt: berkin annesi yazmış zaten";
  session::Session s2;
  EXPECT_NE(anonymize(alone, &s2, o).text.find(U"berkin"), std::u32string::npos);
}

}  // namespace tr_prose_names
}  // namespace kestravane::engine

// Turkish club, association and apartment papers: office and body words
// ("Sayman", "Kurul", "malik"), given names that the words around them make
// nouns ("Ramazan ayı", "Afet yardımı", "Dilek ve temenniler", "Mevlid-i
// Şerif", "Çamlık Apartmanı"), kin words said after a name ("abi", "abla")
// outside the value, two persons in one cell of a rota, given names in small
// letters in a chat's list of names, a span of days of one month, and a
// club named as a club ("… Spor Kulübü") against the kind of club alone.
// Each row lists the values the text must give and the words no value may
// start with; every row also restores exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace tr_club_papers {

struct ClubRow {
  const char32_t* text;
  std::vector<std::pair<std::u32string, std::string>> values;  // value, category
  std::vector<std::u32string> absent;  // words no value may start with
};

void check_club_row(const ClubRow& r) {
  SCOPED_TRACE(core::to_utf8(r.text));
  countries::UseCountry country("TR");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "TR");
  session::Session s;
  const auto result = anonymize(r.text, &s, o);
  for (const auto& [v, category] : r.values) {
    ASSERT_TRUE(s.real_to_fake.count(v)) << core::to_utf8(v) << " | " << core::to_utf8(result.text);
    EXPECT_EQ(s.real_categories[v], category) << core::to_utf8(v);
  }
  for (const auto& w : r.absent)
    for (const auto& [real, fake] : s.real_to_fake)
      EXPECT_NE(real.rfind(w, 0), 0u) << core::to_utf8(real) << " holds " << core::to_utf8(w);
  EXPECT_EQ(deanonymize(result.text, &s), std::u32string(r.text));
}

TEST(TurkishClubPapers, OfficeAndBodyWordsAreNoPersons) {
  const ClubRow rows[] = {
      {U"Katılanlar: Şükrü Demirbağ (Bşk.), Orhan Kılıçarslan (Sayman), Cengiz Aktoprak (Üye)\n"
       U"İhtarları Sayman Kılıçarslan gönderecek.",
       {{U"Şükrü Demirbağ", "P"}, {U"Orhan Kılıçarslan", "P"}, {U"Kılıçarslan", "P"}},
       {U"Sayman"}},
      {U"Madde 15 – Denetçi: Kurul, kat malikleri arasından bir veya üç denetçi seçer.", {}, {U"Kurul", U"kurul"}},
      {U"Daire  Malik / Kiracı     Aidat\n1      Yusuf Kahraman     ₺1.250,00\n"
       U"7      BOŞ (malik: Zeki Tanrıverdi) ₺1.250,00",
       {{U"Yusuf Kahraman", "P"}, {U"Zeki Tanrıverdi", "P"}},
       {U"Malik", U"malik"}},
      {U"Merhaba Şenol Bey,\nKendileriyle Yasemin Hanım'la 2 kere konuştum.",
       {{U"Şenol Bey", "P"}, {U"Yasemin Hanım", "P"}},
       {U"Kendileri"}},
  };
  for (const auto& r : rows) check_club_row(r);
}

TEST(TurkishClubPapers, GivenNamesThatTheirPhraseMakesNouns) {
  const ClubRow rows[] = {
      {U"2025 yılı Ramazan ayı boyunca belediye çadırında iftar programları düzenlenecek.", {}, {U"Ramazan"}},
      {U"Bağışın amacı: ☐ Genel  ☐ Burs  ☐ Afet yardımı  ☐ Kurban", {}, {U"Afet"}},
      {U"7. Dilek ve temenniler, kapanış", {}, {U"Dilek"}},
      {U"MEVLİD-İ ŞERİF DAVETİ\nMerhum Cafer Yörükoğlu için okutulacak Mevlid-i Şerif'e davetlisiniz.",
       {{U"Cafer Yörükoğlu", "P"}},
       {U"Mevlid", U"MEVLİD", U"Şerif", U"ŞERİF"}},
      {U"Toplantı Yıldız Sitesi girişinde, Denetçi: Çamlık Apartmanı sakinleri.", {}, {U"Çamlık", U"Yıldız"}},
      // The same names with a surname or a kin word name persons.
      {U"Toplantıya Dilek Aksoy ve eşi katıldı; Ramazan Kaya tutanağı imzaladı.",
       {{U"Dilek Aksoy", "P"}, {U"Ramazan Kaya", "P"}},
       {}},
  };
  for (const auto& r : rows) check_club_row(r);
}

TEST(TurkishClubPapers, RoleWordsAfterANameStayOutsideIt) {
  const ClubRow rows[] = {
      // "Hoca" after a name is a form of address, like "Bey": it stays inside.
      {U"Vekaletleri dernek başkanı Rıdvan Hoca alacak.", {{U"Rıdvan Hoca", "P"}}, {}},
      {U"Takım B: Cem, Serkan, Hakan abi, kaleci yok", {{U"Hakan", "P"}}, {U"Hakan abi"}},
      {U"Aynur abla yarın gelecek mi?", {{U"Aynur", "P"}}, {U"Aynur abla"}},
      // A kin word no one is called by after a given name is a surname.
      {U"Sorularınız için OAB Saymanı Gülnur Yeğen – gulnur@example.com", {{U"Gülnur Yeğen", "P"}}, {}},
      // A listed surname that is also a place names the family before "ailesi".
      {U"2 numaradaki Aydın ailesinin köpeği gündüz sürekli havlıyor.", {{U"Aydın", "P"}}, {}},
      // Chat typing glues a case ending to "bey" and "hanım": the ending stays
      // outside the value.
      {U"[03/01/2025, 23:05] Reşat Bey 5: çok teşekkürler kübra hanıma, ömer beye de 🙏",
       {{U"kübra hanım", "P"}, {U"ömer bey", "P"}},
       {U"ömer beye", U"kübra hanıma"}},
      // "Bey" and "Hanım" go with the name.
      {U"Merhaba Şenol Bey, Fadime Hanım da geliyor.", {{U"Şenol Bey", "P"}, {U"Fadime Hanım", "P"}}, {}},
  };
  for (const auto& r : rows) check_club_row(r);
}

TEST(TurkishClubPapers, RotaCellsAndChatLists) {
  const ClubRow rows[] = {
      // Two persons, each given name first, in one cell of a rota: two values.
      {U"Nöbet listesi\n01–03.07  Kadir Uçar, Erol Bilgin         gece: Sefa Tokmak\n"
       U"04–06.07  Hilmi Gürsoy, Kadir Uçar        gece: Arif Deveci\n"
       U"07–09.07  Erol Bilgin, Cemil Karakuş      gece: Sefa Tokmak\n",
       {{U"Kadir Uçar", "P"},
        {U"Erol Bilgin", "P"},
        {U"Hilmi Gürsoy", "P"},
        {U"Cemil Karakuş", "P"},
        {U"01–03.07", "DAT"},
        {U"07–09.07", "DAT"}},
       {U"Kadir Uçar,", U"Hilmi Gürsoy,", U"Erol Bilgin,"}},
      // A payment's word before a day and month marks the day of the payment.
      {U"KURBAN HİSSE LİSTESİ\n1. Hüseyin Kaplan ........... ödendi (havale 02.06)\n2. Nuri Şahbaz ödendi (elden)",
       {{U"Hüseyin Kaplan", "P"}, {U"02.06", "DAT"}},
       {}},
      // Given names in small letters as items of a chat's list of names.
      {U"Halı saha grubu\nTakım A: tarık, onur, mert, bora, kaleci volkan\nsaat 21:00 toplanıyoruz",
       {{U"tarık", "P"}, {U"mert", "P"}, {U"bora", "P"}, {U"volkan", "P"}},
       {U"kaleci"}},
      // The same words in a sentence are ordinary words.
      {U"Bu sefer bora çıktı, gündüz maç yok, mert durun.", {}, {U"sefer", U"bora", U"gündüz", U"mert"}},
  };
  for (const auto& r : rows) check_club_row(r);
}

TEST(TurkishClubPapers, AClubsNameAgainstTheKindOfClub) {
  const ClubRow rows[] = {
      {U"ALTINORDU GENÇLİK VE SPOR KULÜBÜ\nÜYELİK BAŞVURU FORMU\nAdı Soyadı: Mehmet Kaya",
       {{U"ALTINORDU GENÇLİK VE SPOR KULÜBÜ", "FIRMA"}, {U"Mehmet Kaya", "P"}},
       {}},
      {U"KÜLTÜRPARK TENİS KULÜBÜ – aidat talimatı\nÜye: Selin Arslan", {{U"KÜLTÜRPARK TENİS KULÜBÜ", "FIRMA"}}, {}},
      // An apartment house's management, as its owners write it (a club's
      // name is replaced where the text names a person; alone it stays).
      {U"ÇAMLIK APT. YÖNETİMİ – MART 2025 AİDAT TABLOSU\nÖdemeler: alıcı: Çamlık Apartmanı Yöneticiliği\n"
       U"Daire 4: Mehmet Kaya",
       {{U"ÇAMLIK APT. YÖNETİMİ", "FIRMA"}, {U"Çamlık Apartmanı Yöneticiliği", "FIRMA"}},
       {}},
      // A village's association is named after the village and its district.
      {U"Hemşehrimiz Mehmet Kaya vefat etti. Mevla rahmet eylesin.\nÇaykara Sultanmurat Köyü Yardımlaşma ve "
       U"Dayanışma Derneği Yönetim Kurulu",
       {{U"Çaykara Sultanmurat Köyü Yardımlaşma ve Dayanışma Derneği", "FIRMA"}},
       {U"Yardımlaşma"}},
      // Alone in a text that names no one, a club's name stays as written.
      {U"ÇAMLIK APT. YÖNETİMİ – MART 2025 AİDAT TARİFESİ", {}, {U"ÇAMLIK"}},
      // The kind of club alone heads a fee schedule: no value.
      {U"SPOR KULÜBÜ AİDAT TARİFESİ (ÖRNEK)\nYıllık aidat: 5.000 TL", {}, {U"SPOR"}},
  };
  for (const auto& r : rows) check_club_row(r);
}

}  // namespace tr_club_papers
}  // namespace kestravane::engine

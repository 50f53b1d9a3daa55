// Turkish parents' group chats: a list after a speaker's colon later on a
// message's line ("… 🙏 Hâlâ ödemeyenler: Alp, Duru, Yağız"), the listed
// names written again in small letters with a glued ending ("yağızınkini"),
// and a given name in small letters joined by "ile" to a name the chat
// writes elsewhere ("kerem ile ecrinin"), and a parent labelled by the own
// given name and the child's ("Tuba Ecrin Annesi:"). Each row lists the values the
// text must give and the words no value may start with; every row also
// restores exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace tr_parent_chats {

struct ParentChatRow {
  const char32_t* text;
  std::vector<std::u32string> persons;
  std::vector<std::u32string> absent;  // words no value may start with
  std::vector<std::u32string> not_values = {};
};

void check_parent_chat(const ParentChatRow& r) {
  SCOPED_TRACE(core::to_utf8(r.text));
  countries::UseCountry country("TR");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(std::vector<std::string>{"standard"}, "TR");
  session::Session s;
  const auto result = anonymize(r.text, &s, o);
  for (const auto& v : r.persons) {
    ASSERT_TRUE(s.real_to_fake.count(v)) << core::to_utf8(v) << " | " << core::to_utf8(result.text);
    EXPECT_EQ(s.real_categories[v], "P") << core::to_utf8(v);
  }
  for (const auto& w : r.absent)
    for (const auto& [real, fake] : s.real_to_fake)
      EXPECT_FALSE(real.starts_with(w)) << core::to_utf8(real);
  for (const auto& v : r.not_values) EXPECT_FALSE(s.real_to_fake.count(v)) << core::to_utf8(v);
  EXPECT_EQ(deanonymize(result.text, &s), std::u32string(r.text));
}

TEST(TurkishParentChats, ListsNamesAndSmallLetters) {
  const ParentChatRow rows[] = {
      // A list after a later label of a message's line; the names written
      // again in small letters with an ending are the same persons.
      {U"3-A Veliler\nSelin Aydın: tamam, aldım 🙏 Hâlâ ödemeyenler: Alp, Duru, Berkay. Son gün cuma!!\n"
       U"Murat Kaya: berkayınkini yarın yatırırım\nSelin Aydın: 👍",
       {U"Alp", U"Duru", U"Berkay", U"berkay"},
       {}},
      // An ending out of harmony with the name ("irmakin") is no glued
      // form to rewrite: the text still restores exactly.
      {U"4C Veliler\n[28.04.25 21:14] Pınar Aydoğdu: son 3 gün! ödemeyenler: Ahmet Can, Baran, Irmak. lütfen 🙏\n"
       U"[28.04.25 21:22] Tekin Soylu: irmakin parasını babası yatırdı\n[28.04.25 21:23] Pınar Aydoğdu: tamam 👍",
       {U"Baran", U"Irmak"},
       {}},
      // Those who came, in a message after a greeting.
      {U"Gezi grubu\nAyşe Demir: herkese teşekkürler! Gelenler: Ecrin, Yağmur, Deniz\nCan Öztürk: süper 👍\n"
       U"Ayşe Demir: 🙏",
       {U"Ecrin", U"Yağmur", U"Deniz"},
       {}},
      // A given name in small letters joined by "ile" to a name the chat
      // also writes with its capital.
      {U"5-C Veliler\nGamze Polat: Ecrin bugün okula gelmedi\nErkan Yazıcı: kerem ile ecrinin ödemesini yaptım\n"
       U"Gamze Polat: sağol",
       {U"kerem"},
       {}},
      // A parent labelled by the own given name and the child's before a
      // kin word: two persons.
      {U"4-B Veliler\nTuba Ecrin Annesi: evet var, 3. ünite kesirler\nSinem Kaplan: Tuba'cım aldım, teşekkürler\n"
       U"Tuba Ecrin Annesi: 👍\nSinem Kaplan: 🙏",
       {U"Tuba", U"Ecrin"},
       {},
       {U"Tuba Ecrin"}},
      // A label in the middle of a sentence, without a list of names, and
      // things in a list: no persons.
      {U"Okul grubu\nAyşe Demir: tamam. Malzemeler: kalem, silgi, defter\nCan Öztürk: ok 👍\nAyşe Demir: 🙏",
       {},
       {U"kalem", U"silgi", U"defter", U"Malzemeler"}},
  };
  for (const auto& r : rows) check_parent_chat(r);
}

}  // namespace tr_parent_chats
}  // namespace kestravane::engine

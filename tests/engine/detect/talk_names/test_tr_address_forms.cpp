// Turkish forms of address glued to or set after a given name: the
// diminutive of endearment ("ahmetcim", "Mehmetçiğim") marks the stem as
// the person addressed; "Usta" after a listed given name belongs to the
// name as "Bey" does, except in a chat's contact name, where it is the
// saved note of the trade. Each text also restores exactly.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/talk_names/tr_diminutive.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace tr_address_form_tests {

struct AddressFormRow {
  const char32_t* text;
  std::vector<std::u32string> values;  // person values the text must give
  std::vector<std::u32string> absent;  // no value may start with these
};

void check_address_form(const AddressFormRow& r) {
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
  for (const auto& w : r.absent) {
    for (const auto& [real, fake] : s.real_to_fake) {
      EXPECT_NE(real.rfind(w, 0), 0u) << core::to_utf8(real) << " holds " << core::to_utf8(w);
    }
  }
  if (r.values.empty()) {
    EXPECT_EQ(result.text, std::u32string(r.text));
  }
  EXPECT_EQ(deanonymize(result.text, &s), std::u32string(r.text));
}

// The stem before the diminutive, by vowel harmony, with "ç" after a
// voiceless consonant and the Turkish letters dropped as chat types them.
TEST(TurkishAddressForms, DiminutiveStem) {
  struct Row {
    const char32_t* word;
    std::optional<std::size_t> stem;
  };
  const Row rows[] = {
      {U"ahmetcim", 5},      {U"cemcim", 3},        {U"aslıcım", 4},   {U"aslicim", 4},
      {U"Mehmetçiğim", 6},   {U"ayşeciğim", 4},     {U"oyacım", 3},    {U"nurcum", 3},
      {U"gülcüm", 3},        {U"ahmetcım", std::nullopt},  // the vowel breaks the harmony
      {U"kemalçim", std::nullopt},                           // "ç" only after a voiceless consonant
      {U"canım", std::nullopt},  {U"selim", std::nullopt},  {U"hacim", std::nullopt},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.word));
    EXPECT_EQ(talk_names::tr_diminutive_stem(r.word), r.stem);
  }
}

// A listed given name with the diminutive is the person, in a chat typed in
// small letters or beside capitals; a noun with it ("annecim", "ilacım")
// and a given name that is also an everyday word stay.
TEST(TurkishAddressForms, DiminutiveAfterAGivenName) {
  const AddressFormRow rows[] = {
      {U"ayşecim yarın saat kaçta geliyorsun? biletleri ben aldım", {U"ayşe"}, {}},
      {U"[14:20] Tuba: süper, cemcim çok sağol", {U"cem"}, {}},
      {U"Aslıcım, otel rezervasyonu sende mi kaldı?", {U"Aslı"}, {}},
      {U"Tamam Mehmetçiğim, akşam otogarda görüşürüz.", {U"Mehmet"}, {}},
      {U"annecim çok sağol, ilacım da bitti zaten", {}, {}},
      {U"denizcim bugün çok dalgalı", {}, {}},
  };
  for (const auto& r : rows) check_address_form(r);
}

// "Usta" after a listed given name is a form of address that belongs to the
// name; after a word that is no given name, or in small letters, it is the
// noun; in a chat's speaker field or mention the given name stands alone.
TEST(TurkishAddressForms, UstaAfterAGivenName) {
  const AddressFormRow rows[] = {
      {U"Rehber: Oya Demirci\nŞoför: Recep Usta – araç sabah 7'de kapıda olacak.", {U"Recep Usta", U"Oya Demirci"}, {}},
      {U"Servisi aradım, teknisyen Yavuz Usta geldi ve kombiyi onardı.", {U"Yavuz Usta"}, {}},
      {U"Çarşıdaki Kebap Usta tabelası yenilendi.", {}, {}},
      {U"Yolculuk için usta bir şoför aradık.", {}, {}},
      {U"[08:03, 05.05.2025] Kemal Usta: beton yarın geliyor\n[08:05, 05.05.2025] Selim Öztürk: tamam @Kemal Usta",
       {U"Kemal", U"Selim Öztürk"},
       {U"Kemal Usta"}},
  };
  for (const auto& r : rows) check_address_form(r);
}

}  // namespace tr_address_form_tests
}  // namespace kestravane::engine

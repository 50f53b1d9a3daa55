// Turkish given names that a timetable, a ticket or a tour programme uses
// as words: "Sefer" (a trip, a bus or ferry service) before the head of a
// compound, in a heading's capitals too ("SEFER SAATLERİ"), and given names
// before the head of a street, a quarter or a sight ("Mustafa Kemal Cad.",
// "Meryem Ana Evi"). The same names stay persons with a surname or an
// honorific. Each text also restores exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"

namespace kestravane::engine {
namespace tr_trip_place_tests {

struct TripPlaceRow {
  const char32_t* text;
  std::vector<std::u32string> values;  // person values the text must give
  std::vector<std::u32string> absent;  // no person value may start with these
  bool unchanged;                      // the text holds no value at all
};

void check_trip_place(const TripPlaceRow& r) {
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
      if (s.real_categories[real] != "P") continue;
      EXPECT_NE(real.rfind(w, 0), 0u) << core::to_utf8(real) << " holds " << core::to_utf8(w);
    }
  }
  if (r.unchanged) {
    EXPECT_EQ(result.text, std::u32string(r.text));
  }
  EXPECT_EQ(deanonymize(result.text, &s), std::u32string(r.text));
}

TEST(TurkishTripAndPlaceWords, SeferIsATripBeforeACompoundHead) {
  const TripPlaceRow rows[] = {
      {U"İSTANBUL – ANKARA SEFER SAATLERİ\n* Sefer süresi trafik durumuna göre değişebilir.", {}, {}, true},
      {U"SEFER DEĞİŞİKLİĞİ\nHafta sonu akşam seferi yapılmayacaktır.", {}, {}, true},
      {U"Güzergah: Ankara - Samsun\nSefer Tarihi: 21.06.2025", {}, {U"Sefer"}, false},
      {U"Sefer Kaya biletini dün aldı.", {U"Sefer Kaya"}, {}, false},
      {U"Sefer Bey otogarda bekliyor.", {U"Sefer Bey"}, {}, false},
  };
  for (const auto& r : rows) check_trip_place(r);
}

TEST(TurkishTripAndPlaceWords, GivenNamesBeforeAPlaceHead) {
  const TripPlaceRow rows[] = {
      {U"Kaza Yeri: İzmir, Bornova, Ankara Cad. – Mustafa Kemal Cad. kavşağı", {}, {U"Mustafa"}, false},
      {U"3. gün Efes Antik Kenti, Meryem Ana Evi, Şirince köyü", {}, {U"Meryem"}, true},
      {U"ANKARA CAD. – MUSTAFA KEMAL CAD. KAVŞAĞI", {}, {U"MUSTAFA"}, false},
      {U"Tur rehberimiz Meryem Aksoy sizi otelden alacak.", {U"Meryem Aksoy"}, {}, false},
  };
  for (const auto& r : rows) check_trip_place(r);
}

// A dwelling or a business and a name with the locative after it give the
// quarter it is in; the same name with the locative elsewhere, or after the
// apostrophe of another case, stays a person.
TEST(TurkishTripAndPlaceWords, PremisesInAQuarter) {
  const TripPlaceRow rows[] = {
      {U"Merhaba, hoş geldiniz. Daire Cihangir'de, giriş kat.", {}, {U"Cihangir"}, true},
      {U"Otelimiz Kaleiçi'nde, limana beş dakika.", {}, {}, true},
      {U"Anahtar Cihangir'de kaldı, akşam getirir.", {U"Cihangir"}, {}, false},
      {U"Daire Cihangir'in, kirayı ona ödeyin.", {U"Cihangir"}, {}, false},
  };
  for (const auto& r : rows) check_trip_place(r);
}

}  // namespace tr_trip_place_tests
}  // namespace kestravane::engine

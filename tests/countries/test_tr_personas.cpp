// Turkish personas: the persona_at table, the data lists and their rules,
// rendering, and persona-bound identifiers.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "kestravane/countries/tr/personas.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::countries::tr {
namespace {

// Pins the Turkish persona generator to fixed expected values and then checks its rules over whole
// index ranges. The table tests fix how an index maps to names and phone suffixes, and the sweep
// test walks the generated indices up to capacity() for both genders and both given-name variants.
// The data tests check that the source lists are disjoint and well formed, which the distinct
// names in the sweep build on. The last tests feed personas into rendering, identifier derivation
// and seeded integers, checking format, bounds and repeatability. The place lookup here throws
// when no row matches both city and area code, so an inconsistent persona fails its test.
const Ort& ort_of(const Persona& p) {
  for (const Ort& o : ORTE()) {
    if (o.province == p.city && o.area_code == p.area_code) return o;
  }
  throw std::runtime_error("no place row for " + p.city + " " + p.area_code);
}

bool has(const std::vector<std::string>& list, const std::string& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// Birth dates are DD.MM.YYYY strings, so the year starts at offset 6: "10.11.1963" gives 1963.
int year_of(const Persona& p) { return std::stoi(p.geburtsdatum.substr(6)); }

// With one given name, indices 0 to 19 are the curated rows and generation starts at 20. The first
// name moves fastest and the surname advances every 24 indices: 44 is 24 past the start, so it is
// "Mehmet" again with the second surname, and 595 is offset 575 = 23 * 24 + 23, the last entry of
// both lists.
TEST(PersonaAt, OneGivenNameTable) {
  struct Case {
    std::int64_t idx;
    bool female;
    const char* first;
    const char* last;
    // The leading group separates the pools: 000 for curated rows, 001 and 002 for generated men
    // and women with one given name, 003 and 004 with two. The generated male tails here fit (1013
    // + 7919 * n) mod 10000, where n counts from the first generated index; index 21 has n = 1 and
    // gives 8932.
    const char* phone;  // "" when not checked
  };
  const Case cases[] = {
      {0, false, "Ahmet", "Arıkan", "000 81 06"},   {1, false, "Hüseyin", "Öztürk", "000 32 29"},
      {2, false, "Yusuf", "Budak", "000 89 27"},    {19, false, "Mevlüt", "Altun", ""},
      {20, false, "Mehmet", "Akıncı", "001 10 13"}, {21, false, "Mustafa", "Akıncı", "001 89 32"},
      {44, false, "Mehmet", "Aktürk", "001 10 69"}, {595, false, "Faruk", "Yurtsever", "001 44 38"},
      {0, true, "Ayşe", "Özdemir", "000 67 92"},    {1, true, "Zeynep", "Çakmak", "000 75 10"},
      {19, true, "Canan", "Eken", ""},              {20, true, "Hatice", "Akıncı", "002 10 13"},
  };
  for (const auto& c : cases) {
    const Persona p = persona_at(c.idx, c.female);
    SCOPED_TRACE(std::to_string(c.idx) + (c.female ? "f" : "m"));
    EXPECT_EQ(p.first_name, c.first);
    EXPECT_EQ(p.last_name, c.last);
    EXPECT_EQ(p.second_first_name, "");
    if (*c.phone) {
      EXPECT_EQ(p.phone_suffix, c.phone);
    }
    EXPECT_EQ(p.gender, c.female ? "f" : "m");
    EXPECT_EQ(p.country, "TR");
  }
}

TEST(PersonaAt, CuratedRowsAreComplete) {
  const Persona a = persona_at(0, false);
  EXPECT_EQ(a.street, "Fidanlık Mah. Zambak Sok.");
  EXPECT_EQ(a.house_number, 37);
  EXPECT_EQ(a.plz, "34622");
  EXPECT_EQ(a.city, "İstanbul");
  EXPECT_EQ(a.area_code, "0212");
  EXPECT_EQ(a.geburtsdatum, "10.11.1963");
  EXPECT_EQ(a.district, "Şişli");
  EXPECT_EQ(a.region, "34");
  // Curated rows cycle through the four mail domains. Men start at entry 0 and women at entry 3,
  // which is why the female row 0 below expects the last one.
  EXPECT_EQ(a.email_domain, EMAIL_DOMAINS()[0]);
  const Persona y = persona_at(2, false);
  EXPECT_EQ(y.street, "Narlıca Mah. Menekşe Sok.");
  EXPECT_EQ(y.plz + " " + y.city + " " + y.district, "26219 Eskişehir Tepebaşı");
  const Persona z = persona_at(1, true);
  EXPECT_EQ(z.street, "Hanımeli Mah. Akasya Sok.");
  EXPECT_EQ(z.geburtsdatum, "04.06.1964");
  EXPECT_EQ(z.district + "/" + z.city, "Şahinbey/Gaziantep");
  EXPECT_EQ(persona_at(0, true).email_domain, EMAIL_DOMAINS()[3]);
}

// With two given names there are no curated rows, so index 0 is already generated. The first name
// changes at each index, the second name every 24 and the surname every 24 * 10 = 240. Index 5759
// = 23 * 240 + 9 * 24 + 23 therefore takes the last entry of all three lists.
TEST(PersonaAt, TwoGivenNamesTable) {
  struct Case {
    std::int64_t idx;
    const char* first;
    const char* second;
    const char* last;
    const char* phone;
  };
  const Case cases[] = {
      {0, "Mehmet", "Efe", "Akıncı", "003 10 13"},
      {24, "Mehmet", "Alp", "Akıncı", ""},
      {240, "Mehmet", "Efe", "Aktürk", ""},
      {5759, "Faruk", "Emir", "Yurtsever", "003 65 34"},
  };
  for (const auto& c : cases) {
    const Persona p = persona_at(c.idx, false, 2);
    SCOPED_TRACE(c.idx);
    EXPECT_EQ(p.first_name, c.first);
    EXPECT_EQ(p.second_first_name, c.second);
    EXPECT_EQ(p.last_name, c.last);
    if (*c.phone) {
      EXPECT_EQ(p.phone_suffix, c.phone);
    }
  }
  const Persona f = persona_at(0, true, 2);
  EXPECT_EQ(f.first_name + " " + f.second_first_name, "Hatice Nur");
  // Women with two given names have their own leading phone group, so they cannot share a suffix
  // with the men's 003.
  EXPECT_EQ(f.phone_suffix.substr(0, 3), "004");
  EXPECT_EQ(persona_at(5759, true, 2).second_first_name, "Sude");
}

TEST(PersonaAt, ExhaustionAndBadArguments) {
  // 20 curated rows plus 24 first names times 24 surnames make 596.
  EXPECT_EQ(capacity(false), 596);
  EXPECT_EQ(capacity(true), 596);
  // 24 first names, 10 second names and 24 surnames make 5760, with no curated rows added.
  EXPECT_EQ(capacity(false, 2), 5760);
  try {
    persona_at(596, false);
    // Reached only when nothing was thrown; without it a missing exception would let the test
    // pass.
    FAIL();
  } catch (const PersonaSpaceExhausted& e) {
    // The message counts from the start of the generated range, not from the caller's index: 596 -
    // 20 = 576. The whole text is compared, so a change of wording has to be made here too.
    EXPECT_EQ(std::string(e.what()),
              "TR-Persona-Index 576 (Variante 1 Vorname/n) uebersteigt den darstellbaren Identitaetsraum. Die Akte "
              "enthaelt mehr Personen als eindeutig gespiegelt werden koennen - Pseudonymisierung abgebrochen, statt "
              "zwei Personen dieselbe Ersatzidentitaet zu geben.");
  }
  EXPECT_THROW(persona_at(5760, false, 2), PersonaSpaceExhausted);
  EXPECT_THROW(persona_at(596, true), PersonaSpaceExhausted);
  try {
    persona_at(-1, false);
    FAIL();
  } catch (const std::invalid_argument& e) {
    // A negative index is a caller's mistake and is reported as invalid_argument, unlike an index
    // past the capacity, which raises PersonaSpaceExhausted.
    EXPECT_EQ(std::string(e.what()), "Persona-Index darf nicht negativ sein: -1");
  }
  try {
    persona_at(0, false, 3);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), "given_names muss 1 oder 2 sein, nicht 3");
  }
  EXPECT_THROW(capacity(false, 0), std::invalid_argument);
}

// Walks every generated index of the four combinations of gender and given-name count. The name
// and phone sets are new for each combination, so distinctness is checked within one combination,
// not across them.
TEST(PersonaAt, GeneratedPersonasAreConsistentDistinctAndRepeatable) {
  for (bool female : {false, true}) {
    for (int g : {1, 2}) {
      std::set<std::string> names;
      std::set<std::string> phones;
      // Curated rows exist only in the one-name variant, so the generated part begins at 20 there
      // and at 0 otherwise.
      const std::int64_t start = g == 1 ? 20 : 0;
      for (std::int64_t i = start; i < capacity(female, g); ++i) {
        const Persona p = persona_at(i, female, g);
        SCOPED_TRACE(std::to_string(i) + (female ? "f" : "m") + std::to_string(g));
        const Ort& o = ort_of(p);
        EXPECT_EQ(p.region, o.plate);
        EXPECT_EQ(p.plz.size(), 5u);
        // A postcode begins with the two-digit plate code of its province, as in 34622 for region
        // 34.
        EXPECT_EQ(p.plz.substr(0, 2), p.region);
        EXPECT_TRUE(has(o.districts, p.district));
        EXPECT_GE(p.house_number, 1);
        EXPECT_LE(p.house_number, 98);
        EXPECT_GE(year_of(p), 1955);
        EXPECT_LE(year_of(p), 1999);
        EXPECT_TRUE(has(EMAIL_DOMAINS(), p.email_domain));
        names.insert(p.first_name + " " + p.second_first_name + " " + p.last_name);
        phones.insert(p.phone_suffix);
        // Repeatability is sampled at every 97th index, comparing whole personas, to keep the long
        // two-name sweep from doubling its work.
        if (i % 97 == 0) {
          EXPECT_EQ(persona_at(i, female, g), p);
        }
      }
      // A set drops duplicates, so its size equals the number of indices walked only if no full
      // name occurred twice.
      EXPECT_EQ(names.size(), static_cast<std::size_t>(capacity(female, g) - start));
      EXPECT_EQ(phones.size(), names.size());
    }
  }
}

TEST(PersonaData, ListSizesAndForms) {
  EXPECT_EQ(ORTE().size(), 11u);
  EXPECT_EQ(ORTE()[0].plate + ORTE()[0].province + ORTE()[0].area_code, "34İstanbul0212");
  EXPECT_EQ(ORTE()[10].districts, (std::vector<std::string>{"Tepebaşı", "Odunpazarı"}));
  EXPECT_EQ(MAHALLE().size(), 24u);
  EXPECT_EQ(MAHALLE().front(), "Fidanlık");
  EXPECT_EQ(MAHALLE().back(), "Kavaklık");
  ASSERT_EQ(STREETS().size(), 24u);
  int sok = 0, cad = 0, bulv = 0;
  for (const auto& s : STREETS()) {
    // Takes the last word as the street type, so "Çağlayan Cad." gives "Cad.". The three counts
    // below add up to 24, the size of the list, so no entry can have another type.
    auto type = s.substr(s.rfind(' ') + 1);
    sok += type == "Sok.";
    cad += type == "Cad.";
    bulv += type == "Bulv.";
  }
  EXPECT_EQ(sok, 19);
  EXPECT_EQ(cad, 4);
  EXPECT_EQ(bulv, 1);
  // Order matters as well as content: with the four "Cad." entries and the one "Bulv." at the end,
  // the 19 "Sok." entries must come first.
  EXPECT_EQ(std::vector<std::string>(STREETS().end() - 5, STREETS().end()),
            (std::vector<std::string>{"Çağlayan Cad.", "Derya Cad.", "Gülistan Cad.", "Yaprak Cad.", "Ufuk Bulv."}));
  EXPECT_EQ(STREETS().front(), "Papatya Sok.");
  EXPECT_EQ(EXTRA_FIRST_MALE().size(), 24u);
  EXPECT_EQ(EXTRA_FIRST_FEMALE().size(), 24u);
  EXPECT_EQ(EXTRA_LAST().size(), 24u);
  EXPECT_EQ(SECOND_FIRST_MALE().size(), 10u);
  EXPECT_EQ(SECOND_FIRST_FEMALE().size(), 10u);
  EXPECT_EQ(std::vector<std::string>(EXTRA_FIRST_MALE().begin(), EXTRA_FIRST_MALE().begin() + 4),
            (std::vector<std::string>{"Mehmet", "Mustafa", "Murat", "Burak"}));
  EXPECT_EQ(std::vector<std::string>(EXTRA_FIRST_FEMALE().begin(), EXTRA_FIRST_FEMALE().begin() + 4),
            (std::vector<std::string>{"Hatice", "Esra", "Meryem", "Zehra"}));
  EXPECT_EQ(EXTRA_LAST().front(), "Akıncı");
  EXPECT_EQ(EXTRA_LAST().back(), "Yurtsever");
  EXPECT_EQ(SECOND_FIRST_MALE().front(), "Efe");
  EXPECT_EQ(SECOND_FIRST_FEMALE().back(), "Sude");
  ASSERT_EQ(EMAIL_DOMAINS().size(), 4u);
  for (const auto& d : EMAIL_DOMAINS()) EXPECT_TRUE(d.ends_with(".example")) << d;
  // Twenty letters, without I, J, O, Q, W and X. The plate test further down looks up each derived
  // letter in this string.
  EXPECT_EQ(std::string(PLAKA_LETTERS), "ABCDEFGHKLMNPRSTUVYZ");
  // Each list holds distinct entries.
  for (const auto* list : {&MAHALLE(), &STREETS(), &EXTRA_FIRST_MALE(), &EXTRA_FIRST_FEMALE(), &EXTRA_LAST(),
                           &SECOND_FIRST_MALE(), &SECOND_FIRST_FEMALE(), &EMAIL_DOMAINS()}) {
    EXPECT_EQ(std::set<std::string>(list->begin(), list->end()).size(), list->size());
  }
}

TEST(PersonaData, GenderAndNameRules) {
  // Each list joins the curated first names with the generated pool of one gender, so the checks
  // below cover every first name a persona can get, whichever range its index falls in.
  std::vector<std::string> male_first, female_first;
  for (const auto& p : TR_MALE()) male_first.push_back(p.first_name);
  for (const auto& p : TR_FEMALE()) female_first.push_back(p.first_name);
  male_first.insert(male_first.end(), EXTRA_FIRST_MALE().begin(), EXTRA_FIRST_MALE().end());
  female_first.insert(female_first.end(), EXTRA_FIRST_FEMALE().begin(), EXTRA_FIRST_FEMALE().end());
  // No given name serves both genders.
  for (const auto& m : male_first) EXPECT_FALSE(has(female_first, m)) << m;
  // Curated first names are not in the generated pools.
  for (const auto& p : TR_MALE()) EXPECT_FALSE(has(EXTRA_FIRST_MALE(), p.first_name)) << p.first_name;
  for (const auto& p : TR_FEMALE()) EXPECT_FALSE(has(EXTRA_FIRST_FEMALE(), p.first_name)) << p.first_name;
  // No second given name is a first name, and none serves both genders.
  for (const auto* second : {&SECOND_FIRST_MALE(), &SECOND_FIRST_FEMALE()}) {
    for (const auto& s : *second) {
      EXPECT_FALSE(has(male_first, s)) << s;
      EXPECT_FALSE(has(female_first, s)) << s;
    }
  }
  for (const auto& s : SECOND_FIRST_MALE()) EXPECT_FALSE(has(SECOND_FIRST_FEMALE(), s)) << s;
  // The 40 curated surnames differ, also from the generated pool.
  std::set<std::string> surnames;
  for (const auto* list : {&TR_MALE(), &TR_FEMALE()}) {
    for (const auto& p : *list) {
      surnames.insert(p.last_name);
      // Together with the separate first-name pools this keeps a generated persona from repeating
      // a curated one's name.
      EXPECT_FALSE(has(EXTRA_LAST(), p.last_name)) << p.last_name;
    }
  }
  EXPECT_EQ(surnames.size(), 40u);
  // Well-known female and male given names end up on the right side.
  for (const char* f : {"Ayşe", "Fatma", "Zeynep", "Hatice", "Emine", "Elif"}) EXPECT_TRUE(has(female_first, f)) << f;
  for (const char* m : {"Ahmet", "Mehmet", "Mustafa", "Ali", "Hüseyin", "Hasan"}) EXPECT_TRUE(has(male_first, m)) << m;
}

TEST(PersonaData, CuratedInvariants) {
  // Declared outside the gender loop so that the 40 suffixes must differ between men and women
  // too; all of them share the group 000.
  std::set<std::string> phones;
  for (bool female : {false, true}) {
    const auto& list = female ? TR_FEMALE() : TR_MALE();
    ASSERT_EQ(list.size(), 20u);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Persona& p = list[i];
      SCOPED_TRACE(p.first_name + " " + p.last_name);
      const Ort& o = ort_of(p);
      EXPECT_TRUE(has(o.districts, p.district));
      EXPECT_EQ(p.plz.size(), 5u);
      EXPECT_EQ(p.plz.substr(0, 2), o.plate);
      EXPECT_EQ(p.region, o.plate);
      const auto mah = p.street.find(" Mah. ");
      // This has to stop the test: adding 6 to npos would wrap round to 5 and the substr() below
      // would cut at a meaningless place.
      ASSERT_NE(mah, std::string::npos);
      EXPECT_TRUE(has(MAHALLE(), p.street.substr(0, mah)));
      // " Mah. " is six bytes long, so "Fidanlık Mah. Zambak Sok." splits into "Fidanlık" and
      // "Zambak Sok.", each of which must stand in its own list.
      EXPECT_TRUE(has(STREETS(), p.street.substr(mah + 6)));
      EXPECT_EQ(p.phone_suffix.substr(0, 4), "000 ");
      EXPECT_EQ(p.phone_suffix.size(), 9u);
      phones.insert(p.phone_suffix);
      EXPECT_GE(p.house_number, 2);
      EXPECT_LE(p.house_number, 95);
      EXPECT_GE(year_of(p), 1958);
      EXPECT_LE(year_of(p), 1998);
      EXPECT_EQ(p.geburtsdatum.size(), 10u);
      // The same rotation as in the table tests: female row 0 gives (0 + 3) % 4 = 3 and female row
      // 1 gives entry 0.
      EXPECT_EQ(p.email_domain, EMAIL_DOMAINS()[(i + (female ? 3 : 0)) % 4]);
    }
  }
  EXPECT_EQ(phones.size(), 40u);
}

TEST(Rendering, AddressAndPlace) {
  const Persona a = persona_at(0, false);
  EXPECT_EQ(render_plz_city_tr(a), "34622 Şişli/İstanbul");
  // The flat number is computed rather than stored in a curated field checked here, so the
  // expected address is built from daire_for() itself; the loop below bounds that value.
  const int flat = daire_for(a);
  EXPECT_EQ(render_address_tr(a), "Fidanlık Mah. Zambak Sok. No: 37 Daire: " + std::to_string(flat));
  for (std::int64_t i = 0; i < 200; ++i) {
    // Odd indices are women and even ones men. The range crosses 20, so curated and generated
    // personas are both covered.
    const Persona p = persona_at(i, i % 2 == 1);
    const int d = daire_for(p);
    EXPECT_GE(d, 1);
    EXPECT_LE(d, 24);
    EXPECT_EQ(daire_for(p), d);
  }
}

TEST(Identifiers, PassTheirChecksAndStayBoundToThePersona) {
  for (std::int64_t i = 0; i < 300; ++i) {
    const Persona p = persona_at(i % 596, i % 3 == 0, 1);
    SCOPED_TRACE(p.first_name + " " + p.last_name);
    const std::string tckn = derive_tckn(p);
    EXPECT_TRUE(lexicon::tckn_valid(std::string_view(tckn))) << tckn;
    EXPECT_NE(tckn[0], '0');
    const std::string vkn = derive_vkn(p);
    EXPECT_TRUE(lexicon::vkn_valid(std::string_view(vkn))) << vkn;
    const std::string iban = derive_iban_tr(p);
    EXPECT_EQ(iban.size(), 26u);
    EXPECT_EQ(iban.substr(0, 2), "TR");
    // In a Turkish IBAN the country code, two check digits and five bank digits fill positions 0
    // to 8; position 9 is a reserved digit, which is zero.
    EXPECT_EQ(iban[9], '0');
    EXPECT_TRUE(lexicon::iban_valid(std::string_view(iban))) << iban;
    const std::string plaka = derive_plaka(p);
    EXPECT_EQ(plaka.substr(0, 3), p.region + " ");
    // The last space separates the letters from the number. In "34 ABC 123" it is at 6, so the
    // letters are the 6 - 3 = 3 characters from offset 3 and the number is "123".
    const auto sp = plaka.rfind(' ');
    const std::string letters = plaka.substr(3, sp - 3);
    const std::string number = plaka.substr(sp + 1);
    EXPECT_TRUE(letters.size() == 2 || letters.size() == 3) << plaka;
    for (char c : letters) EXPECT_NE(std::string(PLAKA_LETTERS).find(c), std::string::npos) << plaka;
    EXPECT_TRUE(number.size() == 3 || number.size() == 4) << plaka;
    EXPECT_NE(number[0], '0') << plaka;
    // Derived a second time, after the other identifiers, to show that the result depends on the
    // persona and not on earlier calls.
    EXPECT_EQ(derive_tckn(p), tckn);
    EXPECT_EQ(derive_iban_tr(p), iban);
  }
}

TEST(PersonaSeededInt, StaysWithinBoundsAndDependsOnTheSecondGivenName) {
  const Persona one = persona_at(0, false, 2);
  // Differs from the original only in the second given name, so any difference in the numbers
  // below comes from that field.
  Persona without = one;
  without.second_first_name.clear();
  int differs = 0;
  for (int s = 0; s < 20; ++s) {
    const std::string salt = "s" + std::to_string(s);
    const auto v = persona_seeded_int(one, 5, 9, salt);
    EXPECT_GE(v, 5);
    EXPECT_LE(v, 9);
    // Only five values are possible, so the two personas may agree by chance for one salt. Twenty
    // salts are tried and a single difference is enough.
    differs += v != persona_seeded_int(without, 5, 9, salt);
  }
  EXPECT_GT(differs, 0);
  // Both bounds are inclusive, so a range of one value must return that value.
  EXPECT_EQ(persona_seeded_int(one, 7, 7, "x"), 7);
}

}  // namespace
}  // namespace kestravane::countries::tr

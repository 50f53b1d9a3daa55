// Personas: index -> identity for every country, the identity spaces, the
// fallback beyond them, and the rules the fixed German data must keep.
#include "kestravane/engine/surrogate/personas.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <stdexcept>

#include "kestravane/countries/tr/personas.h"

namespace kestravane::engine::personas {
namespace {

// Country codes are matched without regard to case or surrounding blanks, and Austrian and Swiss
// cases draw on German rows as well.
TEST(Personas, FixedGermanRows) {
  const Persona m0 = persona_at(0, false, "DE");
  EXPECT_EQ(m0.first_name, "Thomas");
  EXPECT_EQ(m0.last_name, "Schmidt");
  EXPECT_EQ(address(m0), "Gartenweg 23");
  EXPECT_EQ(plz_city(m0), "50667 Köln");
  EXPECT_EQ(phone(m0), "0221 4839271");
  EXPECT_EQ(m0.geburtsdatum, "15.03.1978");
  const Persona m1 = persona_at(1, false, "de");
  EXPECT_EQ(full_name(m1), "Stefan Weber");
  EXPECT_EQ(plz_city(m1), "20095 Hamburg");
  // The blanks and small letters in the code must not matter. The Austrian case yields a persona
  // living in Leipzig, so a postcode of five digits is expected here too.
  const Persona f0 = persona_at(0, true, " at ");
  EXPECT_EQ(full_name(f0), "Anna Fischer");
  EXPECT_EQ(address(f0), "Gartenweg 12");
  EXPECT_EQ(plz_city(f0), "04109 Leipzig");
  EXPECT_EQ(phone(f0), "0341 6829174");
  EXPECT_EQ(persona_at(5, true, "CH"), PERSONAS_FEMALE()[5]);
}

// Guards the hand-kept rows. The sets live outside the loop over the two lists, so a first name,
// last name or phone suffix may occur once among all forty rows, not once per list.
TEST(Personas, FixedGermanInvariants) {
  std::set<std::string> firsts, lasts, phones;
  // Names of the generated pools may not turn up in the fixed rows. Otherwise a persona from index
  // 20 on could carry the same full name as one of the first twenty, and two real people would
  // share a surrogate.
  std::set<std::string> generated(EXTRA_FIRST_MALE().begin(), EXTRA_FIRST_MALE().end());
  generated.insert(EXTRA_FIRST_FEMALE().begin(), EXTRA_FIRST_FEMALE().end());
  generated.insert(EXTRA_LAST().begin(), EXTRA_LAST().end());
  for (bool female : {false, true}) {
    const auto& list = female ? PERSONAS_FEMALE() : PERSONAS_MALE();
    ASSERT_EQ(list.size(), 20u);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Persona& p = list[i];
      SCOPED_TRACE(full_name(p));
      EXPECT_TRUE(firsts.insert(p.first_name).second);
      EXPECT_TRUE(lasts.insert(p.last_name).second);
      EXPECT_TRUE(phones.insert(p.phone_suffix).second);
      EXPECT_EQ(generated.count(p.first_name) + generated.count(p.last_name), 0u);
      EXPECT_TRUE(std::regex_match(p.phone_suffix, std::regex("[0-9]{7}")));
      EXPECT_GE(p.house_number, 3);
      EXPECT_LE(p.house_number, 87);
      // Position 6 skips day and month with their dots, so 15.03.1978 leaves 1978.
      int year = std::stoi(p.geburtsdatum.substr(6));
      EXPECT_TRUE(std::regex_match(p.geburtsdatum, std::regex("[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}")));
      EXPECT_GE(year, 1968);
      EXPECT_LE(year, 1994);
      // The domains go round in sevens: row 6 takes the last of the cycle, row 7 starts again at
      // domain 0, and row 19 ends on domain 5. Inserting a row in the middle therefore shifts the
      // domain of every row after it.
      EXPECT_EQ(p.email_domain, EMAIL_DOMAINS()[i % 7]);
      // Rows of equal index in the two lists share a street. At index 0 both live in Gartenweg,
      // the man at 23 and the woman at 12.
      EXPECT_EQ(p.street, (female ? PERSONAS_MALE() : PERSONAS_FEMALE())[i].street);
      bool city_row = false;
      // Postcode, city and area code must match within one single row. Checking them apart would
      // accept a Köln postcode beside a Hamburg area code.
      for (const CityRow& c : CITIES()) city_row |= c.plz == p.plz && c.city == p.city && c.area_code == p.area_code;
      EXPECT_TRUE(city_row);
      EXPECT_EQ(p.country, "DE");
    }
  }
  EXPECT_EQ(CITIES()[0].city, "Köln");
  EXPECT_EQ(CITIES()[0].area_code, "0221");
}

// Index 20 is the first one after the twenty fixed rows, so the generated sequence starts there.
// The names are pinned because a changed order of the pools would give other names to indices
// already handed out.
TEST(Personas, GeneratedGermanSequence) {
  const Persona p20 = persona_at(20, false);
  EXPECT_EQ(full_name(p20), "Jan Vogel");
  EXPECT_GE(p20.house_number, 1);
  EXPECT_LE(p20.house_number, 98);
  EXPECT_TRUE(std::regex_match(p20.phone_suffix, std::regex("[2-9][0-9]{6}")));
  int year = std::stoi(p20.geburtsdatum.substr(6));
  EXPECT_GE(year, 1955);
  EXPECT_LE(year, 1999);
  EXPECT_EQ(persona_at(20, false), p20);  // no key involved: always the same
  // The two spaces differ in how the last name moves. From index 20 to 21 the first name goes from
  // Jan to Lukas in both, but space 1 stays with Vogel while space 2 already goes on to Friedrich.
  EXPECT_EQ(full_name(persona_at(21, false, "DE", 2)), "Lukas Friedrich");
  EXPECT_EQ(full_name(persona_at(21, false, "DE", 1)), "Lukas Vogel");
  EXPECT_EQ(full_name(persona_at(22, false)), "Felix Günther");
  // 2420 is 20 fixed rows plus 2400 generated names, the first index at which the single last
  // names are used up. From here two last names are joined by a hyphen, and the first name starts
  // over at Jan.
  EXPECT_EQ(persona_at(2420, false, "DE", 1).last_name, "Vogel-Friedrich");
  EXPECT_EQ(full_name(persona_at(2420, false, "DE", 2)), "Jan Vogel-Friedrich");
  EXPECT_EQ(email(persona_at(2420, false)), "jan.vogel-friedrich@" + persona_at(2420, false).email_domain);
  // 144019 is the highest index of the space, one below its capacity, and must still give a joined
  // last name without a round number.
  EXPECT_NE(persona_at(144019, true).last_name.find('-'), std::string::npos);
}

TEST(Personas, BlocksOfGeneratedNamesDiffer) {
  for (int version : {1, 2}) {
    std::set<std::string> names;
    // Runs over indices 20 to 2419, the whole stretch before joined last names begin. A set
    // smaller than 2400 means that two indices gave the same name.
    for (int k = 0; k < 2400; ++k) names.insert(full_name(persona_at(20 + k, true, "DE", version)));
    EXPECT_EQ(names.size(), 2400u) << "space " << version;
  }
}

TEST(Personas, ExhaustedSpace) {
  // The capacity counts the 20 fixed rows and 144000 generated personas. Indices start at 0, so
  // 144020 itself is the first one outside.
  EXPECT_EQ(capacity(false), 144020);
  EXPECT_EQ(capacity(true), 144020);
  try {
    persona_at_strict(144020, false);
    FAIL() << "no exception";
  } catch (const PersonaSpaceExhausted& e) {
    const std::string msg = e.what();
    // The blank after the number ends it, so a longer number beginning with the same digits would
    // not pass.
    EXPECT_NE(msg.find("Persona-Index 144020 "), std::string::npos);
    EXPECT_NE(msg.find("(144020)"), std::string::npos);
  }
  // The anonymisation path never fails on it: a distinguishing round number.
  EXPECT_NO_THROW(persona_at(144020 * 3, true));
  // The first index past the space comes back to persona 0 and marks the last name with the round,
  // giving Schmidt 2. Without the mark two people would get the same full name.
  const Persona fb = persona_at(144020, false);
  EXPECT_EQ(fb.first_name, persona_at(0, false).first_name);
  EXPECT_EQ(fb.last_name, persona_at(0, false).last_name + " 2");
  EXPECT_NE(full_name(persona_at(144021, false)), full_name(persona_at(1, false)));
  EXPECT_EQ(persona_at(7, false), persona_at(7, false));
}

TEST(Personas, Refusals) {
  try {
    persona_at(-1, false);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Persona-Index darf nicht negativ sein: -1");
  }
  try {
    persona_at(0, false, "xx");
    FAIL();
  } catch (const std::invalid_argument& e) {
    // An unknown code is refused instead of falling back to German data, and the message quotes it
    // as the caller wrote it.
    EXPECT_STREQ(e.what(), "Kein Persona-Paket fuer Land 'xx' — noch nicht gebaut (SPEC-INTL-2026-09).");
  }
}

TEST(Personas, Turkish) {
  // An index from 1000000 on asks for a persona with two given names. 1000003 becomes index 3 with
  // two names, while a plain 3 becomes index 3 with one.
  EXPECT_EQ(persona_at(1000003, true, "TR"), countries::tr::persona_at(3, true, 2));
  EXPECT_EQ(persona_at(3, false, "tr"), countries::tr::persona_at(3, false, 1));
  const Persona p = persona_at(1000003, true, "TR");
  const std::string mail = email(p);
  // The unsigned type matters: where char is signed, a byte of a Turkish letter would be negative
  // and pass the comparison.
  for (unsigned char ch : mail) EXPECT_LT(ch, 0x80) << mail;
  EXPECT_EQ(mail.find(' '), std::string::npos);
}

TEST(Personas, ForeignLists) {
  for (const char* code : {"GB", "IE", "US", "FR", "ES"}) {
    for (bool female : {false, true}) {
      SCOPED_TRACE(std::string(code) + (female ? " f" : " m"));
      std::set<std::string> names;
      const int n = 3000;
      for (int k = 0; k < n; ++k) {
        const Persona p = persona_at(k, female, code);
        EXPECT_EQ(p.country, code);
        EXPECT_FALSE(p.first_name.empty());
        EXPECT_FALSE(p.street.empty());
        EXPECT_FALSE(p.plz.empty());
        EXPECT_FALSE(p.area_code.empty());
        EXPECT_EQ(p.phone_suffix.find('N'), std::string::npos);
        EXPECT_TRUE(std::regex_match(p.geburtsdatum, std::regex("[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}")));
        EXPECT_NE(p.email_domain.find('.'), std::string::npos);
        if (std::string(code) == "ES") {
          EXPECT_FALSE(p.second_last_name.empty());
        }
        names.insert(full_name(p));
      }
      EXPECT_EQ(names.size(), static_cast<std::size_t>(n));
      // Capacity depends on country and gender. Its value is the first index the strict call
      // refuses, while the plain call must still answer there.
      const std::int64_t cap = capacity_for(code, female);
      EXPECT_NO_THROW(persona_at(cap - 1, female, code));
      EXPECT_THROW(persona_at_strict(cap, female, code), PersonaSpaceExhausted);
      EXPECT_NO_THROW(persona_at(cap, female, code));
    }
  }
  // A US persona past the first block carries a middle initial.
  EXPECT_FALSE(persona_at(1200, false, "US").middle_initial.empty());
}

TEST(Personas, DerivedTexts) {
  Persona p;
  p.first_name = "Ana";
  p.last_name = "García";
  p.second_last_name = "López";
  p.email_domain = "correo-es.example";
  p.country = "ES";
  EXPECT_EQ(full_name(p), "Ana García López");
  // The address uses the first of the two last names, and the accent in García stays, unlike in
  // Turkish addresses, which must be plain ASCII.
  EXPECT_EQ(email(p), "ana.garcía@correo-es.example");
  p.second_last_name.clear();
  EXPECT_EQ(full_name(p), "Ana García");
}

TEST(PersonaTexts, AddressAndPlaceInTheLayoutOfThePersonasCountry) {
  struct Case {
    const char* country;
    const char* street;  // pattern
    const char* place;
  } cases[] = {
      {"DE", "\\D+ \\d+", "\\d{5} \\D+"},
      {"GB", "\\d+ \\D+", "\\D+ [A-Z]{1,2}\\d[A-Z\\d]? \\d[A-Z]{2}"},
      {"IE", "\\d+ \\D+", "\\D+ [A-Z\\d]{3} [A-Z\\d]{4}"},
      {"US", "\\d+ \\D+", "[^,\\d]+, [A-Z]{2} \\d{5}"},
      {"FR", "\\d+ \\D+", "\\d{5} \\D+"},
      {"ES", "\\D+ \\d+", "\\d{5} \\D+"},
  };
  for (const auto& c : cases) {
    // Odd indices ask for a woman, so 7 and 123 are female. For Germany 0 and 7 lie in the fixed
    // rows and 123 in the generated ones.
    for (std::int64_t i : {0, 7, 123}) {
      const Persona p = persona_at(i, i % 2 == 1, c.country);
      // These patterns work on UTF-8 bytes. An umlaut counts as two characters that are not
      // digits, which the open parts of the patterns accept.
      EXPECT_TRUE(std::regex_match(address(p), std::regex(c.street))) << c.country << ": " << address(p);
      EXPECT_TRUE(std::regex_match(plz_city(p), std::regex(c.place))) << c.country << ": " << plz_city(p);
    }
  }
}

}  // namespace
}  // namespace kestravane::engine::personas

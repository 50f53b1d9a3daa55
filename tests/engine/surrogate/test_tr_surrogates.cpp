// Turkish surrogate values under a fixed surrogate key: what each keeps of
// the real value and what it exchanges.
#include <gtest/gtest.h>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/countries/formats.h"
#include "kestravane/countries/tr/personas.h"
#include "kestravane/engine/rules/date_names.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/engine/surrogate/personas.h"
#include "kestravane/engine/surrogate/tr_surrogates.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;
namespace ms = mirror_salt;

// A fixed key makes every surrogate in these tests repeatable from run to run.
const std::string KEY(32, '\x5a');

std::string u8(const Text& s) { return core::to_utf8(s); }
bool full(const Text& pattern, const Text& text) {
  return core::Regex::compile(std::u32string_view(pattern))->fullmatch(text).has_value();
}
// Compares folded text, so a real place name that survived in other capitals still counts as
// found.
bool contains_folded(std::u32string_view hay, std::u32string_view needle) {
  return lexicon::fold_key(hay).find(lexicon::fold_key(needle)) != Text::npos;
}

// Puts the surrogate key and the Turkish case country in force for the length of one test.
// GoogleTest builds a new fixture for each test, so the session's persona map starts empty and no
// test sees persons registered by another.
class TurkishSurrogates : public ::testing::Test {
 protected:
  ms::Scope key{KEY};
  countries::UseCountry tr{"TR"};
  session::Session session = [] {
    session::Session s;
    s.country = "TR";
    return s;
  }();
};

TEST_F(TurkishSurrogates, PersonsKeepTitlesAndHonorifics) {
  const Text ahmet_bey = generate_person(U"Ahmet Bey", &session);
  const auto words = core::split(ahmet_bey);
  ASSERT_EQ(words.size(), 2u) << u8(ahmet_bey);
  EXPECT_EQ(words[1], U"Bey");
  // A lone given name must be exchanged for another given name, not for a last name, so that it
  // still reads naturally before Bey.
  EXPECT_TRUE(lexicon::is_tr_first_name(words[0])) << u8(ahmet_bey);

  const Text surname_bey = generate_person(U"Öztürk Bey", &session);
  // The map is keyed by the name without its honorific, hence Öztürk and not Öztürk Bey; at would
  // throw if the key were missing. The stored index is turned back into the male persona, whose
  // last name is the expected surrogate.
  const auto p = personas::persona_at(session.persona_map.at(U"Öztürk"), false, "TR");
  EXPECT_EQ(surname_bey, core::to_u32(p.last_name) + U" Bey");

  const Text abla = generate_person(U"Ayşe Abla", &session);
  EXPECT_TRUE(core::endswith(abla, U" Abla")) << u8(abla);

  const Text av = generate_person(U"Av. Mehmet Ali Yılmaz", &session);
  const auto av_words = core::split(av);
  // Title, two given names and last name: the surrogate must have as many words as the real value.
  ASSERT_EQ(av_words.size(), 4u) << u8(av);
  EXPECT_EQ(av_words[0], U"Av.");
  // Two given names in the real value send the person to the indices from this base on, where
  // personas also have two. An ordinary index would shorten the name by a word.
  EXPECT_GE(session.persona_map.at(U"Mehmet Ali Yılmaz"), personas::TR_DOUBLE_GIVEN_BASE);

  const Text caps = generate_person(U"AHMET YILMAZ", &session);
  // Turkish capitals are meant: the small dotted i becomes İ, so ordinary upper casing would leave
  // a wrong letter in the name.
  EXPECT_EQ(caps, lexicon::tr_upper(caps));
  EXPECT_EQ(caps.find(U'i'), Text::npos);

  // A salutation stays with a surrogate of one word: the restore gives the
  // word back as the name alone, so "Herr" must stay in the text beside it.
  const Text herr = generate_person(U"Herr Kaya", &session);
  const auto herr_words = core::split(herr);
  ASSERT_EQ(herr_words.size(), 2u) << u8(herr);
  EXPECT_EQ(herr_words[0], U"Herr");
  const Text frau = generate_person(U"Frau Wagner", &session);
  EXPECT_TRUE(core::startswith(frau, U"Frau ")) << u8(frau);
  // Before a name of two words the salutation goes: the restore gives the
  // whole value back for the whole surrogate.
  const Text herr_full = generate_person(U"Herr Markus Schneider", &session);
  EXPECT_EQ(core::split(herr_full).size(), 2u) << u8(herr_full);
  const Text dr = generate_person(U"Dr. Kaya", &session);
  EXPECT_TRUE(core::startswith(dr, U"Dr. ")) << u8(dr);
}

// The honorific outranks the given name: Zeynep alone reads as female, but Zeynep with Bey as
// male. A unisex name such as Deniz counts as male, and a name in no list gives no answer, so the
// caller can tell unknown from male.
TEST_F(TurkishSurrogates, GenderRule) {
  EXPECT_EQ(_looks_female_tr(U"Demir Hanım"), std::optional<bool>(true));
  EXPECT_EQ(_looks_female_tr(U"Sayın Zeynep Bey"), std::optional<bool>(false));
  EXPECT_EQ(_looks_female_tr(U"Zeynep Demir"), std::optional<bool>(true));
  EXPECT_EQ(_looks_female_tr(U"Deniz Kaya"), std::optional<bool>(false));  // unisex
  EXPECT_EQ(_looks_female_tr(U"Xyz Kaya"), std::nullopt);
  EXPECT_TRUE(_looks_female(U"BAYAN KAYA"));
}

TEST_F(TurkishSurrogates, PhonesKeepTheirLead) {
  struct C {
    Text real;
    Text lead;
  } cases[] = {{U"+90 532 123 45 67", U"+90 "}, {U"0090 532 123 45 67", U"0090 "}, {U"0532 123 45 67", U"0"}};
  for (const auto& c : cases) {
    const Text fake = generate_phone(c.real, &session, nullptr);
    // The lead is escaped because its plus sign is an operator in a pattern. Behind it the area
    // code still begins with 5, and the middle block becomes 000, which sets the surrogate apart
    // from the real 123.
    EXPECT_TRUE(full(core::regex_escape(c.lead) + U"5\\d\\d 000 \\d\\d \\d\\d", fake)) << u8(fake);
    // The three digits after the lead are the area code: they start at position 4 after +90 and
    // its blank, and at position 1 after a bare 0. A random code is not enough, it must be one
    // that is in use.
    EXPECT_TRUE(lexicon::tr_phone_area_ok(fake.substr(c.lead.size(), 3))) << u8(fake);
  }
}

TEST_F(TurkishSurrogates, SpelledDatesKeepCaseAndSpelling) {
  const Text lower = generate_date(U"5 Mayıs 2024", &session);
  EXPECT_TRUE(tr_parse_spelled(lower)) << u8(lower);
  EXPECT_NE(lower, U"5 Mayıs 2024");
  const Text caps = generate_date(U"5 MAYIS 2024", &session);
  const auto caps_words = core::split(caps);
  ASSERT_EQ(caps_words.size(), 3u);
  EXPECT_EQ(caps_words[1], lexicon::tr_upper(caps_words[1]));
  // The same shift for both.
  EXPECT_EQ(lexicon::fold_key(caps), lexicon::fold_key(lower));
  // Subat is written without its Turkish letter. The surrogate must then stay within ASCII too,
  // even if the shift leads to a month whose proper spelling has such letters.
  const Text ascii = generate_date(U"5 Subat 2024", &session);
  for (char32_t c : ascii) EXPECT_LT(c, 0x80u) << u8(ascii);
  // The second argument lends its style and not its date: the small o of ocak makes the month
  // small, while day, month and year come from the first argument.
  EXPECT_EQ(_format_tr_spelled_like(std::chrono::year_month_day{std::chrono::year{2024}, std::chrono::February,
                                                                std::chrono::day{3}},
                                    U"1 ocak 2020"),
            U"3 şubat 2024");
}

TEST_F(TurkishSurrogates, AddressLinesKeepLabelsAndChangeThePersonalParts) {
  const Text real = U"Moda Mahallesi, 12. Sokak, No: 12/3 Daire 5, Kadıköy/İstanbul";
  const Text fake = generate_street(real, &session, nullptr);
  // Labels, punctuation and the 3 after the slash stay as written. The street number keeps its two
  // digits, and the groups catch the neighbourhood, street number, building number, flat, district
  // and province that may change.
  const auto m = core::Regex::compile(std::u32string_view(
      U"(\\w+) Mahallesi, (\\d\\d)\\. Sokak, No: (\\d+)/3 Daire (\\d+), ([\\w-]+)/([\\w ]+)"))->fullmatch(fake);
  ASSERT_TRUE(m) << u8(fake);
  EXPECT_NE(m->group(1), U"Moda");
  // The new district and province may not occur anywhere in the real line, not only not at their
  // own place.
  EXPECT_FALSE(contains_folded(real, m->group(5))) << u8(fake);
  EXPECT_FALSE(contains_folded(real, m->group(6))) << u8(fake);
  const Text caps = generate_street(lexicon::tr_upper(real), &session, nullptr);
  EXPECT_EQ(caps, lexicon::tr_upper(caps));
  // The search starts at the first blank because the neighbourhood name before it is a surrogate
  // the test does not know.
  EXPECT_TRUE(core::startswith(caps.substr(caps.find(U' ')), U" MAHALLESİ, ")) << u8(caps);
}

TEST_F(TurkishSurrogates, OtherStreetValues) {
  const Text fake = generate_street(U"Bağdat Caddesi No: 210", &session, nullptr);
  EXPECT_NE(fake.find(U"No: "), Text::npos) << u8(fake);
  EXPECT_EQ(fake.find(U"Bağdat"), Text::npos) << u8(fake);
}

TEST_F(TurkishSurrogates, PlacesWithPostCode) {
  const Text fake = generate_plz_city(U"34710 Kadıköy/İstanbul", &session, nullptr);
  const auto m = core::Regex::compile(std::u32string_view(U"(\\d\\d)\\d{3} ([\\w-]+)/(\\w+)"))->fullmatch(fake);
  ASSERT_TRUE(m) << u8(fake);
  bool province_code = false;
  // Province and the first two digits of the postcode must come from the same row of the place
  // table. A code from one province beside the name of another would be noticed as false.
  for (const auto& ort : countries::tr::ORTE())
    if (core::to_u32(ort.province) == m->group(3) && core::to_u32(ort.plate) == m->group(1)) province_code = true;
  EXPECT_TRUE(province_code) << u8(fake);
  EXPECT_NE(m->group(3), U"İstanbul");
  const Text code_only = generate_plz_city(U"06100 Ankara", &session, nullptr);
  // The real value names no district, so the surrogate must not add one with a slash.
  EXPECT_TRUE(full(U"\\d{5} \\w+", code_only)) << u8(code_only);
  EXPECT_EQ(code_only.find(U"Ankara"), Text::npos);
}

TEST_F(TurkishSurrogates, Amounts) {
  // Units multiply the hundred before the rest is added: 2 times 100 plus 50 is 250. A bare bin
  // counts as 1000, and in the longest case 3 million plus 5 times 100 times 1000 makes 3500000.
  EXPECT_EQ(tr_spelled_number_value({U"iki", U"yüz", U"elli"}), 250);
  EXPECT_EQ(tr_spelled_number_value({U"bin"}), 1000);
  EXPECT_EQ(tr_spelled_number_value({U"ÜÇ", U"MİLYON", U"beş", U"yüz", U"bin"}), 3500000);
  EXPECT_EQ(tr_spelled_number_value({U"lira"}), std::nullopt);

  const Text spelled = generate_amount(U"iki bin beş yüz lira");
  const auto m = core::Regex::compile(std::u32string_view(U"([\\d.]+),00 lira"))->fullmatch(spelled);
  ASSERT_TRUE(m) << u8(spelled);
  // The Turkish reader takes the dots as thousands separators, so 2.750 is read as 2750.
  const double value = *countries::formats_for("TR").parse_amount(core::to_utf8(m->group(1)));
  // The words mean 2500, and the surrogate may lie between half and three times that.
  EXPECT_GE(value, 1250);
  EXPECT_LE(value, 7500);

  const Text millions = generate_amount(U"2,5 milyon TL");
  // The scale word stays, and so does a single decimal. It may not be 0, which would make the
  // amount look round where the real one was not.
  EXPECT_TRUE(full(U"\\d+,[1-9] milyon TL", millions)) << u8(millions);
  const Text plain = generate_amount(U"300 lira");
  EXPECT_TRUE(full(U"[\\d.]+,\\d\\d lira", plain)) << u8(plain);
}

TEST_F(TurkishSurrogates, MailsOfCasePersonsAndOthers) {
  // The person has to be registered first: the address is then recognised as hers through the
  // session, although it spells Ayşe without the Turkish letter.
  const Text person = generate_person(U"Ayşe Demir", &session);
  const Text mail = generate_email(U"ayse.demir@ornek.com.tr", &session);
  const auto p = personas::persona_at(session.persona_map.at(U"Ayşe Demir"), true, "TR");
  EXPECT_EQ(mail, core::to_u32(personas::email(p))) << u8(person);
  const Text other = generate_email(U"kisi@baska.com.tr", &session);
  // An address belonging to nobody in the session gets an invented name under the reserved
  // top-level domain example, so it cannot reach a real mailbox.
  EXPECT_TRUE(full(U"[a-z]+\\.[a-z]+@[a-z]+\\.example", other)) << u8(other);
}

}  // namespace
}  // namespace kestravane::engine

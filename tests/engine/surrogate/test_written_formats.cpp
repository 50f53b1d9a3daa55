// Surrogates keep the notation their value was written in, whatever the
// case's country: amounts keep currency, sign, blanks, separators and
// decimals; streets and places keep their country's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "kestravane/core/regex.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/engine/surrogate/personas.h"
#include "kestravane/engine/surrogate/written_address.h"
#include "kestravane/engine/surrogate/written_number.h"

using namespace kestravane::engine;
namespace ms = kestravane::engine::mirror_salt;
using kestravane::countries::UseCountry;
using kestravane::session::Session;

namespace {

// With the key fixed, the exact outputs stay the same from run to run.
const std::string KEY(32, '\x5a');

std::string u8(const std::u32string& s) { return kestravane::core::to_utf8(s); }

std::optional<kestravane::core::Match> full(const std::u32string& pattern, const std::u32string& text) {
  return kestravane::core::Regex::compile(std::u32string_view(pattern))->fullmatch(text);
}

// The digits of a matched number, separators removed.
long long digits_of(std::u32string s) {
  // Digits after the decimal sign count along, so 3,412.50 becomes 341250. The bounds in the
  // tables below are therefore in cents where the amount has two decimals, and in whole units
  // where it has none.
  s.erase(std::remove_if(s.begin(), s.end(), [](char32_t c) { return c < U'0' || c > U'9'; }), s.end());
  return std::stoll(u8(s));
}

}  // namespace

// With two different separators the last one is the decimal sign. A lone one followed by exactly
// three digits groups thousands, so 68,500 is 68500, unless the whole part is 0, as in 0,125. A
// dash in place of the cents leaves the fraction empty, a minus sign is not part of the number,
// and of several numbers the first is read.
TEST(WrittenNumber, ReadsSeparatorsAsWritten) {
  struct Case {
    std::u32string text;
    std::u32string whole, fraction;
    // A 0 stands for a separator that does not occur in the text.
    char32_t group, decimal;
  } cases[] = {
      {U"$3,412.50", U"3412", U"50", U',', U'.'},
      {U"3.412,50 €", U"3412", U"50", U'.', U','},
      {U"CHF 1'234.50", U"1234", U"50", U'\'', U'.'},
      {U"CHF 1\u2019234.–", U"1234", U"", U'\u2019', 0},
      {U"4 500,00 €", U"4500", U"00", U' ', U','},
      {U"4\u202F500,00 €", U"4500", U"00", U'\u202F', U','},
      {U"EUR 68,500", U"68500", U"", U',', 0},
      {U"2.250 EUR", U"2250", U"", U'.', 0},
      {U"89,90 EUR", U"89", U"90", 0, U','},
      {U"0,125 l", U"0", U"125", 0, U','},
      {U"1.234.567,89", U"1234567", U"89", U'.', U','},
      {U"1.500,- €", U"1500", U"", U'.', 0},
      {U"-12.5", U"12", U"5", 0, U'.'},
      {U"2 x 500 €", U"2", U"", 0, 0},
  };
  for (const auto& c : cases) {
    const auto w = read_written_number(c.text);
    // Ends the test on a missing result, since the checks below read through it.
    ASSERT_TRUE(w) << u8(c.text);
    EXPECT_EQ(w->whole, c.whole) << u8(c.text);
    EXPECT_EQ(w->fraction, c.fraction) << u8(c.text);
    EXPECT_EQ(w->group_sep, c.group) << u8(c.text);
    EXPECT_EQ(w->decimal_sep, c.decimal) << u8(c.text);
  }
  // A number written out in words has no digits to read and gives no result, which leads to the
  // pool of amounts tested further down.
  EXPECT_FALSE(read_written_number(U"zweitausend Euro"));
}

// Every amount, in every case country, keeps its own notation and its
// order of magnitude.
TEST(WrittenAmounts, KeepTheirOwnNotationInEveryCountry) {
  // The bounds below hold for any key, but the key in force must stay the same for the repeat call
  // to give the same amount.
  ms::Scope key(KEY);
  struct Case {
    std::u32string value;
    // Currency, sign, blanks and separators are spelled out, so the surrogate must repeat them
    // exactly. The digit counts are fixed too, and cents of 00 have to stay 00.
    std::u32string pattern;  // group 1: the number
    // Mostly half to one and a half times the real amount, cut to the same number of digits.
    // 4,870.00 reads as 487000 and allows 243500 to 730500. For 1,350.00 the half would be 67500,
    // which has a digit less, so the lower bound is 100000.
    long long low, high;     // bounds of the number's digits read as one integer
  } cases[] = {
      {U"$3,412.50", U"\\$(\\d,\\d{3}\\.\\d\\d)", 100000, 999999},
      {U"$89.99", U"\\$(\\d\\d\\.\\d\\d)", 1000, 9999},
      {U"£1,350.00", U"£(1,[0-9]{3}\\.00)", 100000, 202500},
      {U"€1,950", U"€(\\d,\\d{3})", 1000, 2925},
      {U"€310,000", U"€(\\d{3},\\d{3})", 155000, 465000},
      {U"EUR 4,870.00", U"EUR (\\d,\\d{3}\\.00)", 243500, 730500},
      {U"GBP 18,250.00", U"GBP (\\d\\d,\\d{3}\\.00)", 1000000, 2737500},
      {U"USD 1,200", U"USD (\\d,\\d{3})", 1000, 1800},
      {U"2.480,00 EUR", U"(\\d\\.\\d{3},00) EUR", 124000, 372000},
      {U"2.250 EUR", U"(\\d\\.\\d{3}) EUR", 1125, 3375},
      {U"640,50 EUR", U"(\\d{3},\\d\\d) EUR", 32000, 99999},
      {U"1.250,00 €", U"(\\d\\.\\d{3},00) €", 100000, 187500},
      {U"4 500,00 €", U"(\\d \\d{3},00) €", 225000, 675000},
      {U"4\u00A0500 €", U"(\\d\u00A0\\d{3}) €", 2250, 6750},
      {U"CHF 1'234.50", U"CHF (\\d'\\d{3}\\.\\d\\d)", 100000, 185199},
      {U"Fr. 80.–", U"Fr\\. (\\d\\d)\\.–", 40, 99},
      {U"12.500,00 TL", U"(\\d\\d\\.\\d{3},00) TL", 625000, 1875000},
      {U"-1.234,56 €", U"-(\\d\\.\\d{3},\\d\\d) €", 100000, 185199},
      {U"−$250.00", U"−\\$(\\d{3}\\.00)", 12500, 37500},
      {U"($1,250.00)", U"\\(\\$(\\d,\\d{3}\\.00)\\)", 100000, 187500},
      {U"1.500,- €", U"(\\d\\.\\d{3}),- €", 1000, 2250},
      {U"500 Euro", U"(\\d{3}) Euro", 250, 750},
      {U"50 euro", U"(\\d\\d) euro", 25, 75},
      {U"5", U"(\\d\\d)", 10, 30},
      {U"0,99 €", U"(0,\\d\\d) €", 1, 99},
      {U"4,50 €", U"(\\d,\\d\\d) €", 100, 999},
  };
  // The same values run under each case country: a German amount in a British case must keep its
  // dot for thousands and its comma for decimals.
  for (const char* country : {"DE", "GB", "US", "FR", "CH"}) {
    UseCountry use(country);
    for (const auto& c : cases) {
      const auto out = generate_amount(c.value);
      const auto m = full(c.pattern, out);
      // The message names country, value and surrogate, because the loops run through many
      // combinations and the test stops at the first mismatch.
      ASSERT_TRUE(m) << country << ": " << u8(c.value) << " -> " << u8(out);
      const long long n = digits_of(m->str(1));
      EXPECT_GE(n, c.low) << country << ": " << u8(c.value) << " -> " << u8(out);
      EXPECT_LE(n, c.high) << country << ": " << u8(c.value) << " -> " << u8(out);
      // The same amount may occur several times in a document and must get the same surrogate each
      // time.
      EXPECT_EQ(generate_amount(c.value), out) << "not repeatable: " << u8(c.value);
    }
  }
}

TEST(WrittenAmounts, EveryNumberOfARangeChanges) {
  ms::Scope key(KEY);
  UseCountry use("DE");
  const auto out = generate_amount(U"1.000–2.000 €");
  const auto m = full(U"(\\d\\.\\d{3})–(\\d\\.\\d{3}) €", out);
  ASSERT_TRUE(m) << u8(out);
  // Both ends are checked, since exchanging just the first number would leave the other real one
  // in the text.
  EXPECT_NE(m->str(1), U"1.000");
  EXPECT_NE(m->str(2), U"2.000");
}

TEST(WrittenAmounts, WordsFallBackToThePoolWithTheirCurrency) {
  ms::Scope key(KEY);
  UseCountry use("DE");
  // Without digits there is no notation to copy. The amount comes from the pool in German style,
  // and the currency word of the value is put behind it.
  EXPECT_TRUE(full(U"[\\d.]+,00 Euro", generate_amount(U"zweitausend Euro")));
  // No currency is recognised here, so none may be invented.
  EXPECT_TRUE(full(U"\\d+,00", generate_amount(U"unleserlich")));
}

// ---- streets and places ------------------------------------------------------------------

namespace {

bool in_pool(const std::vector<std::u32string>& pool, const std::u32string& name) {
  return std::find(pool.begin(), pool.end(), name) != pool.end();
}

// Every place a pool row gives for `value` in `country`'s layout.
std::set<std::u32string> possible_places(const std::string& country, const std::u32string& value) {
  std::set<std::u32string> out;
  for (const auto& [plz, city] : city_pool_of(country)) {
    // The last argument is a small number that a place such as Dublin 4 can carry. The test does
    // not know which one was drawn, so it tries 1 to 24, and the set swallows the repeats where it
    // makes no difference. Capitals are applied as in the value, so that 34117 KASSEL finds its
    // match.
    for (int d = 1; d <= 24; ++d) out.insert(keep_capitals(value, write_place(country, plz, city, value, d)));
  }
  return out;
}

}  // namespace

// Separates the country of the case from the country whose layout the street is written in. The
// surrogate must follow the second, and the first decides only where the writing leaves it open.
TEST(WrittenStreets, FollowTheLayoutTheyAreWrittenIn) {
  ms::Scope key(KEY);
  struct Case {
    std::u32string value;
    const char* case_country;
    const char* written;  // the country whose layout the surrogate must have
    bool number;
  } cases[] = {
      {U"Schillerstraße 18", "DE", "DE", true},
      {U"Schillerstraße 18", "FR", "DE", true},
      {U"Hohenzollernring 48", "GB", "DE", true},
      {U"Am Mühlbach 3", "US", "DE", true},
      {U"Kölner Straße 88", "ES", "DE", true},
      {U"Parkweg 12a", "AT", "AT", true},
      {U"Am Anger", "DE", "DE", false},
      {U"42 Wellington Road", "DE", "GB", true},
      {U"42 Wellington Road", "US", "US", true},
      {U"1457 Maple Avenue", "US", "US", true},
      {U"1457 Maple Avenue", "FR", "GB", true},
      {U"Unit 4, Brookside Business Park", "GB", "GB", true},
      {U"Apartment 7, 22 Grand Canal Street Upper", "IE", "IE", true},
      {U"Ballinacurra House", "IE", "IE", false},
      {U"Maple Avenue", "DE", "GB", false},
      {U"12 rue des Lilas", "DE", "FR", true},
      {U"8 avenue Jean Jaurès", "GB", "FR", true},
      {U"Calle de Alcalá 145", "DE", "ES", true},
      {U"Avenida del Puerto 22", "US", "ES", true},
  };
  const auto number_first = kestravane::core::Regex::compile(std::u32string_view(U"(\\d+) (.+)"));
  const auto number_behind = kestravane::core::Regex::compile(std::u32string_view(U"(.+) (\\d+)"));
  for (const auto& c : cases) {
    // An English street in an American case counts as American, while in a German or French case
    // it counts as British. Parkweg 12a likewise counts as Austrian in an Austrian case, though
    // German streets look the same.
    EXPECT_EQ(street_written_country(c.value, c.case_country), c.written) << u8(c.value) << " in " << c.case_country;
    UseCountry use(c.case_country);
    // Without a session and a context there is no persona to take the street from, so it must come
    // from the pool.
    const auto out = generate_street(c.value, nullptr, nullptr);
    const std::string w = c.written;
    const auto& pool = street_pool_of(w);
    if (!c.number) {
      // A street without a number gets none, so the whole surrogate has to be a pool entry.
      EXPECT_TRUE(in_pool(pool, out)) << u8(c.value) << " -> " << u8(out);
      continue;
    }
    // These countries write the house number before the street, the others behind it, which also
    // swaps the two groups read below.
    const bool first = w == "GB" || w == "IE" || w == "US" || w == "FR";
    const auto m = (first ? number_first : number_behind)->fullmatch(out);
    ASSERT_TRUE(m) << u8(c.value) << " in " << c.case_country << " -> " << u8(out);
    // Matching the layout is not enough: the name must come from the pool of the written country,
    // or a French street could pass as a British one.
    EXPECT_TRUE(in_pool(pool, m->str(first ? 2 : 1))) << u8(c.value) << " -> " << u8(out);
    const int n = std::stoi(u8(m->str(first ? 1 : 2)));
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 120);
  }
  UseCountry use("DE");
  const auto caps = generate_street(U"BIRKENWEG 7", nullptr, nullptr);
  // The set of letters has neither small letters nor ß, so a street name containing ß has to be
  // rewritten for capitals.
  EXPECT_TRUE(full(U"[A-ZÄÖÜ.\\- ]+ \\d+", caps)) << u8(caps);
}

TEST(WrittenPlaces, FollowTheLayoutTheyAreWrittenIn) {
  ms::Scope key(KEY);
  struct Case {
    std::u32string value;
    const char* case_country;
    const char* written;
    // Parts missing from the value may be missing here too: Springfield, IL gets no postcode and
    // Leeds stays a bare town. A German town is the exception, as Köln alone gets a postcode of
    // five digits.
    std::u32string shape;  // the surrogate's layout
  } cases[] = {
      {U"04109 Leipzig", "DE", "DE", U"\\d{5} \\S.*"},
      {U"Köln", "DE", "DE", U"\\d{5} \\S.*"},
      {U"12163 Berlin", "GB", "DE", U"\\d{5} \\S.*"},
      {U"34117 KASSEL", "DE", "DE", U"\\d{5} [^a-zäöü]+"},
      {U"Manchester M14 6BG", "DE", "GB", U"\\D+ [A-Z]{1,2}\\d[A-Z\\d]? \\d[A-Z]{2}"},
      {U"Leeds LS1 9DY", "GB", "GB", U"\\D+ [A-Z]{1,2}\\d[A-Z\\d]? \\d[A-Z]{2}"},
      {U"Leeds", "GB", "GB", U"\\D+"},
      {U"Springfield, IL 62704", "DE", "US", U"[^,\\d]+, [A-Z]{2} \\d{5}"},
      {U"Burlington, VT 05401", "US", "US", U"[^,\\d]+, [A-Z]{2} \\d{5}"},
      {U"Springfield, IL", "GB", "US", U"[^,\\d]+, [A-Z]{2}"},
      {U"Springfield", "US", "US", U"[^,\\d]+"},
      {U"Zürich, CH", "DE", "DE", U"\\d{5} \\S.*"},
      {U"Dublin 4", "IE", "IE", U"Dublin \\d{1,2}"},
      {U"Galway H91 K2T8", "DE", "IE", U"\\D+ [A-Z\\d]{3} [A-Z\\d]{4}"},
      {U"Galway", "DE", "IE", U"\\D+"},
      {U"69003 Lyon", "DE", "FR", U"\\d{5} \\S.*"},
      {U"28009 Madrid", "GB", "ES", U"\\d{5} \\S.*"},
      {U"1010 Wien", "DE", "AT", U"\\d{4} \\S.*"},
      {U"8001 Zürich", "DE", "CH", U"\\d{4} \\S.*"},
      {U"6003 Luzern", "AT", "AT", U"\\d{4} \\S.*"},
      {U"1010 Wien", "CH", "CH", U"\\d{4} \\S.*"},
      {U"A-1010 Wien", "DE", "AT", U"A-\\d{4} \\S.*"},
      {U"D-50667 Köln", "CH", "DE", U"D-\\d{5} \\S.*"},
  };
  for (const auto& c : cases) {
    // Postcodes of four digits are shared by Austria and Switzerland. In a German case the town
    // decides, Wien for Austria and Zürich for Switzerland. In an Austrian or Swiss case the
    // case's own country wins, even for 6003 Luzern in Austria.
    EXPECT_EQ(place_written_country(c.value, c.case_country), c.written) << u8(c.value) << " in " << c.case_country;
    UseCountry use(c.case_country);
    const auto out = generate_plz_city(c.value, nullptr, nullptr);
    EXPECT_TRUE(full(c.shape, out)) << u8(c.value) << " in " << c.case_country << " -> " << u8(out);
    // The shape alone would accept an invented mix of postcode and town, so the result must also
    // be one that a row of the written country's pool can give.
    EXPECT_TRUE(possible_places(c.written, c.value).count(out)) << u8(c.value) << " -> " << u8(out);
  }
}

// A street or place standing near a person must come from that person's persona, so that name,
// street and town of a surrogate belong together.
TEST(WrittenAddresses, PersonaAddressesInTheirCountrysLayout) {
  ms::Scope key(KEY);
  struct Case {
    const char* country;
    std::u32string person, street, place;
  } cases[] = {
      {"GB", U"Gareth Lloyd", U"42 Wellington Road", U"Manchester M14 6BG"},
      {"US", U"Dana Whitfield", U"1457 Maple Avenue", U"Springfield, IL 62704"},
      {"IE", U"Siobhan Kelly", U"14 Rockfield Park", U"Galway H91 K2T8"},
      {"FR", U"Claire Martin", U"12 rue des Lilas", U"69003 Lyon"},
      {"ES", U"Lucía Fernández", U"Calle Mayor 8", U"50001 Zaragoza"},
      {"DE", U"Anton Kessler", U"Hauptweg 3", U"12345 Ort"},
  };
  for (const auto& c : cases) {
    UseCountry use(c.country);
    Session s;
    s.country = c.country;
    // Registers the person in a fresh session, which makes this persona index 0. Without this call
    // there would be no persona for the address to follow.
    generate_person(c.person, &s);
    // Gender has to be worked out as the generator does, since men and women have separate lists
    // and index 0 differs between them.
    const auto p = personas::persona_at(0, _looks_female(c.person), c.country);
    GenContext ctx;
    ctx.full_text = c.person + U", " + c.street + U", " + c.place;
    // The position tells the generator where in the text the value stands, and so which person is
    // near. It must be set anew for the place below.
    ctx.position = static_cast<std::int64_t>(ctx.full_text.find(c.street));
    // House number and street both come from the persona, written in the country's own order, so
    // here the result is exact and not just a matching shape.
    EXPECT_EQ(generate_street(c.street, &s, &ctx),
              write_street(c.country, kestravane::core::to_u32(p.street), p.house_number))
        << c.country;
    ctx.position = static_cast<std::int64_t>(ctx.full_text.find(c.place));
    EXPECT_EQ(generate_plz_city(c.place, &s, &ctx),
              write_place(c.country, kestravane::core::to_u32(p.plz), kestravane::core::to_u32(p.city), c.place, 1))
        << c.country;
  }
  // A street written in another country's layout does not take the
  // persona's: a German street after a British person stays German.
  UseCountry use("GB");
  // A fresh session again, so that the British person is the only one the German address could be
  // linked to.
  Session s;
  s.country = "GB";
  generate_person(U"Gareth Lloyd", &s);
  GenContext ctx;
  ctx.full_text = U"Gareth Lloyd, Schillerstraße 18, 04109 Leipzig";
  ctx.position = static_cast<std::int64_t>(ctx.full_text.find(U"Schiller"));
  const auto street = generate_street(U"Schillerstraße 18", &s, &ctx);
  // The number must stand behind the name. The British persona's street would begin with its
  // number and fail here.
  EXPECT_TRUE(full(U"\\D+ \\d+", street)) << u8(street);
  ctx.position = static_cast<std::int64_t>(ctx.full_text.find(U"04109"));
  const auto place = generate_plz_city(U"04109 Leipzig", &s, &ctx);
  // The same holds for the place: five digits come first, whereas the persona's British postcode
  // would follow its town.
  EXPECT_TRUE(full(U"\\d{5} \\S.*", place)) << u8(place);
}

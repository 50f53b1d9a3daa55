// Fake-mode surrogate values under an injected surrogate key.
#include <gtest/gtest.h>

#include <chrono>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/rules/date_names.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/engine/surrogate/personas.h"

using namespace kestravane::engine;
using kestravane::session::Session;
namespace ms = kestravane::engine::mirror_salt;
using namespace std::chrono;

namespace {

const std::string KEY_A(32, '\x11');
const std::string KEY_B(32, '\x22');

bool full(const std::u32string& pattern, const std::u32string& text) {
  return kestravane::core::Regex::compile(std::u32string_view(pattern))->fullmatch(text).has_value();
}

std::string u8(const std::u32string& s) { return kestravane::core::to_utf8(s); }

}  // namespace

TEST(MirrorPools, SizesAndShapes) {
  EXPECT_EQ(FIRST_NAMES_MALE().size(), 50u);
  EXPECT_EQ(LAST_NAMES().size(), 50u);
  EXPECT_EQ(STREET_NAMES().size(), 25u);
  EXPECT_EQ(CITIES().size(), 20u);
  EXPECT_EQ(EMAIL_DOMAINS().size(), 7u);
  EXPECT_EQ(AREA_CODES().size(), 13u);
  EXPECT_EQ(PROJECT_NAMES().size(), 17u);
  for (const auto& [plz, city] : CITIES()) {
    EXPECT_TRUE(full(U"\\d{5}", plz)) << u8(plz);
    EXPECT_FALSE(city.empty());
  }
  for (const auto& d : EMAIL_DOMAINS()) EXPECT_TRUE(full(U"[a-z]+(-[a-z]+)?\\.de", d)) << u8(d);
  for (const auto& a : AREA_CODES()) EXPECT_TRUE(full(U"0\\d{2,4}", a)) << u8(a);
  for (const auto& s : STREET_NAMES()) EXPECT_FALSE(full(U".*\\d.*", s)) << u8(s);
  // The persona mail domains and streets come from these pools.
  ASSERT_EQ(personas::EMAIL_DOMAINS().size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(kestravane::core::to_u32(personas::EMAIL_DOMAINS()[i]), EMAIL_DOMAINS()[i]);
  EXPECT_EQ(PROJECT_NAMES()[0], U"Alpha");
  EXPECT_EQ(PROJECT_NAMES()[11], U"Lima");
}

TEST(MirrorSeeding, SameKeySameDrawOtherKeyOtherDraws) {
  std::vector<std::int64_t> a, b, c;
  for (auto* out : {&a, &b, &c}) {
    ms::Scope scope(out == &b ? KEY_B : KEY_A);
    for (int i = 0; i < 8; ++i) out->push_back(_seeded_int(U"Anna Berg" + std::u32string(1, U'0' + i), 0, 1000000));
  }
  EXPECT_EQ(a, c);
  EXPECT_NE(a, b);
}

// A value and its salt word are digested as one text, whatever characters
// they hold; a text that is no valid Unicode is refused as before.
TEST(MirrorSeeding, ValueAndSaltDigestAsTheirJoinedText) {
  ms::Scope scope(KEY_A);
  using namespace std::literals;
  const std::u32string_view parts[][2] = {
      {U"Anna Berg"sv, U"persona"sv}, {U""sv, U"salt"sv},         {U"Köln"sv, U""sv},
      {U"Jörg\u00a0Weiß"sv, U"ßü"sv}, {U"a\0retry"sv, U"\0"sv}, {U"\U0001F600 ½"sv, U"€"sv},
  };
  for (const auto& [value, salt] : parts) {
    std::u32string joined(value);
    joined += salt;
    EXPECT_EQ(ms::digest(value, salt), ms::digest(std::u32string_view(joined))) << u8(joined);
  }
  const char32_t lone_surrogate[] = {U'a', static_cast<char32_t>(0xD800)};
  EXPECT_ANY_THROW(ms::digest(std::u32string_view(lone_surrogate, 2), U"x"));
}

// The name core drops title words wherever they stand and joins the rest
// with one blank; a value of titles only stays as written (trimmed). The
// female test reads the first name of that core.
TEST(MirrorPersona, NameCoreAndFemaleFirstName) {
  const struct {
    std::u32string value, core;
    bool female;
  } cases[] = {
      {U"Anna Berg", U"Anna Berg", true},
      {U"Dr. Anna  Berg ", U"Anna Berg", true},
      {U"\tProf. Dr.\u00a0Maria\nBerg", U"Maria Berg", true},
      {U"Herr Dr. Jonas Berg", U"Jonas Berg", false},
      {U"Berg Anna", U"Berg Anna", false},
      {U" Dr. Prof. ", U"Dr. Prof.", false},
      {U"Dr.", U"Dr.", false},
      {U"Frau Berg", U"Berg", true},
      // French forms of address tell a woman as the German and Spanish ones do
      {U"Mme Odile Pasquier", U"Odile Pasquier", true},
      {U"Mlle Pasquier", U"Pasquier", true},
      {U"Madame Pasquier", U"Pasquier", true},
      {U"M. Hervé Lucas", U"Hervé Lucas", false},
      {U"", U"", false},
      {U"   ", U"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(_extract_name_core(c.value), c.core) << u8(c.value);
    EXPECT_EQ(_looks_female(c.value), c.female) << u8(c.value);
  }
}

// A female salutation anywhere in a value marks a woman, whatever stands
// around it; words opening with the same letters, other salutations and
// letters beyond ASCII do not.
TEST(MirrorPersona, FemaleSalutationsAnywhereInTheValue) {
  for (const std::u32string marker : {U"Frau", U"Fr.", U"Mrs", U"Mrs.", U"Ms", U"Ms.", U"Miss", U"Doña", U"Dña",
                                      U"Dña.", U"Señora", U"Señorita", U"Sra", U"Sra.", U"Srta", U"Srta.",
                                      U"Estimada"}) {
    for (const std::u32string& value :
         {marker + U" Jonas Berg", U"Jonas Berg, " + marker, U"Émile " + marker + U" Berg", U"2 " + marker}) {
      EXPECT_TRUE(_looks_female(value)) << u8(value);
    }
  }
  for (const std::u32string value : {U"Jonas Berg", U"Mr Jonas Berg", U"Herr Fritz Berg", U"Señor Jonas Berg",
                                     U"Don Jonas Berg", U"Estimado Jonas Berg", U"Sr. Jonas Berg", U"FRAU Jonas",
                                     U"Émile Öztürk", U"@Jonas 1 ~Berg"}) {
    EXPECT_FALSE(_looks_female(value)) << u8(value);
  }
}

TEST(MirrorDates, SessionShiftKeepsDistancesNotationAndWeekday) {
  ms::Scope scope(KEY_A);
  Session s;
  const auto d1 = generate_date(U"03.07.2024", &s);
  const auto d2 = generate_date(U"2024-07-03", &s);
  const auto shift = s.date_shift_days;
  EXPECT_NE(shift, 0);
  EXPECT_EQ(shift % 7, 0);
  EXPECT_GE(std::abs(shift), 35);
  EXPECT_LE(std::abs(shift), 364);
  EXPECT_TRUE(full(U"\\d\\d\\.\\d\\d\\.\\d{4}", d1));
  EXPECT_TRUE(full(U"\\d{4}-\\d\\d-\\d\\d", d2));
  const auto p1 = parse_date(d1);
  const auto p2 = parse_date(d2);
  ASSERT_TRUE(p1 && p2);
  EXPECT_EQ(*p1, *p2);
  const sys_days real{year{2024} / July / day{3}};
  EXPECT_EQ((sys_days{*p1} - real).count(), shift);
  EXPECT_EQ(weekday{sys_days{*p1}}, weekday{real});
  // A new session with the same first date under the same key draws the same shift.
  Session again;
  generate_date(U"03.07.2024", &again);
  EXPECT_EQ(again.date_shift_days, shift);
}

// A date of a session is the real date moved by the session's shift and
// written as the value was: in its notation, a spelled one in its language
// and order (a month name German shares with English or French, after a
// day with a full stop, is German). What reads as no date (an impossible
// day, a month without a day, no letters nor digits of a date) is drawn as
// without a session.
TEST(MirrorDates, SessionDatesKeepNotationAndLanguage) {
  ms::Scope scope(KEY_A);
  Session s;
  generate_date(U"01.01.2024", &s);
  const auto shift = s.date_shift_days;
  const struct {
    std::u32string value;
    std::string lang;  // of a spelled date, else empty
  } cases[] = {
      {U"3. Juli 2024", "de"},       {U"3 July 2024", "en"},        {U"July 3, 2024", "en-us"},
      {U"July 3rd, 2024", "en-us"},  {U"3 juillet 2024", "fr"},     {U"3 de julio de 2024", "es"},
      {U"3. July 2024", "en"},       {U"3. April 2024", "de"},      {U"3 April 2024", "en"},
      {U"3. Mai 2024", "de"},        {U"3. März 2024", "de"},       {U" 3. Juli 2024 ", "de"},
      {U"\t3 July 2024", "en"},      {U"28. FEBRUAR 2023", "de"},   {U"03.07.2024", ""},
      {U"3.7.2024", ""},             {U"2024-07-03", ""},           {U"3/7/2024", ""},
      {U" 03.07.2024", ""},          {U"31. Februar 2024", ""},     {U"Juli 2024", ""},
      {U"kein Datum", ""},           {U"12.13.2024", ""},
  };
  for (const auto& c : cases) {
    const auto out = generate_date(c.value, &s);
    const auto real = parse_date(c.value);
    if (!real) {
      EXPECT_EQ(out, generate_date(c.value, nullptr)) << u8(c.value);
      continue;
    }
    const Date moved{sys_days{*real} + days{shift}};
    EXPECT_EQ(out, format_like(moved, c.value)) << u8(c.value);
    if (!c.lang.empty()) {
      EXPECT_EQ(out, format_spelled(moved, c.lang)) << u8(c.value);
    }
  }
}

// A spelled day and month without a year is moved and written back as one:
// in its language, order, link word, ordinal and letter case; a Turkish
// month stays and its day moves inside it, so a suffix after it still fits.
TEST(MirrorDates, SpelledDaysWithoutAYearStayWithoutAYear) {
  const struct {
    const char32_t* value;
    std::int64_t shift;
    const char32_t* moved;  // nullptr: no yearless spelled date
  } cases[] = {
      {U"15 March", 14, U"29 March"},          {U"28 February", 2, U"1 March"},
      {U"March 15", -14, U"March 1"},          {U"November 9th", 13, U"November 22nd"},
      {U"2nd of June", 1, U"3rd of June"},     {U"1er juin", 30, U"1er juillet"},
      {U"1er juin", 1, U"2 juin"},             {U"28 de abril", 7, U"5 de mayo"},
      {U"20 febbraio", 28, U"19 marzo"},       {U"15 januari", -15, U"31 december"},
      {U"15 MARCH", 7, U"22 MARCH"},           {U"20 Şubat", 10, U"1 Şubat"},
      {U"30 haziran", 1, U"1 haziran"},        {U"29 February", 1, U"1 March"},
      {U"samedi 21 juin", 7, U"samedi 28 juin"}, {U"miércoles, 5 de marzo", 7, U"miércoles, 12 de marzo"},
      {U"31 April", 1, nullptr},               {U"15 March 2025", 1, nullptr},
      {U"Juli 2024", 1, nullptr},              {U"kein Datum", 1, nullptr},
  };
  for (const auto& c : cases) {
    const auto out = shift_spelled_day_month(c.value, c.shift);
    if (!c.moved) {
      EXPECT_FALSE(out) << u8(c.value);
      continue;
    }
    ASSERT_TRUE(out) << u8(c.value);
    EXPECT_EQ(*out, std::u32string(c.moved)) << u8(c.value);
  }
  // Through the generator, with and without a session.
  ms::Scope scope(KEY_A);
  Session s;
  EXPECT_TRUE(full(U"\\d{1,2} (?:January|February|March|April|May|June|July|August|September|October|November|December)",
                   generate_date(U"15 March", &s)));
  EXPECT_TRUE(full(U"\\d{1,2} de [a-z]+", generate_date(U"28 de abril", nullptr)));
  EXPECT_TRUE(full(U"\\d{1,2} Şubat", generate_date(U"20 Şubat", &s)));
}

// A date written like another takes that date's language: a month name
// German shares with English or French after a day with a full stop is
// German in a case of any country (an answer in German about an English,
// French or Turkish case), without the full stop it stays as read.
TEST(MirrorDates, DottedDayMakesASharedMonthNameGermanInEveryCountry) {
  const Date date{year{2025}, March, day{15}};
  const struct {
    std::u32string templ;
    std::u32string written;
  } cases[] = {
      {U"20. April 2024", U"15. März 2025"},
      {U"12. Mai 2026", U"15. März 2025"},
      {U"3. August 2024", U"15. März 2025"},
      {U"20 April 2024", U"15 March 2025"},
      {U"12 mai 2026", U"15 mars 2025"},
  };
  for (const std::string country : {"DE", "GB", "IE", "US", "FR", "ES", "TR"}) {
    kestravane::countries::UseCountry scope(country);
    for (const auto& c : cases)
      EXPECT_EQ(u8(format_like(date, c.templ)), u8(c.written)) << country << " " << u8(c.templ);
  }
}

// A dotted date written without the zeros before its day and month keeps
// that shape in its surrogate.
TEST(MirrorDates, DottedDatesWithoutZerosKeepTheirShape) {
  ms::Scope scope(KEY_A);
  Session s;
  generate_date(U"01.01.2024", &s);
  const struct {
    std::u32string value;
    std::u32string shape;
  } cases[] = {
      {U"4.9.2024", U"([1-9]|[12][0-9]|3[01])\\.([1-9]|1[0-2])\\.2\\d{3}"},
  };
  for (const auto& c : cases) {
    const auto real = parse_date(c.value);
    ASSERT_TRUE(real) << u8(c.value);
    const auto out = generate_date(c.value, &s);
    EXPECT_TRUE(full(c.shape, out)) << u8(c.value) << " -> " << u8(out);
    const auto back = parse_date(out);
    ASSERT_TRUE(back) << u8(out);
    EXPECT_EQ((sys_days{*back} - sys_days{*real}).count(), s.date_shift_days) << u8(c.value);
  }
}

// Two days of one month written as one date keep that form, the first day
// as far before the second as it was; today's day and month written without
// the closing dot and a day and month joined by a slash stay without a year.
TEST(MirrorDates, DayRangesAndOpenDayMonthsKeepTheirShape) {
  ms::Scope scope(KEY_A);
  Session s;
  const struct {
    std::u32string value;
    std::u32string shape;
  } cases[] = {
      {U"14./15.11.2024", U"(\\d{2})\\./(\\d{2})\\.\\d{2}\\.2\\d{3}"},
      {U"3./4.2.2025", U"(\\d{1,2})\\./(\\d{1,2})\\.\\d{1,2}\\.2\\d{3}"},
      {U"27.02", U"\\d{2}\\.\\d{2}"},
      {U"22.3.", U"\\d{1,2}\\.\\d{1,2}\\."},
      // A slash pair gains no year.
      {U"12/31", U"(0[1-9]|1[0-2])/(0[1-9]|[12]\\d|3[01])"},
      {U"24/4", U"(0[1-9]|[12]\\d|3[01])/([1-9]|1[0-2])"},
  };
  for (const auto& c : cases) {
    const auto out = generate_date(c.value, &s);
    EXPECT_TRUE(full(c.shape, out)) << u8(c.value) << " -> " << u8(out);
    if (c.value.find(U"./") == std::u32string::npos) continue;
    const auto first_day = [](const std::u32string& v) { return std::stoi(u8(v.substr(0, v.find(U'.')))); };
    const auto second = [](const std::u32string& v) { return parse_date(v.substr(v.find(U'/') + 1)); };
    const auto real = second(c.value), moved = second(out);
    ASSERT_TRUE(real && moved) << u8(out);
    const auto gap = days{static_cast<int>(static_cast<unsigned>(real->day())) - first_day(c.value)};
    EXPECT_EQ(static_cast<unsigned>(Date{sys_days{*moved} - gap}.day()), static_cast<unsigned>(first_day(out)))
        << u8(out);
  }
}

TEST(MirrorDates, WithoutSessionInTheBaseRange) {
  ms::Scope scope(KEY_A);
  for (const char32_t* v : {U"01.01.2020", U"Mai 2020", U"kein Datum", U"1999-02-03", U"4/5/2021"}) {
    const auto out = generate_date(v, nullptr);
    EXPECT_EQ(out, generate_date(v, nullptr));
    const auto d = parse_date(out);
    ASSERT_TRUE(d) << u8(out);
    EXPECT_GE(sys_days{*d}, sys_days{year{2023} / December / day{18}});
    EXPECT_LE(sys_days{*d}, sys_days{year{2024} / December / day{12}});
  }
  EXPECT_FALSE(parse_date(U"31.02.2024"));
  EXPECT_FALSE(parse_date(U"1.2.24"));
  // Digit runs far longer than a field are refused without overflowing
  // while they are read (the sanitizer build reports an overflow).
  for (const char32_t* v : {U"12.03.999999999999", U"999999999999.03.2024", U"2024-999999999999-01",
                            U"01/999999999999/2024", U"01-02-999999999999"})
    EXPECT_FALSE(parse_date(v)) << u8(v);
}

TEST(MirrorEmail, GenericMailboxesShareTheFakeDomain) {
  ms::Scope scope(KEY_A);
  const auto info = generate_email(U"info@kanzlei-berg.de", nullptr);
  const auto kontakt = generate_email(U"Kontakt@Kanzlei-Berg.de", nullptr);
  ASSERT_EQ(info.substr(0, 5), U"info@");
  ASSERT_EQ(kontakt.substr(0, 8), U"Kontakt@");
  EXPECT_EQ(info.substr(5), kontakt.substr(8));
  const auto varied = generate_email(std::u32string(U"info@kanzlei-berg.de") + U'\0' + U"retry1", nullptr);
  EXPECT_TRUE(full(U"info@[a-z-]+-\\d\\d\\.de", varied)) << u8(varied);
  const auto plain = generate_email(U"anna.berg@web.de", nullptr);
  EXPECT_TRUE(full(U"[a-zäöüß]+\\.[a-zäöüß]+@[a-z-]+\\.de", plain)) << u8(plain);
}

TEST(MirrorPersona, MailPhoneStreetAndPlaceFollowThePerson) {
  ms::Scope scope(KEY_A);
  Session s;
  s.country = "DE";
  const auto person = generate_person(U"Anton Kessler", &s);
  const auto p = personas::persona_at(0, false, "DE");
  EXPECT_EQ(person, kestravane::core::to_u32(p.first_name + " " + p.last_name));
  EXPECT_EQ(generate_email(U"a.kessler@firma.de", &s), kestravane::core::to_u32(personas::email(p)));

  GenContext after;
  after.full_text = U"Tel. 0171 1234567, Anton Kessler, Tel. 030 1234567";
  after.position = static_cast<std::int64_t>(after.full_text.rfind(U"030"));
  GenContext before = after;
  before.position = 5;
  EXPECT_EQ(generate_phone(U"030 1234567", &s, &after), kestravane::core::to_u32(personas::phone(p)));
  EXPECT_NE(generate_phone(U"0171 1234567", &s, &before), kestravane::core::to_u32(personas::phone(p)));
  EXPECT_EQ(generate_street(U"Hauptweg 3", &s, &after), kestravane::core::to_u32(personas::address(p)));
  EXPECT_EQ(generate_plz_city(U"12345 Ort", &s, &after), kestravane::core::to_u32(personas::plz_city(p)));
}

// The kept starts answer as a backward search of the text would, at every
// offset: overlapping, repeated, absent and over-long keys.
TEST(MirrorPersona, KeptStartsAnswerAsABackwardSearch) {
  const std::u32string text = U"Anna Berg, aaaa; Berg. Anna Bergmann";
  TextStarts starts(text);
  for (const std::u32string key : {U"Berg", U"aa", U"Anna", U"Zoe", U"Anna Bergmann and more text", U"", U"t"}) {
    for (std::size_t at = 0; at <= text.size() + 1; ++at) {
      EXPECT_EQ(starts.last_at_or_before(key, at), std::u32string_view(text).rfind(key, at))
          << kestravane::core::to_utf8(key) << " at " << at;
    }
  }
}

// The key found for an end is the one a walk over the keys with backward
// searches finds: among the keys occurring whole at or before the end, the
// one starting last, the first in the keys' order on a tie. The keys are
// asked round after round as a session's persona map changes between
// questions: it grows, a key is replaced, keys swap places, it shrinks and
// grows again; keys nest ("Anna", "Anna Berg"), overlap ("aa" in "aaaa"),
// are absent, longer than the text, or empty.
TEST(MirrorPersona, LastEndingKeyAnswersAsAWalkOfBackwardSearches) {
  using Keys = std::vector<std::pair<std::u32string, int>>;
  const std::u32string text = U"Anna Berg, aaaa; Berg. Anna Bergmann";
  const std::u32string_view view(text);
  auto walk = [&](const Keys& keys, std::size_t end) {
    std::size_t best = std::u32string_view::npos;
    std::size_t best_start = 0;
    for (std::size_t place = 0; place < keys.size(); ++place) {
      const auto& key = keys[place].first;
      if (key.empty() || key.size() > end) continue;
      const std::size_t start = view.rfind(key, end - key.size());
      if (start == std::u32string_view::npos) continue;
      if (best == std::u32string_view::npos || start > best_start) {
        best = place;
        best_start = start;
      }
    }
    return best;
  };
  const std::vector<Keys> rounds = {
      {},
      {{U"Berg", 0}},
      {{U"Berg", 0}, {U"Anna", 1}},
      {{U"Berg", 0}, {U"Anna", 1}, {U"aa", 2}, {U"Anna Berg", 3}},
      {{U"Berg", 0}, {U"Zoe", 1}, {U"aa", 2}, {U"Anna Berg", 3}},
      {{U"Anna Berg", 3}, {U"Zoe", 1}, {U"aa", 2}, {U"Berg", 0}, {U"Anna", 4}},
      {{U"Anna Berg", 3}, {U"Zoe", 1}},
      {{U"Anna Berg", 3}, {U"Zoe", 1}, {U"", 5}, {U"Bergmann", 6}, {U"Anna Bergmann and more text", 7}, {U"B", 8}},
      {{U"Anna", 4}},
      {{U"Anna", 4}, {U"Anna Berg", 3}, {U"Anna Bergmann", 9}, {U"t", 10}},
  };
  TextStarts starts(text);
  for (std::size_t round = 0; round < rounds.size(); ++round) {
    for (std::size_t end = 0; end <= text.size(); ++end) {
      EXPECT_EQ(starts.last_ending_key(rounds[round], end), walk(rounds[round], end))
          << "round " << round << ", end " << end;
    }
  }
}

// With the call's kept starts, the persona bound at a position is the one
// found by searching the text backwards, while the session's persona map
// grows and loses keys between the values.
TEST(MirrorPersona, KeptStartsBindTheSamePersonaAsASearch) {
  ms::Scope scope(KEY_A);
  Session s;
  s.country = "DE";
  const std::u32string text =
      U"Anna Berg schreibt an Jonas Krause. Tel. 030 1234567. Jonas Krause und Anna antworten, Tel. 089 7654321.";
  TextStarts starts(text);
  auto check = [&](const char* when) {
    for (std::size_t pos = 0; pos <= text.size(); ++pos) {
      const auto at = static_cast<std::int64_t>(pos);
      EXPECT_EQ(_persona_for_position(&s, at, text, &starts), _persona_for_position(&s, at, text, nullptr))
          << when << ", position " << pos;
    }
  };
  s.persona_map[U"Jonas Krause"] = 0;
  check("one key");
  s.persona_map[U"Anna Berg"] = 1;
  s.persona_map[U"Anna"] = 3;
  check("keys added");
  s.persona_map.erase(U"Jonas Krause");
  check("first key removed");
  s.persona_map[U"Jonas Krause"] = 2;
  s.persona_map[U"Krause"] = 2;
  check("keys added again");
}

TEST(MirrorPersona, SalutationsTitlesAndSingleWord) {
  ms::Scope scope(KEY_A);
  Session s;
  s.country = "DE";
  const auto herrn = generate_person(U"Herrn Dr. Weber", &s);
  EXPECT_TRUE(full(U"Herrn Dr\\. \\S+ \\S+", herrn)) << u8(herrn);
  const auto frau = generate_person(U"Frau Weberin", &s);
  const auto fp = personas::persona_at(1, true, "DE");
  EXPECT_EQ(frau, U"Frau " + kestravane::core::to_u32(fp.first_name + " " + fp.last_name));
  {
    GenContext hint;
    hint.single_word = true;
    const auto lone = generate_person(U"Thomas", &s, &hint);
    EXPECT_TRUE(full(U"\\S+", lone)) << u8(lone);
  }
  const auto jr = generate_person(U"John Miller, Jr.", &s);
  EXPECT_TRUE(kestravane::core::endswith(jr, U", Jr.")) << u8(jr);
}

TEST(MirrorValues, StreetsAmountsTimesProjects) {
  ms::Scope scope(KEY_A);
  EXPECT_TRUE(full(U"\\S+", generate_street(U"Am Anger", nullptr, nullptr)));
  const auto st = generate_street(U"Parkweg 12a", nullptr, nullptr);
  const auto m = kestravane::core::Regex::compile(std::u32string_view(U"(\\S+) (\\d+)"))->fullmatch(st);
  ASSERT_TRUE(m) << u8(st);
  EXPECT_GE(std::stoi(u8(m->str(2))), 1);
  EXPECT_LE(std::stoi(u8(m->str(2))), 120);
  EXPECT_TRUE(full(U"\\d{5} \\S.*", generate_plz_city(U"Köln", nullptr, nullptr)));

  struct AmountCase {
    std::u32string value;
    std::u32string pattern;
    int low, high;
  } amounts[] = {
      // Written without decimals, the surrogates have none either.
      {U"5", U"(\\d+)", 10, 30},
      {U"unleserlich", U"(\\d+),00", 50, 150},
      {U"1.500 €", U"([\\d.]+) €", 750, 2250},
      {U"EUR 1.500", U"EUR ([\\d.]+)", 750, 2250},
      {U"500 Euro", U"(\\d+) Euro", 250, 750},
      {U"Fr. 80", U"Fr\\. (\\d+)", 40, 120},
      {U"300 zł", U"(\\d+) zł", 150, 450},
  };
  for (const auto& a : amounts) {
    const auto out = generate_amount(a.value);
    const auto mm = kestravane::core::Regex::compile(std::u32string_view(a.pattern))->fullmatch(out);
    ASSERT_TRUE(mm) << u8(a.value) << " -> " << u8(out);
    auto digits = u8(mm->str(1));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    EXPECT_GE(std::stoi(digits), a.low) << u8(out);
    EXPECT_LE(std::stoi(digits), a.high) << u8(out);
  }
  EXPECT_TRUE(full(U"(0[89]|1[0-8]):[0-5]\\d Uhr", generate_time(U"14:30 Uhr")));
  // The French "h" for the hours keeps its shape, spaced or not, with or
  // without minutes.
  EXPECT_TRUE(full(U"([89]|1[0-8])h[0-5]\\d", generate_time(U"9h30")));
  EXPECT_TRUE(full(U"([89]|1[0-8]) h [0-5]\\d", generate_time(U"18 h 05")));
  EXPECT_TRUE(full(U"([89]|1[0-8])h", generate_time(U"15h")));
  EXPECT_TRUE(full(U"[A-Z][a-z]+", generate_project(U"Projekt Nordwind")));
}

TEST(MirrorShapes, FormatPreservingAndPseudoWords) {
  ms::Scope scope(KEY_A);
  const auto fp = generate_format_preserving(U"AB-12");
  ASSERT_EQ(fp.size(), 5u);
  EXPECT_TRUE(full(U"[A-Z]{2}-\\d{2}", fp)) << u8(fp);
  for (std::size_t i : {0u, 1u, 3u, 4u}) EXPECT_NE(fp[i], std::u32string(U"AB-12")[i]);
  EXPECT_EQ(generate_format_preserving(U"---"), U"---'");
  EXPECT_EQ(generate_format_preserving(U"-/"), U"/-");
  EXPECT_TRUE(full(U"[a-z]{6}", generate_format_preserving(U"straße")));
  EXPECT_NE(generate_format_preserving(U"AB-12", U"x"), generate_format_preserving(U"AB-12", U"y"));

  EXPECT_EQ(generate_pseudo_word(U"ab").size(), 4u);
  const auto phrase = generate_pseudo_phrase(U"Nord West-Ost  Bau");
  EXPECT_TRUE(full(U"[A-Z][a-z]+ [A-Z][a-z]+-[A-Z][a-z]+  [A-Z][a-z]+", phrase)) << u8(phrase);
  EXPECT_NE(kestravane::core::casefold(phrase), U"nord west-ost  bau");
  EXPECT_TRUE(full(U"[A-Z][a-z]+ [A-Z][a-z]+", format_preserving_or_pseudo_word(U"Blaue Eule", U"dyn:1")));
  EXPECT_TRUE(full(U"[A-Z]{2}\\d{4}", format_preserving_or_pseudo_word(U"XY1234", U"dyn:1")));
}

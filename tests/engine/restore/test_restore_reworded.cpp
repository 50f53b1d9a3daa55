// Reworded dates, amounts and identifiers, and the restore placeholders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestravane/core/clock.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/restore_reworded.h"
#include "tests/engine/restore_session.h"

namespace kestravane::engine {
namespace {

using test::add_pair;
using test::restore_session;

std::string restore(const session::Session& s, const std::string& text) { return deanonymize_text(text, &s); }

// ---- placeholders --------------------------------------------------------------------------

TEST(RestorePlaceholders, SingleCharactersSkipWhatTheTextAndRealValuesHold) {
  RestorePlaceholders map;
  map.reserve_chars_of(U"real \uE001");
  const Text text = map.protect(U"a\uE000b");
  const Text k1 = map.park(text, U"ONE");
  const Text k2 = map.park(text + k1, U"TWO");
  EXPECT_EQ(k1, Text(1, U'\uE002'));
  EXPECT_EQ(k2, Text(1, U'\uE003'));
  EXPECT_EQ(core::to_utf8(map.resolve(text + k1 + k2)), core::to_utf8(U"a\uE000bONETWO"));
}

TEST(RestorePlaceholders, LongFormTakesOverWhenSinglesRunOutAndNeverRemains) {
  // Two single placeholders only, then the long form: 300 values still resolve.
  RestorePlaceholders map(2);
  const Text original = U"x\uF8FFy\uF8FF\uF8FF\uE000";  // the escape character itself in the text
  Text text = map.protect(original);
  std::vector<Text> keys;
  for (int i = 0; i < 300; ++i) {
    keys.push_back(map.park(text, core::to_u32("[" + std::to_string(i) + "]")));
    text += keys.back();
  }
  EXPECT_EQ(keys[0].size(), 1u);
  EXPECT_EQ(keys[1].size(), 1u);
  EXPECT_GT(keys[2].size(), 1u);
  Text expected = original;
  for (int i = 0; i < 300; ++i) expected += core::to_u32("[" + std::to_string(i) + "]");
  const Text resolved = map.resolve(text);
  EXPECT_EQ(core::to_utf8(resolved), core::to_utf8(expected));
}

TEST(RestorePlaceholders, AnswerHoldingPrivateUseCharactersRestoresCleanly) {
  auto s = restore_session({{"1250 EUR", "980 EUR"}});
  const std::string answer = "Icon \xEE\x80\x80 und \xEF\xA3\xBF: 1.250,00 \xE2\x82\xAC";  // U+E000, U+F8FF
  EXPECT_EQ(restore(s, answer), "Icon \xEE\x80\x80 und \xEF\xA3\xBF: 980 EUR");
}

// ---- dates ---------------------------------------------------------------------------------

TEST(RestoreDates, SurrogateDateInAnotherFormGetsTheRealDateInThatForm) {
  auto s = restore_session({{"03.03.2023", "10.02.2023"}}, 21);
  EXPECT_EQ(restore(s, "Am 3. März 2023 ging der Brief ein."), "Am 10. Februar 2023 ging der Brief ein.");
  EXPECT_EQ(restore(s, "Eingang: 2023-03-03."), "Eingang: 2023-02-10.");
  EXPECT_EQ(restore(s, "Eingang 03.03.2023"), "Eingang 10.02.2023");
}

// One real date written in two shapes has two surrogates of one surrogate
// date; a third shape of that date in the answer is the real date.
TEST(RestoreDates, OneDateInTwoShapesIsStillOneDate) {
  auto s = restore_session({{"24.04.2023", "03.10.2022"}, {"24. April 2023", "3. Oktober 2022"}});
  struct Case {
    std::string answer, restored;
  } cases[] = {
      {"Zugang am 2023-04-24.", "Zugang am 2022-10-03."},
      {"Zugang am 24/04/2023", "Zugang am 03/10/2022"},
      {"Zugang am 24. April 2023", "Zugang am 3. Oktober 2022"},
      {"Zugang am 24.04.2023", "Zugang am 03.10.2022"},
  };
  for (const auto& c : cases) EXPECT_EQ(restore(s, c.answer), c.restored) << c.answer;
  auto fr = restore_session({{"24/04/2023", "03/10/2022"}, {"24 avril 2023", "3 octobre 2022"}}, 0, "FR");
  EXPECT_EQ(restore(fr, "reçu le 24.04.2023"), "reçu le 03.10.2022");
}

// A real date in a shape the date reader does not take (a short month
// name, a two-digit year, blanks or dashes between the fields) comes back as
// written when the answer writes its surrogate date in another shape; a
// surrogate date that stands for two such values, or for a value that is no
// date, stays.
TEST(RestoreDates, UnreadableRealDateComesBackAsWritten) {
  struct Case {
    const char* country;
    const char* fake;
    const char* real;
    const char* category;
    const char* answer;
    const char* restored;
  } cases[] = {
      {"DE", "4. September 2024", "07 Apr 2025", "DAT", "Die Mail vom 04.09.2024 liegt vor.",
       "Die Mail vom 07 Apr 2025 liegt vor."},
      {"GB", "8 December 2024", "01/03/25", "DAT", "paid on 08/12/2024 in full", "paid on 01/03/25 in full"},
      {"FR", "11 décembre 1992", "17 04 1952", "GEBDAT", "née le 11/12/1992 à Lille", "née le 17 04 1952 à Lille"},
      {"GB", "1 February 1972", "19-07-1979", "GEBDAT", "born 1972-02-01.", "born 19-07-1979."},
      // no date category: the surrogate date stays
      {"DE", "4. September 2024", "07 Apr 2025", "", "am 04.09.2024", "am 04.09.2024"},
  };
  for (const auto& c : cases) {
    auto s = restore_session({}, 0, c.country);
    add_pair(s, c.fake, c.real, c.category);
    EXPECT_EQ(restore(s, c.answer), c.restored) << c.answer;
  }
  auto two = restore_session({});
  add_pair(two, "4. September 2024", "07 Apr 2025", "DAT");
  add_pair(two, "04.09.2024", "7 Apr. 25", "DAT");
  EXPECT_EQ(restore(two, "am 2024-09-04"), "am 2024-09-04");
}

TEST(RestoreDates, DateSharedByTwoRealValuesStays) {
  auto s = restore_session({{"03.03.2023", "10.02.2023"}, {"2023-03-03", "2023-01-01"}});
  EXPECT_EQ(restore(s, "am 3. März 2023"), "am 3. März 2023");
}

TEST(RestoreDates, DerivedDeadlineMovesBackByTheShiftOtherDatesStay) {
  // Real 08.02.2023 was sent as 15.03.2023 (shift +35).
  auto s = restore_session({{"15.03.2023", "08.02.2023"}}, 35);
  struct Case {
    const char* answer;
    const char* expected;
  } cases[] = {
      // 14 days after the surrogate date: a deadline, moved back.
      {"Bescheid vom 15.03.2023, Frist bis 29.03.2023.", "Bescheid vom 08.02.2023, Frist bis 22.02.2023."},
      // one month later, spelled: moved back, same form.
      {"Bescheid vom 15.03.2023, Widerspruch bis 15. April 2023.",
       "Bescheid vom 08.02.2023, Widerspruch bis 11. März 2023."},
      // a law's date inside the window but no deadline period away: stays.
      {"Bescheid vom 15.03.2023; das Gesetz gilt seit dem 01.01.2023.",
       "Bescheid vom 08.02.2023; das Gesetz gilt seit dem 01.01.2023."},
      // more than 730 days after the latest surrogate date: stays.
      {"Bescheid vom 15.03.2023, Verjährung am 31.12.2026.", "Bescheid vom 08.02.2023, Verjährung am 31.12.2026."},
      // the answer names no case date: nothing is taken as derived.
      {"Die Frist endet am 29.03.2023.", "Die Frist endet am 29.03.2023."},
      // the date of a timestamp records an event, no deadline: stays.
      {"Bescheid vom 15.03.2023, erstellt 2023-04-15T17:40:02.", "Bescheid vom 08.02.2023, erstellt 2023-04-15T17:40:02."},
      {"Bescheid vom 15.03.2023, <CreDtTm>2023-03-29T09:00:00</CreDtTm>",
       "Bescheid vom 08.02.2023, <CreDtTm>2023-03-29T09:00:00</CreDtTm>"},
  };
  for (const auto& c : cases) EXPECT_EQ(restore(s, c.answer), c.expected) << c.answer;
}

// Deadlines run weeks up to twelve, months up to six, or whole years; a date
// that is further away by a multiple of seven days or by the same day of
// another month is a date the text named in clear and stays.
TEST(RestoreDates, OnlyUsualDeadlinePeriodsCountAsDerived) {
  auto s = restore_session({{"15.03.2023", "08.02.2023"}}, 35);
  struct Case {
    const char* answer;
    const char* expected;
  } cases[] = {
      {"Bescheid vom 15.03.2023, Frist bis 24.05.2023.", "Bescheid vom 08.02.2023, Frist bis 19.04.2023."},  // 10 weeks
      {"Bescheid vom 15.03.2023, Frist bis 15.09.2023.", "Bescheid vom 08.02.2023, Frist bis 11.08.2023."},  // 6 months
      {"Bescheid vom 15.03.2023, Frist bis 15.03.2024.", "Bescheid vom 08.02.2023, Frist bis 09.02.2024."},  // a year
      {"Bescheid vom 15.03.2023; Termin am 05.07.2023.", "Bescheid vom 08.02.2023; Termin am 05.07.2023."},  // 16 weeks
      {"Bescheid vom 15.03.2023; Gesetz vom 31.08.2022.", "Bescheid vom 08.02.2023; Gesetz vom 31.08.2022."},  // 28 weeks
      {"Bescheid vom 15.03.2023; Termin am 15.11.2023.", "Bescheid vom 08.02.2023; Termin am 15.11.2023."},  // 8 months
  };
  for (const auto& c : cases) EXPECT_EQ(restore(s, c.answer), c.expected) << c.answer;
}

// The system prompt shows the model today's date moved by the case's shift;
// a deadline the model counts from it, and the shown today itself, come
// back as real dates when the answer counts from today.
TEST(RestoreDates, DeadlinesCountedFromTheShownTodayMoveBack) {
  // Today is 15.12.2026 (local noon); the case's shift is -112 days, so the
  // model was shown 25.08.2026. Real 03.03.2026 was sent as 11.11.2025.
  const auto previous = core::set_clock(std::make_shared<core::ManualClock>(1797336000.0));
  auto s = restore_session({{"11.11.2025", "03.03.2026"}}, -112);
  struct Case {
    const char* answer;
    const char* expected;
  } cases[] = {
      {"14 Tage ab heute, also bis zum 08.09.2026.", "14 Tage ab heute, also bis zum 29.12.2026."},
      {"Heute ist der 25.08.2026.", "Heute ist der 15.12.2026."},
      {"Stand 25.08.2026; Frist: 2026-09-24.", "Stand 15.12.2026; Frist: 2027-01-14."},
      {"Due today plus one month: 25 September 2026.", "Due today plus one month: 15 January 2027."},
      // no word for today and no shown today: nothing counts from today
      {"Die Frist endet am 08.09.2026.", "Die Frist endet am 08.09.2026."},
      // before the shown today: no deadline the model set
      {"Heute gilt, was seit dem 11.08.2026 vereinbart ist.", "Heute gilt, was seit dem 11.08.2026 vereinbart ist."},
      // the real today, written by the user in clear: stays
      {"Heute, am 15.12.2026, ist die Frist neu zu setzen.", "Heute, am 15.12.2026, ist die Frist neu zu setzen."},
  };
  for (const auto& c : cases) EXPECT_EQ(restore(s, c.answer), c.expected) << c.answer;
  core::set_clock(previous);
}

TEST(RestoreDates, DeadlineOnAWeekendRunsToMondayAndIsStillRecognised) {
  // 15.03.2023 + 1 month = 15.04.2023 (Saturday) -> Monday 17.04.2023.
  auto s = restore_session({{"15.03.2023", "08.02.2023"}}, 35);
  EXPECT_EQ(restore(s, "Zustellung 15.03.2023, Fristende Montag, 17.04.2023."),
            "Zustellung 08.02.2023, Fristende Montag, 13.03.2023.");
}

TEST(RestoreDates, MovedDateIsNotRestoredTwice) {
  // The moved deadline equals another surrogate date verbatim; it must not be
  // taken for that surrogate afterwards.
  auto s = restore_session({{"15.03.2023", "08.02.2023"}, {"22.02.2023", "18.01.2023"}}, 35);
  EXPECT_EQ(restore(s, "Zustellung 15.03.2023, Frist bis 29.03.2023."),
            "Zustellung 08.02.2023, Frist bis 22.02.2023.");
}

// ---- amounts -------------------------------------------------------------------------------

TEST(RestoreAmounts, RewordedNotationAndCurrency) {
  auto s = restore_session({{"1250 EUR", "980 EUR"}, {"500 €", "430 €"}});
  EXPECT_EQ(restore(s, "Es sind 1.250,00 € offen."), "Es sind 980 EUR offen.");
  EXPECT_EQ(restore(s, "Es sind EUR 1250 offen."), "Es sind 980 EUR offen.");
  EXPECT_EQ(restore(s, "Bitte 500 USD zahlen."), "Bitte 430 € zahlen.");
  // Not an amount token: a number glued to other digits or words.
  EXPECT_EQ(restore(s, "Aktenzeichen 1250EURX"), "Aktenzeichen 1250EURX");
}

TEST(RestoreAmounts, TwoCandidatesLeaveTheAmount) {
  auto s = restore_session({{"500 €", "430 €"}, {"500 EUR", "610 EUR"}});
  EXPECT_EQ(restore(s, "Rest: 500,00 €"), "Rest: 500,00 €");
  // A fallback to two table-currency entries is refused as well.
  EXPECT_EQ(restore(s, "Rest: 500 USD"), "Rest: 500 USD");
}

TEST(RestoreAmounts, CaseUnitCountsAsCurrency) {
  auto s = restore_session({{"120 Stk", "90 Stk"}});
  EXPECT_EQ(restore(s, "Lieferung: 120 stk."), "Lieferung: 90 Stk.");
}

// A clock time written with an hour letter is no amount with a unit: each
// surrogate time goes back whole, a shorter one never inside a longer one.
TEST(RestoreAmounts, ClockTimesWithAnHourLetterAreNoAmounts) {
  auto s = restore_session({}, 0, "FR");
  add_pair(s, "8 h", "13 h", "UHR");
  add_pair(s, "9 h 40", "18 h 30", "UHR");
  add_pair(s, "9 h", "10 h", "UHR");
  add_pair(s, "11 h", "18 h", "UHR");
  struct Case {
    const char* answer;
    const char* expected;
  } cases[] = {
      {"ouverte de 8 h à 9 h 40, le samedi de 9 h à 11 h.", "ouverte de 13 h à 18 h 30, le samedi de 10 h à 18 h."},
      {"Fermeture à 9 h 40.", "Fermeture à 18 h 30."},
  };
  for (const auto& c : cases) EXPECT_EQ(restore(s, c.answer), c.expected) << c.answer;
}

TEST(RestoreAmounts, TotalOfNamedSurrogateAmounts) {
  auto s = restore_session({{"1.000 €", "800 €"}, {"2.000 €", "1.500 €"}});
  EXPECT_EQ(restore(s, "Posten 1.000 € und 2.000 €, zusammen 3.000 €."),
            "Posten 800 € und 1.500 €, zusammen 2.300 €.");
  EXPECT_EQ(restore(s, "Zusammen 3.000,00 € (1.000 € + 2.000 €)"), "Zusammen 2.300,00 € (800 € + 1.500 €)");
  // One addend not named: the total stays.
  EXPECT_EQ(restore(s, "Posten 1.000 €, zusammen 3.000 €."), "Posten 800 €, zusammen 3.000 €.");
}

TEST(RestoreAmounts, NoTotalFromAPoolOfFifteen) {
  auto s = restore_session({});
  std::string answer;
  for (int i = 1; i <= 15; ++i) {
    add_pair(s, std::to_string(i * 100 + 1) + " €", std::to_string(i * 10) + " €");
  }
  // 101 + 201 = 302: a pool of 15 is never searched.
  EXPECT_EQ(restore(s, "101 € und 201 €, zusammen 302 €"), "10 € und 20 €, zusammen 302 €");
  // With 14 the same total is found.
  auto t = restore_session({});
  for (int i = 1; i <= 14; ++i) add_pair(t, std::to_string(i * 100 + 1) + " €", std::to_string(i * 10) + " €");
  EXPECT_EQ(restore(t, "101 € und 201 €, zusammen 302 €"), "10 € und 20 €, zusammen 30 €");
}

TEST(RestoreAmounts, TotalReachedByTwoSubsetsStays) {
  auto s = restore_session({{"100 €", "90 €"}, {"200 €", "150 €"}, {"300 €", "310 €"}, {"400 €", "420 €"}});
  // 100 + 400 = 200 + 300 = 500.
  EXPECT_EQ(restore(s, "100 €, 200 €, 300 €, 400 €: 500 €"), "90 €, 150 €, 310 €, 420 €: 500 €");
}

// ---- identifiers ---------------------------------------------------------------------------

TEST(RestoreIdentifiers, RegroupedIbanAndReformattedPhone) {
  auto s = restore_session({{"DE89370400440532013000", "DE12500105170648489890"}, {"030 1234567", "089 7654321"}});
  EXPECT_EQ(restore(s, "IBAN: DE89 3704 0044 0532 0130 00."), "IBAN: DE12500105170648489890.");
  EXPECT_EQ(restore(s, "IBAN DE89 3704 0044 0532 0130 00 BIC COBADEFFXXX"),
            "IBAN DE12500105170648489890 BIC COBADEFFXXX");
  EXPECT_EQ(restore(s, "Tel. +49 (30) 123 4567"), "Tel. 089 7654321");
  EXPECT_EQ(restore(s, "Tel. 0049 30 1234567"), "Tel. 089 7654321");
  // A number-shaped run next to a currency is no phone.
  EXPECT_EQ(restore(s, "Summe 30 123 4567 EUR"), "Summe 30 123 4567 EUR");
}

// What the surrogate did not hold stays around the restored number: a
// parenthesis of the sentence, a lead group the text had before a
// surrogate written as it was sent, and plus signs glued to it. A number
// reworded as a whole goes whole.
TEST(RestoreIdentifiers, PhoneKeepsTheTextAroundTheSurrogate) {
  auto s = restore_session({{"0141 496 0556", "07931 448 560"}, {"965 60 05 72", "87 412 9036"}});
  const struct {
    std::string answer, restored;
  } cases[] = {
      {"reported by phone (0141 496 0556).", "reported by phone (07931 448 560)."},
      {"ask the agent (0141 496 0556) for the code", "ask the agent (07931 448 560) for the code"},
      {"Tel. (0141) 496 0556", "Tel. 07931 448 560"},
      {"su móvil +353 965 60 05 72 por WhatsApp", "su móvil +353 87 412 9036 por WhatsApp"},
      {"su móvil +34 965600572 por WhatsApp", "su móvil 87 412 9036 por WhatsApp"},
      {"Tel. 0141 4960556", "Tel. 07931 448 560"},
      // plus signs of the text glued to the surrogate stay as written
      {"communication structurée ++0141 496 0556+++ ?", "communication structurée ++07931 448 560+++ ?"},
      {"ref +0141 496 0556", "ref +07931 448 560"},
  };
  for (const auto& c : cases) EXPECT_EQ(restore(s, c.answer), c.restored) << c.answer;
}

TEST(RestoreIdentifiers, KeyWithTwoRealValuesStays) {
  auto s = restore_session({{"030 1234567", "089 7654321"}, {"+49 30 1234567", "040 1111111"}});
  EXPECT_EQ(restore(s, "Tel. 030/123 45 67"), "Tel. 030/123 45 67");
}

TEST(RestoreKeys, PhoneAndIbanKeys) {
  const auto codes = _phone_country_codes(false);
  EXPECT_EQ(_phone_key(U"+49 30 1234567", codes), Text(U"301234567"));
  EXPECT_EQ(_phone_key(U"030 1234567", codes), Text(U"301234567"));
  EXPECT_EQ(_phone_key(U"+353 1 234 5678", codes), Text(U"12345678"));
  EXPECT_FALSE(_phone_key(U"030 12", codes).has_value());
  EXPECT_EQ(_iban_key(U"de89 3704 0044 0532 0130 00"), Text(U"DE89370400440532013000"));
  EXPECT_FALSE(_iban_key(U"D189370400").has_value());
  EXPECT_EQ(_amount_key(U"1.250,00"), Text(U"1250"));
  EXPECT_EQ(_amount_key(U"1250"), Text(U"1250"));
  EXPECT_EQ(_amount_cents(U"1.250,50"), 125050);
  EXPECT_FALSE(_amount_cents(U"12,5").has_value());
  EXPECT_EQ(_canonical_currency(U"Euro"), "EUR");
  EXPECT_EQ(_canonical_currency(U"₺"), "TRY");
  EXPECT_EQ(_canonical_currency(U"Stk"), "stk");
}

TEST(RestorePairsTest, LivePairWinsOverRetiredAndRetiredStillRestores) {
  auto s = restore_session({{"Jonas Berger", "Peter Müller"}});
  s.retired.insert_or_assign(U"Jonas Berger", U"Alt Wert");
  s.retired.insert_or_assign(U"Lukas Weber", U"Karl Schulz");
  const auto pairs = _restorable_pairs(s);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs.begin()->first, U"Jonas Berger");
  EXPECT_EQ(pairs.at(U"Jonas Berger"), U"Peter Müller");
  EXPECT_EQ(restore(s, "Lukas Weber und Jonas Berger"), "Karl Schulz und Peter Müller");
}

}  // namespace
}  // namespace kestravane::engine

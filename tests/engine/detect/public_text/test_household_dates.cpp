// Dates of household papers: a night over two days written as one date, a
// day with a short English month, the day of a list's balance ("Stand") and
// today's day and month in a note are someone's dates beside a person; the
// deadlines of a tax year and a day of a year counted from another are the
// same for everyone and stay as written.
#include <gtest/gtest.h>

#include <string>

#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/public_text/public_days.h"
#include "tests/engine/detect/record_cases.h"

namespace kestravane::engine {
namespace household_dates_tests {

using Text = std::u32string;

TEST(HouseholdDates, DaysBesideAPersonAreFound) {
  const record_cases::Case cases[] = {
      {"CH",
       U"Sehr geehrter Herr Tschudin\nWir haben Ihre Unterlagen zum Einbruch vom 14./15.11.2024 an der Dorfstrasse "
       U"22, 8404 Winterthur geprüft.",
       {{U"14./15.11.2024", "DAT"}},
       {}},
      {"IE",
       U"Hi,\nFollowing my call with Gráinne Moran on 11 Feb, I'm putting my proposal in writing.\nRegards,\nFiachra "
       U"Doyle",
       {{U"11 Feb", "DAT"}},
       {}},
      {"GB", U"Hannah's details: H J Bellamy, sort code 20-71-95. pls pay by Fri 6 Sept!!", {{U"6 Sept", "DAT"}}, {}},
      {"DE", U"Haushaltsbuch Markus Brandtner\nvariabel (Stand 22.3.)\nLebensmittel\t612,33 €", {{U"22.3.", "DAT"}}, {}},
      {"ES",
       U"Devolución: la chaqueta 89,99 €, todavía no me han devuelto el dinero (hoy 27.02). Tel. 612 345 678",
       {{U"27.02", "DAT"}},
       {}},
  };
  for (const auto& c : cases) record_cases::check(c);
  // A year after the short month keeps the whole date one value; a sum
  // after the word for today is no date.
  const record_cases::Case whole[] = {
      {"GB", U"Dear Ms Hartley, we spoke on 11 Feb 2025 about the arrears.", {{U"11 Feb 2025", "DAT"}}, {}},
      {"DE", U"Frau Jana Seidl zahlt heute 27.50 € ein.", {{U"27.50 €", "B"}}, {}},
  };
  for (const auto& c : whole) record_cases::check(c);
}

TEST(HouseholdDates, TaxDeadlinesAndRuleYearsAreNoOnes) {
  struct Case {
    const char32_t* text;
    const char32_t* date;
    bool kept;
  };
  const Case before[] = {
      {U"Your 2023/24 return is filed. Tax due by 31 January 2025:", U"31 January 2025", true},
      {U"The second payment on account (£1,977.10) is due 31 July 2025.", U"31 July 2025", true},
      {U"Abgabefrist der Steuererklärung: 31. Juli", U"31. Juli", true},
      {U"plazo de la Renta hasta el 30 de junio", U"30 de junio", true},
      {U"beyan son gün 31 Mart, 1. taksit de aynı gün", U"31 Mart", true},
      // A deadline without a tax, a tax without a deadline, a vehicle's tax.
      {U"The rent is due by 3 March.", U"3 March", false},
      {U"Vehicle tax due: 01 AUG 2025", U"01 AUG 2025", false},
      {U"I filed my tax return on 3 March.", U"3 March", false},
  };
  for (const auto& c : before) {
    const Text text(c.text);
    const std::size_t at = text.find(c.date);
    ASSERT_NE(at, Text::npos);
    EXPECT_EQ(public_day_before(text, at, false), c.kept) << core::to_utf8(c.text);
  }
  const Case after[] = {
      {U"Die Abrechnung ist bis 30. Juni des Folgejahres zu legen.", U"30. Juni", true},
      {U"by 31 October of the following year", U"31 October", true},
      {U"avant le 31 mai de l'année suivante", U"31 mai", true},
      {U"Die Abrechnung kam am 30. Juni des Jahres 2024.", U"30. Juni", false},
  };
  for (const auto& c : after) {
    const Text text(c.text);
    const std::size_t at = text.find(c.date);
    ASSERT_NE(at, Text::npos);
    EXPECT_EQ(rule_year_day(text, at + Text(c.date).size()), c.kept) << core::to_utf8(c.text);
  }
  // In a whole letter beside its persons the deadline stays and the
  // private date is found.
  record_cases::check({"GB",
                       U"Hi Martin Hebblethwaite,\nYour return is filed. Tax due by 31 January 2025. We met on 9 January "
                       U"2025.\nBest, Nadia Qureshi",
                       {{U"9 January 2025", "DAT"}},
                       {U"31 January 2025"}});
}

}  // namespace household_dates_tests
}  // namespace kestravane::engine

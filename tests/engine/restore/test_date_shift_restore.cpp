// A date's surrogate, once given, stays while no real date claims it: a
// later real date that shares the surrogate's day and month (another year)
// must not take that surrogate for its own and remint it, or the text sent
// first no longer restores. A later real date equal to the surrogate does
// claim it; the earlier text, rewritten as the case's stores rewrite it,
// restores all the same, and the real date is not sent.
// Runs every shift the case can draw, each way, so no draw is left to luck.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/surrogate/mirror_data.h"

namespace kestravane::engine {
namespace {

struct ShiftCase {
  const char* country;
  const char* first;   // sentence holding {} for the first date
  const char* date;    // the first real date
  const char* later;   // sentence holding {} for the date sharing its surrogate's day and month
};

std::string fill(std::string s, const std::string& v) { return s.replace(s.find("{}"), 2, v); }

// A text stored before a later call replaced some of its surrogates, as the
// case's stores rewrite it.
Text stored_after(Text text, const session::Session& s) {
  for (const auto& [old_fake, new_fake] : s.history_rewrites)
    for (auto at = text.find(old_fake); at != Text::npos; at = text.find(old_fake, at + new_fake.size()))
      text.replace(at, old_fake.size(), new_fake);
  return text;
}

TEST(DateShiftRestore, ALaterDateSharingASurrogatesDayAndMonthLeavesEarlierTextRestorable) {
  const std::vector<ShiftCase> cases = {
      {"GB", "Default Notice, dated {}.\n", "3 November 2025", "The meeting was held on {}.\n"},
      {"GB", "Signed at Leeds on {}.\n", "14 February 2023", "Cash at bank on {} was low.\n"},
      {"DE", "Kündigung vom {}.\n", "03.11.2025", "Die Zahlung ging am {} ein.\n"},
      {"DE", "Bescheid vom {}.\n", "3. November 2025", "Die Frist lief am {} ab.\n"},
  };
  for (const auto& c : cases) {
    for (int sign : {-1, 1}) {
      for (int weeks = 5; weeks <= 52; ++weeks) {
        session::Session s;
        s.country = c.country;
        s.date_shift_days = sign * weeks * 7;
        const std::string first = fill(c.first, c.date);
        const Text sent_first = anonymize(core::to_u32(first), &s).text;
        // The later real date: the first date's surrogate, another year.
        const Text fake = s.real_to_fake.at(core::to_u32(c.date));
        const auto fake_date = parse_date(fake);
        ASSERT_TRUE(fake_date.has_value()) << core::to_utf8(fake);
        // The later date is the surrogate's day in another year, or the
        // surrogate itself: a real date of the case that the shift happens
        // to land on.
        for (const int years_back : {7, 0}) {
          session::Session run = s;
          const Date other{fake_date->year() - std::chrono::years{years_back}, fake_date->month(), fake_date->day()};
          if (!other.ok()) continue;  // 29 February in no leap year
          const std::string later = fill(c.later, core::to_utf8(format_like(other, fake)));
          const Text sent_later = anonymize(core::to_u32(later), &run).text;
          SCOPED_TRACE(std::string(c.date) + " shift " + std::to_string(run.date_shift_days) + " years back " +
                       std::to_string(years_back));
          const Text stored_first = stored_after(sent_first, run);
          EXPECT_EQ(core::to_utf8(deanonymize_text(stored_first + sent_later, &run)), first + later)
              << core::to_utf8(stored_first + sent_later);
          EXPECT_EQ(sent_later.find(core::to_u32(core::to_utf8(format_like(other, fake)))), Text::npos)
              << "a real date went out: " << core::to_utf8(sent_later);
        }
      }
    }
  }
}

// Two letters of one case, read one after the other: whatever shift the case
// draws, a date of the second letter that the first letter's shifted date
// lands on takes that surrogate from the first letter, which gets a new one
// (a rewrite of what was stored); each letter restores to its own text and
// the second sends none of the real dates.
TEST(DateShiftRestore, TwoLettersOfACaseRestoreUnderEveryShift) {
  const std::string notice = "Bescheid vom 06.03.2025, Aktenzeichen: 31-2025/0815\nIhr Antrag vom 10.01.2025 wird abgelehnt.\n";
  const std::string invoice = "Rechnungsdatum: 14.03.2024\nLeistungszeitraum: 01.02.2024 bis 29.02.2024\nZahlbar bis 13.04.2024.\n";
  for (int sign : {-1, 1}) {
    for (int weeks = 5; weeks <= 52; ++weeks) {
      session::Session s;
      s.country = "DE";
      s.date_shift_days = sign * weeks * 7;
      SCOPED_TRACE("shift " + std::to_string(s.date_shift_days));
      const Text sent_notice = anonymize(core::to_u32(notice), &s).text;
      const Text sent_invoice = anonymize(core::to_u32(invoice), &s).text;
      const Text stored_notice = stored_after(sent_notice, s);
      EXPECT_EQ(core::to_utf8(deanonymize_text(stored_notice, &s)), notice) << core::to_utf8(stored_notice);
      EXPECT_EQ(core::to_utf8(deanonymize_text(sent_invoice, &s)), invoice) << core::to_utf8(sent_invoice);
      for (const char* real : {"06.03.2025", "10.01.2025", "14.03.2024", "01.02.2024", "29.02.2024", "13.04.2024"})
        EXPECT_EQ(sent_invoice.find(core::to_u32(real)), Text::npos) << real << " went out";
    }
  }
}

}  // namespace
}  // namespace kestravane::engine

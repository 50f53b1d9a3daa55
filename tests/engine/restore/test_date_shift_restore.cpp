// A date's surrogate, once given, stays: a later real date that shares the
// surrogate's day and month (another year) must not take that surrogate
// for its own and remint it, or the text sent first no longer restores.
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
        const Date other{fake_date->year() - std::chrono::years{7}, fake_date->month(), fake_date->day()};
        if (!other.ok()) continue;  // 29 February in no leap year
        const std::string later = fill(c.later, core::to_utf8(format_like(other, fake)));
        const Text sent_later = anonymize(core::to_u32(later), &s).text;
        SCOPED_TRACE(std::string(c.date) + " shift " + std::to_string(s.date_shift_days));
        EXPECT_EQ(core::to_utf8(deanonymize_text(sent_first + sent_later, &s)), first + later)
            << core::to_utf8(sent_first + sent_later);
      }
    }
  }
}

}  // namespace
}  // namespace kestravane::engine

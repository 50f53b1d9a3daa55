// End to end: the German letter fixture goes through the anonymiser, a
// scripted model rewords the surrogates it received (spelled dates, a
// deadline computed from a case date, amount notation and currency sign,
// IBAN without blanks, phone with country code), and the restore gives every
// real value back in place.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/restore/residual_fakes.h"
#include "kestravane/engine/restore/restore_reworded.h"

namespace kestravane::engine {
namespace {

using std::chrono::days;
using std::chrono::sys_days;

Text read_fixture(const std::string& name) {
  std::ifstream in(std::string(KV_FIXTURES_DIR) + "/engine/" + name);
  std::stringstream ss;
  ss << in.rdbuf();
  return core::to_u32(ss.str());
}

Text spelled(const Date& d) { return format_like(d, U"1. Januar 2000"); }

TEST(RestoreEndToEnd, AnonymisedLetterRewordedByAModelRestoresEveryRealValue) {
  const Text original = read_fixture("brief_de.txt");
  ASSERT_FALSE(original.empty());
  session::Session s;
  s.country = "DE";
  const auto result = anonymize(original, &s);
  ASSERT_NE(result.text, original);

  Text answer = result.text;
  Text expected = original;
  std::optional<std::pair<Date, Date>> deadline_base;  // surrogate date, real date
  for (const auto& [fake, real] : s.fake_to_real) {
    const std::string category = s.real_categories.count(real) ? s.real_categories.at(real) : "";
    if (auto fd = parse_date(fake)) {
      auto rd = parse_date(real);
      ASSERT_TRUE(rd.has_value());
      answer = core::replace_all(answer, fake, spelled(*fd));
      expected = core::replace_all(expected, real, spelled(*rd));
      if (category == "DAT" && !deadline_base) deadline_base = std::make_pair(*fd, *rd);
    } else if (category == "IBAN") {
      answer = core::replace_all(answer, fake, core::replace_all(fake, U" ", U""));
    } else if (category == "TEL" && core::startswith(fake, U"0")) {
      answer = core::replace_all(answer, fake, U"+49 (" + fake.substr(1, fake.find(U' ') - 1) + U") " +
                                                   fake.substr(fake.find(U' ') + 1));
    } else if (auto amount = _surrogate_amount(fake); amount && _canonical_currency(amount->currency) == "EUR") {
      answer = core::replace_all(answer, fake, _amount_key(amount->number) + U" €");
    }
  }
  ASSERT_TRUE(deadline_base.has_value()) << "the letter has a plain date";
  // The model computes a two-week deadline from a case date it was sent.
  answer += U"\nDie Frist läuft zwei Wochen, bis zum " +
            format_like(Date{sys_days{deadline_base->first} + days{14}}, U"01.01.2000") + U".";
  expected += U"\nDie Frist läuft zwei Wochen, bis zum " +
              format_like(Date{sys_days{deadline_base->second} + days{14}}, U"01.01.2000") + U".";

  // The rewordings really happened.
  ASSERT_NE(answer.find(U" €"), Text::npos);
  ASSERT_NE(answer.find(U"+49 ("), Text::npos);
  ASSERT_NE(answer.find(U"IBAN: DE"), Text::npos);
  for (const auto& [fake, real] : s.fake_to_real) {
    if (s.real_categories.count(real) && s.real_categories.at(real) == "IBAN") {
      ASSERT_EQ(answer.find(fake), Text::npos);
    }
  }
  const Text restored = deanonymize_text(answer, &s);
  EXPECT_EQ(core::to_utf8(restored), core::to_utf8(expected)) << "answer:\n" << core::to_utf8(answer);
  EXPECT_TRUE(find_residual_fakes(restored, &s).empty());
  // The unchanged pseudonymised letter restores to the original.
  EXPECT_EQ(core::to_utf8(deanonymize_text(result.text, &s)), core::to_utf8(original));
}

}  // namespace
}  // namespace kestravane::engine

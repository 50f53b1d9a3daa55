// The residual-fake search: surrogates left in a restored text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/residual_fakes.h"
#include "tests/engine/restore_session.h"

namespace kestravane::engine {
namespace {

using test::add_pair;
using test::restore_session;

// Runs find_residual_fakes on short German texts against a session of surrogate and real pairs,
// and checks which surrogates it reports and under which kind. Hit reduces a finding to its UTF-8
// value and kind, so hits() lets a test compare a whole list at once, with order and repeats
// counting. Tests about position and context call the search directly, because Hit drops both. The
// last test runs deanonymize_text first and expects the search to find nothing in its output.
struct Hit {
  std::string value;
  std::string kind;
  bool operator==(const Hit&) const = default;
};

// Lets a failed comparison print as kind and value, for example name_part:Berger.
std::ostream& operator<<(std::ostream& os, const Hit& h) { return os << h.kind << ":" << h.value; }

std::vector<Hit> hits(const session::Session& s, const std::string& text) {
  std::vector<Hit> out;
  for (const auto& h : find_residual_fakes(core::to_u32(text), &s)) out.push_back({core::to_utf8(h.value), h.kind});
  return out;
}

session::Session letter_session() {
  // Each pair is surrogate first, real value second. The three-letter "Ott" is there for the
  // short-surrogate and near-miss checks.
  auto s = restore_session({
      {"Jonas Berger", "Peter Müller"},
      {"Lindenweg 12", "Hauptstraße 5"},
      {"DE89370400440532013000", "DE12500105170648489890"},
      {"030 1234567", "089 7654321"},
      {"15.03.2023", "08.02.2023"},
      {"Ott", "Kai"},
  });
  return s;
}

TEST(ResidualFakes, EmptyForNoSessionNoTextNoPairs) {
  auto s = letter_session();
  EXPECT_TRUE(find_residual_fakes(U"Jonas Berger", nullptr).empty());
  EXPECT_TRUE(find_residual_fakes(U"", &s).empty());
  // A session without pairs is a separate case from the null pointer above.
  session::Session empty;
  EXPECT_TRUE(find_residual_fakes(U"Jonas Berger", &empty).empty());
}

TEST(ResidualFakes, ReportsPlantedSurrogatesAndNothingElse) {
  auto s = letter_session();
  // A restored letter: every real value back, nothing of the case's surrogates.
  const std::string clean =
      "Sehr geehrter Herr Peter Müller,\nSie wohnen in der Hauptstraße 5. Ihre IBAN DE12500105170648489890, "
      "Telefon 089 7654321, Schreiben vom 08.02.2023. Herr Müller, Ott-Motor, Bergerac, Jonass Bergers.";
  // "Bergerac" and "Bergers" only begin with a surrogate's name part, and "Ott-Motor" contains a
  // whole short surrogate; none may count.
  EXPECT_TRUE(hits(s, clean).empty());

  // The same letter with surrogates planted in every form the search knows.
  const std::string planted =
      "Sehr geehrter Herr Jonas  Berger,\nSie wohnen im Lindenweg 12. IBAN DE89 3704 0044 0532 0130 00, "
      "Telefon +49 30 123 4567, Schreiben vom 15. März 2023. Frau Berger und Berger allein; Frau Berger.";
  // The doubled blank in "Jonas  Berger" is gone from the reported value, while reformatted hits
  // keep the spelling of the text. "Frau Berger" occurs twice but gives one entry.
  const std::vector<Hit> expected = {
      {"Jonas Berger", "full"},
      {"Lindenweg 12", "full"},
      {"DE89 3704 0044 0532 0130 00", "reformatted"},
      {"+49 30 123 4567", "reformatted"},
      {"15. März 2023", "reformatted"},
      {"Berger", "name_part"},
  };
  EXPECT_EQ(hits(s, planted), expected);
}

TEST(ResidualFakes, ShortSurrogateIsNeverFull) {
  auto s = letter_session();
  EXPECT_TRUE(hits(s, "Herr Ott kam.").empty());
}

TEST(ResidualFakes, SurrogateEqualToARealValueIsNoLeftover) {
  // "Jonas Weber" is on both sides: the real value behind "Anna Schmidt" and the surrogate for
  // "Karl Braun". In a restored text it may be correct, so it is not reported.
  auto s = restore_session({{"Anna Schmidt", "Jonas Weber"}, {"Jonas Weber", "Karl Braun"}});
  // "jonas weber" is a real value of the case (ignoring case).
  EXPECT_EQ(hits(s, "Jonas Weber und Anna Schmidt"), (std::vector<Hit>{{"Anna Schmidt", "full"}}));
  EXPECT_EQ(hits(s, "JONAS WEBER"), std::vector<Hit>{});
}

TEST(ResidualFakes, NamePartOnlyAfterATitleAndOnce) {
  auto s = letter_session();
  EXPECT_EQ(hits(s, "Frau Berger"), (std::vector<Hit>{{"Berger", "name_part"}}));
  EXPECT_TRUE(hits(s, "Berger allein").empty());
  EXPECT_EQ(hits(s, "Dr. Berger, Hr. Berger und Prof.\tBerger"), (std::vector<Hit>{{"Berger", "name_part"}}));
  // The title must start at a word boundary: "Oberherr Berger" is no title.
  EXPECT_TRUE(hits(s, "Oberherr Berger").empty());
  // A part inside a full hit is not reported again as a part.
  EXPECT_EQ(hits(s, "Herr Jonas Berger"), (std::vector<Hit>{{"Jonas Berger", "full"}}));
}

TEST(ResidualFakes, TokenSurrogateInAnotherFormIsFull) {
  auto s = restore_session({{"PERSON_001", "Peter Müller"}});
  s.mode = "token";
  // The value is the recorded token, not the wording found, unlike a reformatted hit.
  EXPECT_EQ(hits(s, "Wie Person 1 schrieb"), (std::vector<Hit>{{"PERSON_001", "full"}}));
  EXPECT_EQ(hits(s, "[person-001]"), (std::vector<Hit>{{"PERSON_001", "full"}}));
}

TEST(ResidualFakes, ContextIsCutWithEllipses) {
  auto s = letter_session();
  const Text digits = U"0123456789012345678901234567890123456789";
  const Text text = digits + U" Jonas Berger " + digits;
  const auto found = find_residual_fakes(text, &s);
  ASSERT_EQ(found.size(), 1u);
  // 40 digits and one blank precede the name, so it starts at 41 and ends before 53. The context
  // reaches 30 characters to either side, from 11 up to 83, which gives the 72 characters below.
  EXPECT_EQ(found[0].start, 41u);
  EXPECT_EQ(core::to_utf8(found[0].context), core::to_utf8(U"…" + text.substr(11, 72) + U"…"));
  const auto whole = find_residual_fakes(U"Jonas Berger", &s);
  ASSERT_EQ(whole.size(), 1u);
  // Nothing was cut at either end, so no ellipsis is added.
  EXPECT_EQ(core::to_utf8(whole[0].context), "Jonas Berger");
}

TEST(ResidualFakes, InvisibleCharactersDoNotHideASurrogate) {
  auto s = letter_session();
  // The bytes C2 AD are a soft hyphen inside the surname; the reported value comes without it.
  EXPECT_EQ(hits(s, "Jonas Ber\xC2\xADger"), (std::vector<Hit>{{"Jonas Berger", "full"}}));
}

TEST(ResidualFakes, AfterRestoreNothingIsLeft) {
  auto s = letter_session();
  const std::string answer =
      "Herr Jonas Berger (Lindenweg 12) zahlt auf DE89 3704 0044 0532 0130 00; Rückruf unter 030 / 123 45 67 "
      "wegen des Schreibens vom 15. März 2023. Herrn Berger bitte informieren.";
  // The answer mixes exact, regrouped and respelled surrogates with a lone surname, so restore
  // must handle the same forms that the search recognises.
  const std::string restored = deanonymize_text(answer, &s);
  EXPECT_TRUE(hits(s, restored).empty()) << restored;
}

}  // namespace
}  // namespace kestravane::engine

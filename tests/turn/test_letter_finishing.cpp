// Letter finishing of restored answers: sender placeholders, signature,
// dates and the closing-formula test.
#include <gtest/gtest.h>

#include "kestravane/core/clock.h"
#include "kestravane/core/utf.h"
#include "kestravane/turn/answer/letter_finishing.h"

namespace kestravane::turn {
namespace {

using core::to_u32;
using core::to_utf8;

// 2025-03-10 12:00 UTC: the same calendar day in every time zone from -11 to +11.
constexpr double NOON = 1741608000.0;

// Each test runs with the clock fixed at NOON, so a filled-in date comes out as 10.03.2025.
// set_clock hands back the clock it replaces, and TearDown must put that one back, or later suites
// in the same process would keep the fixed time.
class LetterFinishing : public ::testing::Test {
 protected:
  void SetUp() override { old_ = core::set_clock(std::make_shared<core::ManualClock>(NOON)); }
  void TearDown() override { core::set_clock(old_); }
  std::shared_ptr<const core::Clock> old_;
};

config::CompanyProfile firm() {
  config::CompanyProfile p;
  p.company_name = "Kanzlei Sonnberg";
  p.address = "Allee 1\n10115 Berlin";
  p.phone = "030 123456";
  p.email = "info@sonnberg.example";
  return p;
}

// A null profile is a case of its own here: the letter has no sender data at all.
std::string place(const std::string& text, const config::CompanyProfile* p, const std::string& lang = "de") {
  return to_utf8(apply_placeholders(to_u32(text), p, lang));
}

std::string sign(const std::string& text, const config::CompanyProfile* p, const std::string& lang = "de") {
  return to_utf8(ensure_signature(to_u32(text), p, lang));
}

TEST_F(LetterFinishing, WithoutProfileSenderPlaceholdersVanishAndDatesAreFilled) {
  EXPECT_EQ(place("Von [Ihr Name], Tel. [Telefonnummer]\nOrt, [Datum]", nullptr), "Von , Tel. \nOrt, 10.03.2025");
  // An inactive profile (no name, no logo) counts as none.
  config::CompanyProfile empty;
  empty.phone = "0301";
  // The phone number is set and still not used. The space between the two removed placeholders
  // goes as well, so nothing remains.
  EXPECT_EQ(place("[Telefonnummer] [Firm Name]", &empty), "");
}

TEST_F(LetterFinishing, GatedFieldsOnlyBelowTheFirstClosingFormula) {
  const auto p = firm();
  // The same placeholder has two outcomes in one text: above the formula it is removed, which
  // leaves two spaces in the sentence, and below it the number is filled in.
  EXPECT_EQ(place("Bitte rufen Sie [Telefonnummer] an.\n\nMit freundlichen Grüßen\n[Ihr Name]\n[Telefonnummer]", &p),
            "Bitte rufen Sie  an.\n\nMit freundlichen Grüßen\nKanzlei Sonnberg\n030 123456");
  // No closing line: removed everywhere; the company name is always filled.
  EXPECT_EQ(place("[Kanzleiname]: [E-Mail]", &p), "Kanzlei Sonnberg:");
  // An occurrence on the closing line itself begins after the line's start.
  EXPECT_EQ(place("Text\nBest regards [Email Address]", &p), "Text\nBest regards info@sonnberg.example");
}

TEST_F(LetterFinishing, DropsNameLinesDatesAndDeadlines) {
  // Deadline words give the fixed date plus 14 days, 10 + 14 = 24 March, while date words give the
  // day itself. A line that held only a removed placeholder stays as an empty line, but several
  // empty lines in a row shrink to one. The Turkish words are replaced under "tr" and left alone
  // under "de".
  struct Case {
    std::string in, out, lang;
  } cases[] = {
      {"Ende [Frist] und [Termin]", "Ende 24.03.2025 und 24.03.2025", "de"},
      {"Bis [Fristdatum]", "Bis 10.03.2025", "de"},  // "Datum" wins over the deadline word
      {"am [DD.MM.YYYY] oder [TT.MM.JJJJ] oder [XX.XX.20]", "am 10.03.2025 oder 10.03.2025 oder 10.03.2025", "de"},
      {"[ihr name] bleibt", "[ihr name] bleibt", "de"},  // other letter case is not a placeholder
      {"Gruß\n  [NAME]  \nEnde", "Gruß\n\nEnde", "de"},
      {"Gruß\n[name einfuegen]\nEnde", "Gruß\n\nEnde", "de"},
      {"A\n\n[Ihre Position]\n\nB", "A\n\nB", "de"},  // one empty line stays
      {"[Unterschrift] [Unterzeichnende(r)] [Unterzeichnender] [Name hier einfügen]x", "x", "de"},
      {"[Süre] [Tarih] [İmza]", "24.03.2025 10.03.2025", "tr"},
      {"[Süre] [Tarih]", "[Süre] [Tarih]", "de"},
  };
  for (const auto& c : cases) EXPECT_EQ(place(c.in, nullptr, c.lang), c.out) << c.in;
}

TEST_F(LetterFinishing, ClosingLines) {
  struct Case {
    std::string line, lang;
    bool closing;
  } cases[] = {
      {"MIT FREUNDLICHEN GRUESSEN", "de", true},
      {"  Mit freundlichem Gruss, Ihre Kanzlei", "de", true},
      {"Mit freundliche Grüße", "de", true},
      {"Sincerely yours", "de", true},
      {"Yours faithfully", "en", true},
      {"Hochachtungsvoll", "de", true},
      {"Wir grüßen Sie freundlich", "de", false},
      {"Saygılarımla", "de", false},
      {"Saygılarımla", "tr", true},
      {"SAYGILARIMLA", "tr", true},
      {"Saygılarımlaxyz", "tr", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_closing_line(to_u32(c.line), c.lang), c.closing) << c.line;
}

TEST_F(LetterFinishing, SignatureAfterTheLastClosingFormulaOnce) {
  const auto p = firm();
  // The text has two formulas and only the last one gets the block, set off by an empty line. The
  // block holds name, phone and e-mail; the address is left out.
  EXPECT_EQ(sign("Mit freundlichen Grüßen\n\nText\nBeste Grüße\n", &p),
            "Mit freundlichen Grüßen\n\nText\nBeste Grüße\n\nKanzlei Sonnberg\n030 123456\ninfo@sonnberg.example\n");
  // The company name already follows the formula, so a second pass must leave the text as it is.
  EXPECT_EQ(sign("Beste Grüße\nKanzlei Sonnberg", &p), "Beste Grüße\nKanzlei Sonnberg");
  EXPECT_EQ(sign("Kein Gruß hier", &p), "Kein Gruß hier");
  EXPECT_EQ(sign("Beste Grüße", nullptr), "Beste Grüße");
  config::CompanyProfile logo_only;
  // A logo alone makes the profile active, but there is no name to sign with, so nothing is added.
  logo_only.logo_path = "/x.png";
  EXPECT_EQ(sign("Beste Grüße", &logo_only), "Beste Grüße");
}

}  // namespace
}  // namespace kestravane::turn

// Document blocks, the plain-text and Markdown layouts, branding helpers
// and the mail draft.
#include <gtest/gtest.h>

#include "kestravane/core/clock.h"
#include "kestravane/export/blocks.h"
#include "kestravane/export/branding.h"
#include "kestravane/export/desktop_opener.h"
#include "kestravane/export/plain_output.h"

namespace kestravane::exports {
namespace {

// Checks the text side of the exports by comparing returned values: parse() cuts an answer into
// typed blocks, parse_inline() cuts a line into bold and italic runs, and to_plain_text() and
// to_markdown() lay out whole documents. A finished document carries its creation date, so the
// layout tests run in the PlainTest fixture, which swaps the process-wide clock before each test
// and puts the old one back afterwards. The branding and mail tests call their helpers directly.
// The function below reduces blocks to their kind names, so that one assertion compares a whole
// structure.
std::vector<std::string> kinds(const std::vector<Block>& blocks) {
  std::vector<std::string> out;
  for (const auto& b : blocks) out.push_back(b.kind);
  return out;
}

// A marker counts only in its exact form: "#Wort" lacks the space and "####" is too deep, so both
// stay paragraphs with their text untouched. Rows with pipes but no separator line are paragraphs
// too, and "- - -" is a bullet with the text "- -", not a rule. Headings lose trailing blanks,
// while paragraphs keep indentation and even a carriage return.
TEST(Parse, LineKinds) {
  struct Case {
    std::string text;
    std::vector<std::string> kinds;
    std::string first_text;
  } cases[] = {
      {"|a|b|\n|c|d|", {"paragraph", "paragraph"}, "|a|b|"},
      {"#### vier", {"paragraph"}, "#### vier"},
      {"#Wort", {"paragraph"}, "#Wort"},
      {"## Zwei  ", {"heading"}, "Zwei"},
      {"***", {"hr"}, ""},
      {"___", {"hr"}, ""},
      {"- - -", {"bullet"}, "- -"},
      {"* Punkt", {"bullet"}, "Punkt"},
      {"1. Nummer", {"paragraph"}, "1. Nummer"},
      {"eins\nzwei", {"paragraph", "paragraph"}, "eins"},
      {"  eingerückt\r", {"paragraph"}, "  eingerückt\r"},
      {"", {"paragraph"}, ""},
  };
  // front() relies on parse() returning at least one block for each row; the empty string gives
  // one empty paragraph.
  for (const auto& c : cases) {
    const auto blocks = parse(c.text);
    EXPECT_EQ(kinds(blocks), c.kinds) << c.text;
    EXPECT_EQ(blocks.front().text, c.first_text) << c.text;
  }
}

// The separator line is consumed and does not show up as a row, so four piped lines give three
// rows. The short row keeps its single cell instead of being padded, which means code that walks
// the columns must check each row's own size.
TEST(Parse, TableWithSeparator) {
  const auto blocks = parse("vor\n| Name | Betrag |\n|---|:-:|\n| A | 1 |\n| B |\nnach");
  // Fatal on purpose of order: blocks[1] is read next and must exist.
  ASSERT_EQ(kinds(blocks), (std::vector<std::string>{"paragraph", "table", "paragraph"}));
  const auto& rows = blocks[1].rows;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Name", "Betrag"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"A", "1"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"B"}));
  EXPECT_EQ(parse("## Kopf\n").front().level, 2);
}

// Three stars set both flags of one run, whereas a star between blanks and underscores inside a
// word stay literal. An empty line gives no runs at all, unlike parse(""), which still gives one
// block.
TEST(ParseInline, Runs) {
  using R = InlineRun;
  struct Case {
    std::string line;
    std::vector<InlineRun> runs;
  } cases[] = {
      {"**fett** mitte *schräg*", {R{"fett", true, false}, R{" mitte ", false, false}, R{"schräg", false, true}}},
      {"***beides***", {R{"beides", true, true}}},
      {"ein * allein", {R{"ein * allein", false, false}}},
      {"snake_case_name", {R{"snake_case_name", false, false}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_inline(c.line), c.runs) << c.line;
  EXPECT_EQ(strip_inline("a **b** *c*"), "a b c");
}

// The expected date comes from local_datetime() for the same instant as the clock, so the
// comparisons hold in whatever time zone the machine uses.
class PlainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto clock = std::make_shared<core::ManualClock>(1'700'000'000.0);
    previous_ = core::set_clock(clock);
    date_ = local_datetime(1'700'000'000.0);
  }
  // Without this, later tests in the same process would go on reading the fixed time.
  void TearDown() override { core::set_clock(previous_); }
  std::shared_ptr<const core::Clock> previous_;
  std::string date_;
};

// The heading's underline follows the source text with its stars: "**Betreff**" has 11 characters,
// hence 11 dashes under a 7-letter word. Columns are as wide as their longest cell plus two
// blanks, so "A" is padded to 4 + 2 = 6 characters before "Spalte". The short row ends without
// trailing blanks.
TEST_F(PlainTest, PlainTextLayout) {
  const std::string text = "## **Betreff**\n- Punkt *eins*\n---\n| A | Spalte |\n|---|---|\n| lang |\n\nEnde";
  const std::string expected = "Erstellt: " + date_ + "\n" + std::string(62, '-') +
                               "\n\n"
                               "Betreff\n-----------\n"
                               "  • Punkt eins\n" +
                               std::string(62, '-') +
                               "\n"
                               "A     Spalte\n----  ------\nlang\n\nEnde\n";
  EXPECT_EQ(to_plain_text(text), expected);
}

TEST_F(PlainTest, MetaLineLanguagesAndTitle) {
  DocOptions fr{"Titre", "Dossier 7", nullptr, "fr"};
  const std::string plain = to_plain_text("x", fr);
  // rfind() from position 0 can only match at the very start, so this is a prefix test. The French
  // document carries the German labels here, while English has its own.
  EXPECT_EQ(plain.rfind("Titre\n=====\n\nFall: Dossier 7 | Erstellt: ", 0), 0u) << plain;
  DocOptions en{"", "C", nullptr, "en"};
  EXPECT_EQ(meta_line("C", "en"), "Case: C | Created: " + date_);
  EXPECT_EQ(to_markdown("  Text  ", en), "*Case: C | Created: " + date_ + "*\n\n---\n\nText\n");
}

// The answer opens with its own copy of the letterhead, in capitals and with a comma, and must
// still be recognised so that the letterhead is printed once, from the profile. Blank address
// lines and custom fields without a value are left out.
TEST_F(PlainTest, LetterheadAndFooter) {
  CompanyProfile p;
  p.company_name = "Kanzlei Berg";
  p.address = "Hauptstr. 1\n\n10115 Berlin";
  p.footer_text = "Sitz Berlin";
  p.custom_fields = core::Json{{"Tel", "030 1"}, {"Leer", ""}};
  DocOptions o{"", "", &p, "de"};
  const std::string answer = "\nKANZLEI BERG,\nHauptstr. 1\n10115 Berlin\n\nSehr geehrte Damen und Herren";
  const std::string plain = to_plain_text(answer, o);
  EXPECT_EQ(plain.rfind("Kanzlei Berg\nHauptstr. 1\n10115 Berlin\nTel: 030 1\n" + std::string(62, '-') + "\n\n", 0), 0u)
      << plain;
  EXPECT_NE(plain.find("\nSehr geehrte Damen und Herren\n\n" + std::string(62, '-') + "\nSitz Berlin\n"), std::string::npos);
  // The capitals occur only in the answer's copy, so their absence shows that this copy was
  // dropped and not the profile's line.
  EXPECT_EQ(plain.find("KANZLEI"), std::string::npos);
  const std::string md = to_markdown(answer, o);
  EXPECT_EQ(md.rfind("**Kanzlei Berg**\nHauptstr. 1\n", 0), 0u);
  EXPECT_NE(md.find("\n---\n\n*Sitz Berlin*\n"), std::string::npos);
}

// In the short form each digit is doubled: "abc" becomes aa, bb, cc, which is 170, 187, 204. Input
// of a wrong length or none falls back to 26, 58, 92 instead of failing; blanks and repeated hash
// signs around a good value are tolerated.
TEST(Branding, HexToRgb) {
  EXPECT_EQ(hex_to_rgb("#abc"), (Rgb{170, 187, 204}));
  EXPECT_EQ(hex_to_rgb("1a3a5c"), (Rgb{26, 58, 92}));
  EXPECT_EQ(hex_to_rgb("#12"), (Rgb{26, 58, 92}));
  EXPECT_EQ(hex_to_rgb(""), (Rgb{26, 58, 92}));
  EXPECT_EQ(hex_to_rgb(" ##FF0000 "), (Rgb{255, 0, 0}));
}

// A logo alone makes a profile active yet gives no text lines, so callers can't take is_active()
// as proof of a letterhead text. An unknown tone name still gets colours.
TEST(Branding, ProfilesAndTexts) {
  CompanyProfile logo_only;
  logo_only.logo_path = "/x/logo.png";
  EXPECT_TRUE(logo_only.is_active());
  EXPECT_TRUE(letterhead_lines(&logo_only).empty());
  EXPECT_EQ(render_footer_text(nullptr, "tr", true), "Kestravane ile oluşturuldu");
  EXPECT_EQ(render_footer_text(nullptr, "de", false), "");
  EXPECT_EQ(report_accent(nullptr), "#1a3a5c");
  EXPECT_EQ(report_running_title("en"), "KESTRAVANE · PRIVACY REPORT");
  EXPECT_EQ(tone_colors("lila").foreground, "#1F2937");
  EXPECT_EQ(tone_colors("red").background, "#FDECEC");
  EXPECT_TRUE(product_logo_path().has_value());

  CompanyProfile p;
  p.company_name = "Firma";
  // The company name is stripped only where it opens the text; on the second line it belongs to
  // the answer and stays.
  EXPECT_EQ(strip_repeated_letterhead("Hallo\nFirma\n", &p), "Hallo\nFirma\n");
}

// A plus sign in the address is escaped but the at sign is not, and blanks become %20 rather than
// a plus sign.
TEST(Mailto, EncodingAndTruncation) {
  EXPECT_EQ(mailto_url("Betreff ä", "a b\nc", "a+b@x.de"),
            "mailto:a%2Bb@x.de?subject=Betreff%20%C3%A4&body=a%20b%0Ac");
  // 1800 characters pass whole; the 1801st brings the cut and the notice. Looking for "xy" shows
  // that the last character is really gone.
  const std::string exact(1800, 'x');
  EXPECT_EQ(mailto_url("s", exact), "mailto:?subject=s&body=" + exact);
  const std::string url = mailto_url("s", exact + "y", "", "en");
  EXPECT_EQ(url.find("xy"), std::string::npos);
  EXPECT_NE(url.find(percent_encode("\n\n[… truncated — the full text is on the clipboard / in the export.]")),
            std::string::npos);
}

}  // namespace
}  // namespace kestravane::exports

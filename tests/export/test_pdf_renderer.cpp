// Golden checks of the PDF renderer, read back with the poppler tools:
// which fonts are embedded for which scripts, the text as pdftotext reads
// it, letterhead geometry, footer and page numbers, and refusals.
#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>
#include <regex>
#include <thread>

#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/export/render/fonts.h"
#include "kestravane/export/closing_line.h"
#include "kestravane/export/render/pdf_renderer.h"
#include "tests/export/export_test_util.h"

namespace kestravane::exports {
namespace {

namespace fs = std::filesystem;
using testing::pdf_fonts;
using testing::pdf_pages;
using testing::pdf_text;
using testing::run_command;
using testing::shell_quote;
using testing::TempDir;

// An inch has 72 points and 25.4 mm. pdftotext reports positions in points, while the layout is
// checked in millimetres.
constexpr double PT_PER_MM = 72.0 / 25.4;

// An embedded subset is listed with a tag and a plus sign before its name. The white space
// demanded after the name keeps "NotoSans" from matching "NotoSans-Bold" or "NotoSansArabic"; only
// "-Regular" may stand between.
bool has_font(const std::string& fonts, const std::string& name) {
  return std::regex_search(fonts, std::regex("\\+" + name + "(-Regular)?\\s"));
}

// Position (points) of the first word equal to `word`, from pdftotext -bbox.
std::optional<std::pair<double, double>> word_position(const fs::path& pdf, const std::string& word, int page = 1) {
  // Error output is dropped, so a PDF that cannot be read shows up as an absent word and not as an
  // exception.
  const std::string html = run_command("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                       " " + shell_quote(pdf.string()) + " - 2>/dev/null");
  // The raw string needs its own delimiter, because the pattern contains a closing parenthesis
  // followed by a quote, which would end a plain raw string.
  std::regex re(R"rx(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)rx");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator(); ++it)
    if ((*it)[3] == word) return std::make_pair(std::stod((*it)[1]), std::stod((*it)[2]));
  return std::nullopt;
}

// A picture in one colour is enough, as the tests use only its proportions.
void write_png(const fs::path& path, int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.1, 0.23, 0.36);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

class PdfTest : public ::testing::Test {
 protected:
  // The default name is the same each time, so a second rendering in one test needs its own name
  // if the first file is still to be read.
  fs::path render(const std::string& text, PdfOptions o = {}, const std::string& name = "out.pdf") {
    return export_pdf(text, dir_ / name, o);
  }
  TempDir dir_;
};

TEST_F(PdfTest, FontsFollowTheScriptOfTheText) {
  // The label serves as file name and as text for a failed check. The absent list matters as much
  // as the present one: it shows that bold or italic marks do not pull in a face the script goes
  // without, as with bold Cyrillic or italic Polish.
  struct Case {
    std::string label, text;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"german", "Grüße aus **Köln**, *Straße* — ß…", {"LiberationSans", "LiberationSans-Bold", "LiberationSans-Italic"},
       {"NotoSans"}},
      {"polish", "Zażółć **gęślą** *jaźń* Łódź", {"NotoSans", "NotoSans-Bold"}, {"LiberationSans-Italic", "NotoSans-Italic"}},
      {"russian", "Привет **мир** *курсив*", {"NotoSans"}, {"NotoSans-Bold", "LiberationSans-Bold"}},
      {"arabic", "مرحبا بالعالم **نص** عربي", {"NotoSansArabic"}, {}},
      // The Cyrillic font leads; the Arabic word falls back to the Arabic font.
      {"cyrillic ties arabic", "Дом بيت", {"NotoSans", "NotoSansArabic"}, {"LiberationSans"}},
      {"thai", "สวัสดีครับ", {"NotoSansThai"}, {}},
      {"cjk", "你好世界", {"NotoSansCJKsc"}, {}},
      {"euro only", "Preis 10 €", {"NotoSans"}, {"LiberationSans"}},
  };
  for (const auto& c : cases) {
    const auto pdf = render(c.text, {}, c.label + ".pdf");
    const std::string fonts = pdf_fonts(pdf);
    for (const auto& f : c.present) EXPECT_TRUE(has_font(fonts, f)) << c.label << " lacks " << f << "\n" << fonts;
    for (const auto& f : c.absent) EXPECT_FALSE(has_font(fonts, f)) << c.label << " has " << f << "\n" << fonts;
    // The font listing has yes/no columns, so a single "no" in a row is enough to fail the check.
    EXPECT_EQ(fonts.find(" no "), std::string::npos) << c.label << ": every font is embedded\n" << fonts;
  }
}

TEST(ScriptDetection, Table) {
  // The middle field is passed to detect_script as its second argument and decides only the pair
  // "Łódź" here. Mixed texts go by the number of letters: "Дом بيت" has three of each and the tie
  // goes to Cyrillic, while a fourth Arabic letter turns the result. Hebrew is reported as
  // unsupported even behind Latin letters.
  struct Case {
    std::string text;
    bool wish;
    Script script;
  } cases[] = {
      {"Grüße", false, Script::none},
      {"Grüße", true, Script::none},
      {"Łódź", false, Script::none},  // Latin beyond Latin-1 comes from the Latin extras
      {"Łódź", true, Script::latin_ext},
      {"Дом بيت", false, Script::cyrillic_greek},
      {"Дом بيتي", false, Script::arabic},
      {"สวัสดี", false, Script::thai},
      {"カタカナ 漢字", false, Script::cjk},
      {"abc שלום", false, Script::unsupported},
      {"Ａ", false, Script::unsupported},  // full-width Latin
      {"€ 😀", false, Script::none},
  };
  for (const auto& c : cases) EXPECT_EQ(detect_script(c.text, c.wish), c.script) << c.text;
  // One character outside the extras, such as the emoji, makes the answer false for the whole
  // text. Plain ASCII gives false too, because it has nothing that needs the extras.
  EXPECT_TRUE(latin_extras_covered("Łódź €"));
  EXPECT_FALSE(latin_extras_covered("€ 😀"));
  EXPECT_FALSE(latin_extras_covered("plain"));
  // detect_script gave none for the same arguments. choose_script goes one step further and picks
  // the Latin extras for this word.
  EXPECT_EQ(choose_script("Łódź", false), Script::latin_ext);
}

TEST_F(PdfTest, GermanTextReadsBackWithTypographicReplacements) {
  // The bold marks disappear, and the typographic signs come back as plain ones: curly quotes as
  // straight ones, the long dash as "--", the ellipsis as three dots and the middle dot as a
  // hyphen.
  const std::string text = pdf_text(render("Sehr geehrte Frau **Müller**,\n\n„Zitat“ — Ende… · Punkt"));
  EXPECT_NE(text.find("Sehr geehrte Frau Müller,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Zitat\" -- Ende... - Punkt"), std::string::npos) << text;
  EXPECT_NE(text.find("Erstellt: "), std::string::npos);
}

TEST_F(PdfTest, TurkishLabelsPrintWholeAndTurkishLettersUseTheLatinFont) {
  // The body is plain ASCII and asks for no special font, but the Turkish label contains "ş". It
  // has to print whole although the font was chosen for the body.
  const auto plain = render("Merhaba dunya", {"", "Dosya 1", nullptr, "tr"}, "tr1.pdf");
  const std::string text = pdf_text(plain);
  EXPECT_NE(text.find("Oluşturuldu: "), std::string::npos) << text;
  EXPECT_NE(text.find("Dosya: Dosya 1"), std::string::npos) << text;

  // Here the body itself has Turkish letters, so the bold name must come from the bold Latin
  // extras face.
  const auto turkish = render("Sayın **Şahin**, İstanbul'dan ğüşıöç", {"", "", nullptr, "tr"}, "tr2.pdf");
  EXPECT_TRUE(has_font(pdf_fonts(turkish), "NotoSans-Bold"));
  EXPECT_NE(pdf_text(turkish).find("Sayın Şahin, İstanbul'dan ğüşıöç"), std::string::npos) << pdf_text(turkish);
}

TEST_F(PdfTest, ArabicIsShapedAndLatinLabelsFallBackPerRun) {
  // The label "Erstellt:" has no place in the Arabic font and is set in another one, run by run
  // within the same line or page.
  const auto pdf = render("السيد أحمد المحترم\n\nشكرا لكم", {"", "ملف 7", nullptr, "de"});
  const std::string text = pdf_text(pdf);
  EXPECT_NE(text.find("Erstellt:"), std::string::npos) << text;
  // A question mark replaces a character that no font has, so none may appear in this text.
  EXPECT_EQ(text.find('?'), std::string::npos) << text;
  // Arabic letters are drawn in joined shapes. Finding the plain word again shows that the shapes
  // are mapped back to the letters, so the PDF stays searchable.
  EXPECT_NE(text.find("أحمد"), std::string::npos) << text;
  const std::string fonts = pdf_fonts(pdf);
  EXPECT_TRUE(has_font(fonts, "NotoSansArabic"));
  EXPECT_TRUE(has_font(fonts, "NotoSans") || has_font(fonts, "LiberationSans")) << fonts;
}

TEST_F(PdfTest, HebrewRefusesThePdfWithTheDocxHint) {
  const fs::path target = dir_ / "hebrew.pdf";
  try {
    // Four Hebrew letters after 2000 Latin ones: the decision must neither follow the majority nor
    // look at the beginning of the text alone.
    export_pdf(std::string(2000, 'a') + " שלום", target);
    ADD_FAILURE();
  } catch (const UnsupportedScriptError& e) {
    EXPECT_EQ(std::string(e.what()), "Für diese Schrift ist kein PDF-Font eingebettet — bitte als DOCX exportieren.");
  }
  EXPECT_FALSE(fs::exists(target));
  // The folder is empty, so not even a temporary file was left by the refusal.
  EXPECT_TRUE(fs::is_empty(dir_.path()));
}

TEST_F(PdfTest, CharactersNoFontHasBecomeQuestionMarks) {
  // The same text without the emoji is set in NotoSans, as the "euro only" row above shows. The
  // emoji makes the extras incomplete, so the base font stays, prints the euro sign and puts "?"
  // for the emoji.
  const auto pdf = render("Preis 10 € 😀");
  EXPECT_FALSE(has_font(pdf_fonts(pdf), "NotoSans"));
  EXPECT_NE(pdf_text(pdf).find("Preis 10 € ?"), std::string::npos) << pdf_text(pdf);
}

TEST_F(PdfTest, LetterheadWithAWideLogo) {
  // The picture is ten times as wide as it is high. At the wished height of 14 mm it would be 140
  // mm wide, so the width limit takes over and both sides shrink in proportion.
  write_png(dir_ / "logo.png", 4000, 400);
  CompanyProfile p;
  p.company_name = "Kanzlei Berg";
  p.address = "Hauptstr. 1\n10115 Berlin";
  p.logo_path = (dir_ / "logo.png").string();
  p.logo_height_mm = 14;
  p.footer_text = "Kanzlei Berg · Sitz Berlin";
  // The test for closing lines is installed for the whole process, not per call. It is removed
  // after the rendering so that other tests do not inherit it.
  install_closing_line_test([](std::string_view line, std::string_view) {
    return core::startswith(core::to_u32_lenient(line), U"Mit freundlichen");
  });
  // The answer begins with the sender's name and street, as a drafted letter may. These lines
  // already stand in the letterhead, and the counts below show that they are not printed twice.
  const auto pdf = render("Kanzlei Berg\nHauptstr. 1\n\nSehr geehrte Frau Müller,\n\nMit freundlichen Grüßen\nAnna Berg",
                          {"Kündigung", "Akte 12", &p, "de"});
  install_closing_line_test(nullptr);
  // The logo is 90 x 9 mm: the company name starts 5 mm to its right.
  auto name = word_position(pdf, "Kanzlei");
  ASSERT_TRUE(name);
  // 20 + 90 + 5 + 1 gives 116 mm from the left edge. Without the width limit the 140 mm logo would
  // push the name about 50 mm further right.
  EXPECT_NEAR(name->first / PT_PER_MM, 20 + 90 + 5 + 1, 0.8);
  // The case label is looked up to find the block on the right, which has to start beyond 145 mm.
  auto date = word_position(pdf, "Akte");
  ASSERT_TRUE(date);
  EXPECT_GT(date->first / PT_PER_MM, 145);
  // The letterhead is not repeated from the answer; the footer is set once.
  const std::string text = pdf_text(pdf);
  std::size_t names = 0;
  for (auto pos = text.find("Kanzlei Berg"); pos != std::string::npos; pos = text.find("Kanzlei Berg", pos + 1)) ++names;
  EXPECT_EQ(names, 2u) << text;  // letterhead and footer, not the answer's own copy
  EXPECT_NE(text.find("Kanzlei Berg - Sitz Berlin"), std::string::npos) << text;
  // First and last position agree, so the street does not occur twice.
  EXPECT_EQ(text.find("Hauptstr. 1"), text.rfind("Hauptstr. 1")) << text;
  // Room for the signature after the closing formula.
  auto closing = word_position(pdf, "Grüßen");
  auto signer = word_position(pdf, "Anna");
  ASSERT_TRUE(closing && signer);
  // Both values are the upper edges of the words, so the 20 mm include the height of the closing
  // line itself.
  EXPECT_NEAR((signer->second - closing->second) / PT_PER_MM, 20, 0.5);
}

TEST_F(PdfTest, SvgAndJpegLogosAndABrokenOne) {
  std::ofstream(dir_ / "logo.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"><rect width="200" height="100" fill="#c00"/></svg>)";
  std::ofstream(dir_ / "broken.png") << "not a picture";
  // An unreadable logo must not cost the user the letter: the export goes through and the company
  // name is printed in both cases.
  for (const char* logo : {"logo.svg", "broken.png"}) {
    CompanyProfile p;
    p.company_name = "Firma";
    p.logo_path = (dir_ / logo).string();
    const auto pdf = render("Text", {"", "", &p, "de"}, std::string(logo) + ".pdf");
    EXPECT_NE(pdf_text(pdf).find("Firma"), std::string::npos) << logo;
  }
}

TEST_F(PdfTest, LongTextsBreakPagesAndTheFooterComesOnceAtTheEnd) {
  std::string text;
  for (int i = 0; i < 120; ++i) text += "Absatz " + std::to_string(i) + " mit etwas Text.\n";
  CompanyProfile p;
  p.footer_text = "Fusszeile A\nFusszeile B\nFusszeile C";
  p.company_name = "F";
  const auto pdf = render(text, {"", "", &p, "de"});
  const int pages = pdf_pages(pdf);
  // Fewer than three pages would leave the loop below with too little to check, so the test stops
  // here.
  ASSERT_GE(pages, 3);
  for (int page = 1; page < pages; ++page)
    EXPECT_EQ(pdf_text(pdf, "-f " + std::to_string(page) + " -l " + std::to_string(page)).find("Fusszeile"),
              std::string::npos);
  // The third footer line is looked for, because a footer cut off at the page edge would lose its
  // last line first.
  const std::string last = pdf_text(pdf, "-f " + std::to_string(pages) + " -l " + std::to_string(pages));
  EXPECT_NE(last.find("Fusszeile C"), std::string::npos);
}

TEST_F(PdfTest, TablesWrapCellsAndKeepRowsWhole) {
  std::string text = "| Nr | Beschreibung |\n|---|---|\n";
  // Every seventh row, from 0 to 56, holds 300 letters without a blank. Such a cell cannot be
  // broken between words, so the wrapping has to split the word itself.
  for (int i = 0; i < 60; ++i)
    text += "| " + std::to_string(i) + " | " + (i % 7 == 0 ? std::string(300, 'w') : "kurz") + " |\n";
  const auto pdf = render(text);
  EXPECT_GE(pdf_pages(pdf), 2);
  // The rendering must carry text over to the second page and not merely open one.
  const std::string page2 = pdf_text(pdf, "-f 2 -l 2");
  EXPECT_FALSE(page2.empty());
}

TEST_F(PdfTest, ReportRepeatsRunningTitleAndPageNumbers) {
  std::vector<Block> blocks;
  Block kpi = make_block("kpi");
  // Each item holds a value, its label and a colour name; the status block further down leaves the
  // first and last empty.
  kpi.items = {{"12", "Ersetzungen", "green"}, {"0", "Lecks", "red"}};
  blocks.push_back(kpi);
  Block status = make_block("status", "Alles in Ordnung");
  status.tone = "green";
  status.items = {{"", "Keine offenen Punkte.", ""}};
  blocks.push_back(status);
  // Enough lines to force a second page, without which the repeated title would prove nothing.
  for (int i = 0; i < 80; ++i) blocks.push_back(make_block("paragraph", "Zeile " + std::to_string(i)));
  blocks.push_back(make_block("note", "Hinweis klein"));
  ReportMeta meta;
  meta.title = "Datenschutzbericht";
  meta.subtitle = "Fall Akte 1";
  meta.case_id = "Akte 1";
  meta.report_id = "R-1";
  meta.status_label = "Grün";
  // A fixed time keeps the report independent of the day the test runs.
  meta.generated_at = 1'700'000'000;
  const auto pdf = export_report_pdf(blocks, dir_ / "report.pdf", meta);
  const int pages = pdf_pages(pdf);
  ASSERT_GE(pages, 2);
  for (int page = 1; page <= pages; ++page) {
    const std::string text = pdf_text(pdf, "-f " + std::to_string(page) + " -l " + std::to_string(page));
    EXPECT_NE(text.find("KESTRAVANE - DATENSCHUTZBERICHT"), std::string::npos) << text;
    // The total stands on the first page already, so the number of pages has to be known before
    // the page footers are finished.
    EXPECT_NE(text.find("R-1 - Seite " + std::to_string(page) + "/" + std::to_string(pages)), std::string::npos) << text;
    EXPECT_NE(text.find("Erstellt mit Kestravane"), std::string::npos);
  }
  // The language changes the words the renderer adds, such as "Sayfa". The blocks are the same as
  // before.
  meta.lang = "tr";
  const auto tr = export_report_pdf(blocks, dir_ / "report-tr.pdf", meta);
  EXPECT_NE(pdf_text(tr, "-f 1 -l 1").find("Sayfa 1/"), std::string::npos);
}

}  // namespace
}  // namespace kestravane::exports

namespace kestravane::exports {
namespace {

TEST(PdfRendererThreads, ConcurrentRenderingsDoNotInterfere) {
  testing::TempDir dir;
  // Four scripts need different fonts, so threads that shared font state would be likely to
  // disturb each other. With eight threads each text is rendered by two of them at the same time.
  const std::vector<std::string> texts = {"Grüße **fett**", "Łódź *kursiv*", "مرحبا بالعالم", "Привет мир"};
  std::vector<std::thread> threads;
  // The list has its full size before the first thread starts, and each thread writes only its own
  // slot, so no lock is needed.
  std::vector<std::string> errors(8);
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      // An exception that left the thread function would end the whole process, so its text is
      // kept and compared after the join. The index i is captured by value because the loop goes
      // on changing it.
      try {
        for (int round = 0; round < 3; ++round)
          export_pdf(texts[static_cast<std::size_t>(i) % texts.size()], dir / ("t" + std::to_string(i) + ".pdf"));
      } catch (const std::exception& e) {
        errors[static_cast<std::size_t>(i)] = e.what();
      }
    });
  // The slots and files are read only after all threads have ended.
  for (auto& t : threads) t.join();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(errors[static_cast<std::size_t>(i)], "");
    // The first 4 bytes end on a whole character in each text: "Grü" is 1 + 1 + 2 bytes, and the
    // other three begin with two letters of 2 bytes each. A text whose fourth byte falls inside a
    // letter would need another length.
    EXPECT_NE(testing::pdf_text(dir / ("t" + std::to_string(i) + ".pdf")).find(
                  texts[static_cast<std::size_t>(i) % texts.size()].substr(0, 4)),
              std::string::npos);
  }
}

}  // namespace
}  // namespace kestravane::exports

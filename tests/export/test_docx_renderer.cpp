// Golden checks of the DOCX renderer by unzipping its parts: letterhead,
// styles, tables, KPI and status blocks, footers with the page field, and
// scripts the PDF cannot take.
#include <gtest/gtest.h>

#include <cairo.h>

#include "kestravane/core/files.h"
#include "kestravane/export/closing_line.h"
#include "kestravane/export/render/docx_renderer.h"
#include "tests/export/export_test_util.h"

namespace kestravane::exports {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::unzip_part;

// Writes DOCX files into a temporary folder, unzips single parts and searches their raw XML for
// fragments. export_docx() starts from answer text and DocOptions, export_report_docx() from
// ready-made blocks and ReportMeta. The fragments are literal, so the order of attributes and
// neighbouring elements is asserted along with the values, and a change in how the XML is written
// breaks them even if the document looks the same. A part that can't be unzipped reads as an empty
// string, in which a check for absence passes, so such checks need a check for presence on the
// same part.
bool contains(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

// One letter that exercises the whole path from answer text to document: letterhead, title, meta
// line, inline runs, table, closing line and footer.
TEST(Docx, LetterWithLetterheadLogoAndFooter) {
  TempDir dir;
  // 4000 by 200 pixels is 20:1, wide enough for the width limit to decide the size. DrawingML
  // measures in EMU, 36,000 to the millimetre, so the 160 x 8 mm expected below are 5,760,000 by
  // 288,000.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4000, 200);
  cairo_surface_write_to_png(s, (dir / "logo.png").c_str());
  cairo_surface_destroy(s);
  CompanyProfile p;
  p.company_name = "Kanzlei Berg";
  p.address = "Hauptstr. 1\n10115 Berlin";
  p.logo_path = (dir / "logo.png").string();
  p.accent_color = "#aa3300";
  p.footer_text = "Sitz Berlin";
  p.custom_fields = core::Json{{"USt-IdNr.", "DE123"}};
  // Replaces the recognition of closing lines with a plain prefix test, so the result depends on
  // this rule alone.
  install_closing_line_test([](std::string_view line, std::string_view) { return line.rfind("Mit freundlichen", 0) == 0; });
  // The source repeats the company name on its first line and has a row of three cells under a
  // header of two, to show that both surpluses are removed.
  const auto out = export_docx(
      "Kanzlei Berg\n\n## Betreff\nSehr geehrte Frau **Müller**,\n- Punkt *eins*\n---\n| A | B |\n|---|---|\n| 1 | 2 | 3 |\n"
      "Mit freundlichen Grüßen",
      dir / "brief.docx", {"Kündigung", "Akte 12", &p, "en"});
  // Taken out before the first fatal assertion, which would otherwise leave the test early with
  // the replacement still installed for later tests.
  install_closing_line_test(nullptr);
  const std::string doc = unzip_part(out, "word/document.xml");
  ASSERT_FALSE(doc.empty());
  // Letterhead: logo picture, name in the accent colour, further lines grey, accent border under the last.
  EXPECT_TRUE(contains(doc, "r:embed=\"rIdImg1\""));
  // Font sizes in w:sz are half points, so 26 is 13 pt. The colour is written in capitals and
  // without the hash sign.
  EXPECT_TRUE(contains(doc, "<w:color w:val=\"AA3300\"/><w:sz w:val=\"26\"/>"));
  // The custom field is the last letterhead line and therefore the one with the border. Border
  // widths are eighths of a point: 12 is 1.5 pt.
  EXPECT_TRUE(contains(doc, "<w:bottom w:val=\"single\" w:sz=\"12\" w:space=\"4\" w:color=\"AA3300\"/></w:pBdr></w:pPr><w:r><w:rPr><w:color w:val=\"666666\"/><w:sz w:val=\"16\"/><w:szCs w:val=\"16\"/></w:rPr><w:t xml:space=\"preserve\">USt-IdNr.: DE123</w:t>"));
  // 14 mm high, the 20:1 logo would be 280 mm wide: it is cut to the usable 160 x 8 mm.
  EXPECT_TRUE(contains(doc, "cx=\"5760000\" cy=\"288000\""));
  // The answer's own letterhead line is gone; title, meta line, blocks.
  EXPECT_EQ(doc.find("Kanzlei Berg"), doc.rfind("Kanzlei Berg"));
  EXPECT_TRUE(contains(doc, "<w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:rPr><w:sz w:val=\"32\"/>"));
  EXPECT_TRUE(contains(doc, "Case: Akte 12 | Created: "));
  EXPECT_TRUE(contains(doc, "<w:pStyle w:val=\"Heading2\"/>"));
  // Bold text becomes a run of its own, so the sentence around it can't be found as one string.
  EXPECT_TRUE(contains(doc, "<w:b/><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/></w:rPr><w:t xml:space=\"preserve\">Müller</w:t>"));
  EXPECT_TRUE(contains(doc, "<w:pStyle w:val=\"ListBullet\"/>"));
  // 6 eighths make 0.75 pt; width and colour tell this border from the one under the letterhead.
  EXPECT_TRUE(contains(doc, "<w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" w:color=\"CCCCCC\"/>"));
  EXPECT_TRUE(contains(doc, "<w:tblStyle w:val=\"LightGridAccent1\"/>"));
  EXPECT_FALSE(contains(doc, ">3</w:t>"));  // cells beyond the header's columns are dropped
  // Spacing is in twentieths of a point, so 960 leaves 48 pt below the closing line. This depends
  // on the line being recognised by the rule installed above.
  EXPECT_TRUE(contains(doc, "<w:spacing w:after=\"960\"/></w:pPr><w:r><w:rPr><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/></w:rPr><w:t xml:space=\"preserve\">Mit freundlichen"));
  // A4 in twentieths of a point, rounded down: 210 mm is 11905.5 and 297 mm is 16837.8.
  EXPECT_TRUE(contains(doc, "<w:pgSz w:w=\"11905\" w:h=\"16837\"/>"));
  EXPECT_TRUE(contains(unzip_part(out, "word/footer1.xml"), ">Sitz Berlin</w:t>"));
  EXPECT_TRUE(contains(unzip_part(out, "word/styles.xml"), "<w:name w:val=\"Light Grid Accent 1\"/>"));
  EXPECT_FALSE(unzip_part(out, "word/media/image1.png").empty());
}

// Hebrew is accepted here, although the certificate PDF refuses it: the text is stored as it is
// and the reader's program supplies the fonts.
TEST(Docx, AnyScriptIsWrittenUnchanged) {
  TempDir dir;
  const std::string text = "שלום עולם\n\nمرحبا\n\nİstanbul ğüşıöç — „Zitat“";
  const auto out = export_docx(text, dir / "x.docx");
  const std::string doc = unzip_part(out, "word/document.xml");
  EXPECT_TRUE(contains(doc, "שלום עולם"));
  EXPECT_TRUE(contains(doc, "مرحبا"));
  EXPECT_TRUE(contains(doc, "İstanbul ğüşıöç — „Zitat“"));
  // Shows that the footer part was really read, without which the next check would prove nothing.
  EXPECT_TRUE(contains(unzip_part(out, "word/footer1.xml"), "<w:ftr"));
  EXPECT_FALSE(contains(unzip_part(out, "word/footer1.xml"), "Kestravane"));  // no product note in documents
}

TEST(Docx, ControlCharactersDoNotBreakTheXml) {
  TempDir dir;
  // XML 1.0 forbids both characters. They are dropped without a substitute, so the letters end up
  // side by side in one text element. The literals are split because a hex escape takes in all hex
  // digits that follow: "\x01b" would be one character.
  const auto out = export_docx(std::string("a\x01") + "b\x0b" + "c", dir / "x.docx");
  EXPECT_TRUE(contains(unzip_part(out, "word/document.xml"), ">abc</w:t>"));
}

// Builds the blocks by hand, so this covers the renderer without the parser.
TEST(Docx, ReportWithKpiStatusAndPageField) {
  TempDir dir;
  std::vector<Block> blocks;
  blocks.push_back(make_block("kpi"));  // no items: still one column
  Block status = make_block("status", "Prüfen");
  status.tone = "yellow";
  status.items = {{"", "Zwei offene Punkte.", ""}};
  blocks.push_back(status);
  blocks.push_back(make_block("note", "klein"));
  ReportMeta meta;
  meta.title = "Datenschutzbericht";
  meta.subtitle = "Akte 1";
  meta.case_id = "Akte 1";
  meta.report_id = "R-9";
  meta.status_key = "lila";  // unknown tone: neutral colours
  meta.status_label = "Offen";
  meta.generated_at = 1'700'000'000;
  const auto out = export_report_docx(blocks, dir / "r.docx", meta);
  const std::string doc = unzip_part(out, "word/document.xml");
  EXPECT_TRUE(contains(doc, "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FFF8E5\"/>"));
  EXPECT_TRUE(contains(doc, "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"F7F8FA\"/>"));
  // The tone sets two colours: the fill checked above and this one for the label.
  EXPECT_TRUE(contains(doc, "<w:color w:val=\"9A6700\"/><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/></w:rPr><w:t xml:space=\"preserve\">Prüfen</w:t>"));
  // 17 half points are 8.5 pt, smaller than the 11 pt of the label.
  EXPECT_TRUE(contains(doc, "<w:i/><w:color w:val=\"666666\"/><w:sz w:val=\"17\"/>"));
  EXPECT_TRUE(contains(doc, "Report-ID"));
  const std::string footer = unzip_part(out, "word/footer1.xml");
  EXPECT_TRUE(contains(footer, "Erstellt mit Kestravane  ·  R-9  ·  "));
  // The page number is a field that the word processor fills in. It needs the begin mark, the
  // instruction and the end mark together; without the end mark the field stays open.
  EXPECT_TRUE(contains(footer, "<w:fldChar w:fldCharType=\"begin\"/>"));
  EXPECT_TRUE(contains(footer, "<w:instrText xml:space=\"preserve\">PAGE</w:instrText>"));
  EXPECT_TRUE(contains(footer, "<w:fldChar w:fldCharType=\"end\"/>"));
  EXPECT_FALSE(unzip_part(out, "word/media/image1.png").empty());  // the product logo
}

}  // namespace
}  // namespace kestravane::exports

// Image redaction on OCR word boxes: which words are blacked, the margin
// note, the output formats, and the refusals.
#include <gtest/gtest.h>

#include <cairo.h>

#include "kestravane/core/utf.h"
#include "kestravane/export/image_redaction.h"
#include "kestravane/export/ocr_pages.h"
#include "tests/export/export_test_util.h"

namespace kestravane::exports {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The surface is destroyed before the image is returned, so the image must not depend on this
// function's reference. The white ground lets later checks take a pixel of another colour as
// something drawn.
Image white_page(int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  Image img = Image::from_surface(s);
  cairo_surface_destroy(s);
  return img;
}

// A page "Herr Max Mustermann, Berlin" with one box per word.
RedactionPage page_of(const std::vector<std::string>& words, int page = 1) {
  RedactionPage p;
  p.page = page;
  int x = 10;
  for (const auto& w : words) {
    // The blank is added before the box is made, so that the offset points to the word and not to
    // the gap before it.
    if (!p.text.empty()) p.text += " ";
    // The offset counts code points, not bytes, since changes are matched as UTF-32 text. For
    // "Herr Max Mustermann, Berlin" the offsets are 0, 5, 9 and 21, and the boxes start at x = 10,
    // 60, 110 and 160, each 40 wide and 20 high.
    OcrWordBox box{w, x, 20, 40, 20, 95, core::to_u32(p.text).size()};
    p.text += w;
    p.words.push_back(box);
    x += 50;
  }
  p.image = white_page(400, 120);
  return p;
}

// The tests choose only the real value, which is the text looked for on the page. The other two
// fields are fixed fillers.
session::ChangeRecord change(const std::string& real) {
  session::ChangeRecord c;
  c.real = core::to_u32(real);
  c.fake = U"X";
  c.category = "P";
  return c;
}

std::uint32_t pixel(const fs::path& png, int x, int y) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  // Cairo asks for a flush before the pixels are read directly. The stride counts bytes, so the
  // row is found on the byte pointer before the cast to 32-bit pixels. The mask drops the top
  // byte, which carries alpha or nothing, depending on the format.
  cairo_surface_flush(s);
  const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  cairo_surface_destroy(s);
  return v;
}

TEST(Redaction, WordsOverlappingAValueAreBlackedWhole) {
  RedactionPage p = page_of({"Herr", "Max", "Mustermann,", "Berlin"});
  // The value covers offsets 5 to 18 and so touches words 1 and 2. The comma belongs to the box of
  // "Mustermann," and is blacked with it, because a box has no finer division.
  EXPECT_EQ(words_to_black(p, {change("Max Mustermann")}), (std::vector<std::size_t>{1, 2}));
  EXPECT_TRUE(words_to_black(p, {}).empty());
  EXPECT_TRUE(words_to_black(p, {change("Nicht da")}).empty());
  p.words[1].char_start.reset();  // a word without offset is never blacked
  // The other word of the same value is still blacked, so one missing offset does not cancel the
  // whole match.
  EXPECT_EQ(words_to_black(p, {change("Max Mustermann")}), (std::vector<std::size_t>{2}));
}

TEST(Redaction, PngHasBlackBoxesAndTheNote) {
  TempDir dir;
  RedactionPage p = page_of({"Herr", "Max", "Mustermann,", "Berlin"}, 3);
  const auto out = redact_page(p, {change("Mustermann")}, dir / "seite.png");
  EXPECT_EQ(pixel(out, 115, 30), 0x000000u);  // inside the box of "Mustermann,"
  EXPECT_EQ(pixel(out, 65, 30), 0xFFFFFFu);   // "Max" untouched
  // The page is 120 pixels high and the note is looked for in the lowest 16 rows. One pixel that
  // is not white is enough, as the exact shapes depend on the font.
  bool grey = false;
  for (int x = 8; x < 200 && !grey; ++x)
    for (int y = 104; y < 120 && !grey; ++y) grey = pixel(out, x, y) != 0xFFFFFFu;
  EXPECT_TRUE(grey) << "margin note at the bottom";
  // The caller's image is unchanged.
  EXPECT_EQ(cairo_image_surface_get_data(p.image->surface())[30 * cairo_image_surface_get_stride(p.image->surface()) + 115 * 4], 0xFF);
}

TEST(Redaction, FormatsByExtensionWithoutTextLayer) {
  TempDir dir;
  const RedactionPage p = page_of({"Max", "Mustermann"});
  // Each file is recognised by its first bytes, so a format that merely carries the right
  // extension would fail. "a.PDF" shows that the extension is read without regard to case.
  struct Case {
    std::string name, magic;
  } cases[] = {{"a.PDF", "%PDF"}, {"a.jpg", "\xFF\xD8"}, {"a.tiff", "II*"}, {"a.png", "\x89PNG"}};
  for (const auto& c : cases) {
    const auto out = redact_page(p, {change("Max")}, dir / "sub" / c.name);
    EXPECT_EQ(core::read_file(out).substr(0, c.magic.size()), c.magic) << c.name;
  }
  // "Mustermann" was not blacked and is visible on the page, so its absence from the extracted
  // text shows that the PDF carries a picture and no text.
  EXPECT_EQ(testing::pdf_text(dir / "sub" / "a.PDF").find("Mustermann"), std::string::npos);
  EXPECT_THROW(redact_page(p, {}, dir / "a.xyz"), ImageRedactError);
}

TEST(Redaction, MultiPagePdfAndRefusals) {
  TempDir dir;
  // The list of changes runs parallel to the list of pages. A page without changes still needs its
  // own empty entry.
  const auto out = redact_pdf({page_of({"a"}, 1), page_of({"b"}, 2)}, {{}, {change("b")}}, dir / "x.pdf");
  EXPECT_EQ(testing::pdf_pages(out), 2);

  // Two empty lists agree in length, so the check of the counts lets them through and the empty
  // page list needs its own refusal.
  struct Case {
    std::vector<RedactionPage> pages;
    std::vector<std::vector<session::ChangeRecord>> changes;
    std::string message;
  } cases[] = {
      {{page_of({"a"}), page_of({"b"})}, {{}}, "Anzahl Seiten und Anzahl Aenderungslisten stimmen nicht ueberein (2 vs. 1)."},
      {{}, {}, "Keine Seiten zum Schwaerzen uebergeben."},
  };
  for (const auto& c : cases) {
    try {
      redact_pdf(c.pages, c.changes, dir / "y.pdf");
      ADD_FAILURE();
    } catch (const ImageRedactError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  RedactionPage no_image = page_of({"a"});
  // Text and word boxes alone do not suffice, since the boxes are drawn on the scanned picture.
  // Without it the call is refused instead of producing a page that looks redacted.
  no_image.image.reset();
  try {
    redact_page(no_image, {}, dir / "z.png");
    ADD_FAILURE();
  } catch (const ImageRedactError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("page_ocr enthaelt kein gerastertes Bild ('image').", 0), 0u);
  }
  // The refusals come before any output is created.
  EXPECT_FALSE(fs::exists(dir / "y.pdf"));
}

TEST(Redaction, TinyImagesGetTheNoteAtTheTop) {
  TempDir dir;
  RedactionPage p = page_of({"a"});
  // At a height of 10 pixels there is no room for a strip at the bottom. The word list is cleared
  // because its box starts at y = 20, outside this picture.
  p.image = white_page(300, 10);
  p.words.clear();
  const auto out = redact_page(p, {}, dir / "tiny.png");
  bool grey = false;
  for (int x = 8; x < 100 && !grey; ++x)
    for (int y = 0; y < 10 && !grey; ++y) grey = pixel(out, x, y) != 0xFFFFFFu;
  EXPECT_TRUE(grey);
}

}  // namespace
}  // namespace kestravane::exports

namespace kestravane::exports {
namespace {

TEST(RedactionFromOcr, RecordsOfTheIntakeBecomePages) {
  testing::TempDir dir;
  ingest::RasterImage raster;
  raster.width = 200;
  raster.height = 60;
  // One 32-bit value per pixel, all bits set: opaque white.
  raster.pixels.assign(200 * 60, 0xFFFFFFFFu);
  ingest::PageOCR ocr;
  ocr.page = 2;
  ocr.text = "Herr Meier";
  // The last number is the offset in the text: "Meier" starts at 5, after "Herr" and the blank.
  // Its box spans x 60 to 110 and y 10 to 30, so the pixel at 80, 20 lies inside it, while 20, 20
  // lies in the box of "Herr".
  ocr.words = {{"Herr", 10, 10, 40, 20, 90, 0}, {"Meier", 60, 10, 50, 20, 88, 5}};
  const RedactionPage page = redaction_page(ocr, raster);
  EXPECT_EQ(words_to_black(page, {change("Meier")}), std::vector<std::size_t>{1});
  const auto out = redact_page(page, {change("Meier")}, dir / "p.png");
  EXPECT_EQ(pixel(out, 80, 20), 0x000000u);
  EXPECT_EQ(pixel(out, 20, 20), 0xFFFFFFu);
  // 11999 values no longer match 200 x 60 = 12000. The conversion has to notice this, or drawing
  // would read beyond the end of the buffer.
  raster.pixels.pop_back();
  EXPECT_THROW(redaction_page(ocr, raster), ImageRedactError);
}

}  // namespace
}  // namespace kestravane::exports

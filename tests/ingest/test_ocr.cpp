// OCR: the tesseract program on scans made in code, the word layout, the
// program lookup, the unavailable path and the pixel cap.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "kestravane/ingest/extractors.h"
#include "kestravane/ingest/ingest_error.h"
#include "kestravane/ingest/ocr.h"
#include "tests/ingest/fixtures/ingest_fixtures.h"

namespace kestravane::ingest {
namespace {

using namespace fixtures;
namespace fs = std::filesystem;

// Puts a backend into the process-wide slot for one test.
class BackendScope {
 public:
  // The destructor passes null instead of putting an earlier backend back, so two scopes must not
  // be nested: once the inner one ends, the rest of the outer one would run without its backend.
  explicit BackendScope(std::shared_ptr<const OCRBackend> b) { set_backend(std::move(b)); }
  ~BackendScope() { set_backend(nullptr); }
};

// Returns the fixed text without opening the path it is given, so a test can hand it a file that
// is no image at all. Page 0 and the empty word list stand for a backend that reports neither a
// page number nor boxes.
class FakeOcr final : public OCRBackend {
 public:
  explicit FakeOcr(std::string text) : text_(std::move(text)) {}
  bool available() const override { return true; }
  std::vector<PageOCR> ocr_pdf(const std::string&) const override { return {PageOCR{0, text_, {}}}; }
  PageOCR ocr_image(const std::string&) const override { return PageOCR{0, text_, {}}; }

 private:
  std::string text_;
};

// Looks for each word anywhere in the text, so order, line breaks and stray characters around a
// word do not matter. Recognised text can vary in such details, and comparing the whole string
// would fail on them.
bool contains_words(const std::string& text, std::initializer_list<const char*> words) {
  return std::all_of(words.begin(), words.end(), [&](const char* w) { return text.find(w) != std::string::npos; });
}

class OcrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps gtest from running the test body, so a machine without the
    // program gets this one message instead of a row of follow-up errors.
    ASSERT_TRUE(find_tesseract()) << "tesseract is not installed (scripts/install-deps installs it)";
  }
  ScratchDir dir_;
};

TEST_F(OcrTest, ScannedImageIsRecognisedWithWordBoxes) {
  const fs::path png = dir_ / "scan.png";
  write_file(png, scan_png_bytes({"Rechnung Nummer 4711", "Kanzlei Berger Hamburg"}));
  const NormalizedDoc doc = extract(png.string());
  EXPECT_EQ(doc.source, "ocr");
  EXPECT_EQ(doc.kind, "png");
  EXPECT_TRUE(contains_words(doc.text, {"Rechnung", "4711", "Kanzlei", "Berger", "Hamburg"})) << doc.text;
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(doc.pages[0].page, 1);

  const PageOCR page = ocr_image(png.string());
  ASSERT_FALSE(page.words.empty());
  for (const Word& w : page.words) {
    // Cutting the page text at char_start must give the word back. The drawn words are ASCII, so
    // byte and character offsets agree here.
    EXPECT_EQ(page.text.substr(static_cast<std::size_t>(w.char_start), w.text.size()), w.text);
    EXPECT_GT(w.width, 0);
    EXPECT_GT(w.height, 0);
  }
  // The boxes must lie in the same pixel grid that render_image returns; a different scale would
  // push the right edge of the last word past the image width.
  const RasterImage img = render_image(png.string());
  EXPECT_LE(page.words.back().left + page.words.back().width, img.width);
}

TEST_F(OcrTest, ScannedPdfWithoutTextLayerIsReadPageByPage) {
  const fs::path pdf = dir_ / "scan.pdf";
  write_file(pdf, scan_pdf_bytes({{"Mietvertrag Wohnung"}, {}, {"Unterschrift Vermieter"}}));
  const NormalizedDoc doc = extract(pdf.string());
  EXPECT_EQ(doc.source, "ocr");
  EXPECT_TRUE(contains_words(doc.text, {"Mietvertrag", "Wohnung", "Unterschrift", "Vermieter"})) << doc.text;
  // The empty middle page gets no entry but still counts: the third page keeps number 3 and does
  // not move up to 2.
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(doc.pages[0].page, 1);
  EXPECT_EQ(doc.pages[1].page, 3);

  // The rendered pages are the pixel grid of the word boxes: A4 at 300 dpi.
  const auto images = render_pdf_pages(pdf.string());
  ASSERT_EQ(images.size(), 3u);
  // The size fits a page of 595 x 842 points: 595 / 72 * 300 = 2479.2 and 842 / 72 * 300 = 3508.3.
  EXPECT_EQ(images[0].width, 2479);
  EXPECT_EQ(images[0].height, 3508);
}

TEST_F(OcrTest, MultiPageTiffGivesTheFirstFrameOnly) {
  const fs::path tiff = dir_ / "zwei.tiff";
  write_scan_tiff(tiff, {{"Erste Seite Bescheid"}, {"Zweite Seite Anlage"}});
  const PageOCR page = ocr_image(tiff.string());
  EXPECT_EQ(page.page, 1);
  EXPECT_TRUE(contains_words(page.text, {"Erste", "Bescheid"})) << page.text;
  // The second frame is dropped without an error, so a caller learns nothing of it from the
  // result.
  EXPECT_EQ(page.text.find("Zweite"), std::string::npos);
}

TEST_F(OcrTest, BlankPageGivesNoWordsAndTheOcrSentence) {
  const fs::path png = dir_ / "leer.png";
  write_file(png, scan_png_bytes({}));
  // At this level an empty result is no error. Only extract, called below, turns it into an
  // EmptyDocumentError, whose message carries the bare file name and not the folder.
  const PageOCR page = ocr_image(png.string());
  EXPECT_EQ(page.text, "");
  EXPECT_TRUE(page.words.empty());
  try {
    extract(png.string());
    FAIL();
  } catch (const EmptyDocumentError& e) {
    EXPECT_STREQ(e.what(), "Kein extrahierbarer Text in leer.png. Auch OCR fand keinen lesbaren Text auf dieser Seite.");
  }
}

// The rows cover the page row, which has no text, a padded word, a blank word and two confidences
// that are not numbers. Blank words vanish, padding is trimmed, and a confidence that cannot be
// used becomes -1.
TEST(OcrLayout, TsvWordsToPage) {
  const std::string tsv =
      "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n"
      "1\t1\t0\t0\t0\t0\t0\t0\t100\t50\t-1\t\n"
      "5\t1\t1\t1\t1\t1\t10\t12\t30\t14\t96.5\tDer\n"
      "5\t1\t1\t1\t1\t2\t45\t12\t60\t14\tnan\t Vertrag \n"
      "5\t1\t1\t1\t1\t3\t45\t12\t60\t14\t90\t   \n"
      "5\t1\t1\t1\t1\t4\t110\t12\t20\t14\tx1\tÜber\n";
  // The page number comes from the argument: the rows say page 1, the result says 2.
  const PageOCR page = page_from_tsv(tsv, 2);
  EXPECT_EQ(page.page, 2);
  EXPECT_EQ(page.text, "Der Vertrag Über");
  ASSERT_EQ(page.words.size(), 3u);
  EXPECT_EQ(page.words[0], (Word{"Der", 10, 12, 30, 14, 96.5, 0}));
  // Words are joined by one space: "Der" takes 0 to 2, the space 3, so "Vertrag" starts at 4, ends
  // at 10, and "Über" starts at 12.
  EXPECT_EQ(page.words[1].char_start, 4);
  EXPECT_EQ(page.words[1].conf, -1.0);
  EXPECT_EQ(page.words[2].char_start, 12);
  EXPECT_EQ(page.words[2].conf, -1.0);
  EXPECT_TRUE(page_from_tsv("", 1).words.empty());
}

TEST(OcrLookup, FixedPlacesWhenNotOnTheSearchPath) {
  ScratchDir dir;
  const fs::path fake = dir / "tesseract";
  write_file(fake, "#!/bin/sh\necho tesseract 5\n");
  // The first fixed place does not exist and the second is not yet executable, so the lookup must
  // pass over both kinds of miss until the permissions change below.
  TesseractLocator where;
  where.search_path = "";
  where.fixed_places = {(dir / "fehlt").string(), fake.string()};
  EXPECT_FALSE(find_tesseract(where).has_value());  // not executable yet
  fs::permissions(fake, fs::perms::owner_all);
  EXPECT_EQ(find_tesseract(where), fake.string());
  EXPECT_TRUE(TesseractOCRBackend("deu+eng", 300, where).available());

  where.search_path = dir.path().string();
  where.fixed_places = {};
  // The search path names a folder, and the lookup has to find a file called tesseract in it. With
  // no fixed places left, the match can only come from there.
  EXPECT_EQ(find_tesseract(where), fake.string());
}

TEST(OcrUnavailable, ReaderRefusesScansAndModuleRefusesWork) {
  TesseractLocator nowhere;
  nowhere.search_path = "";
  nowhere.fixed_places = {};
  BackendScope scope(std::make_shared<TesseractOCRBackend>("deu+eng", 300, nowhere));
  ScratchDir dir;
  const fs::path png = dir / "foto.jpg";
  // These four bytes are no complete picture. The expected error is still the one for the
  // unavailable program.
  write_file(png, "\xFF\xD8\xFF\xE0");
  EXPECT_FALSE(is_available());
  try {
    extract(png.string());
    FAIL();
  } catch (const OCRUnavailableError& e) {
    // rfind with position 0 matches only at the start, so this is a prefix check and leaves the
    // rest of the message open.
    EXPECT_EQ(std::string(e.what()).rfind("foto.jpg enthaelt keinen lesbaren Textlayer (Scan/Foto) und Tesseract ist "
                                          "nicht installiert — der Scan kann nicht gelesen werden. ", 0),
              0u)
        << e.what();
  }
  // The inner catch checks the message and throws again, so that EXPECT_THROW still sees the
  // exception. Here the module throws a general error, while extract above names the file.
  EXPECT_THROW(
      {
        try {
          ocr_image(png.string());
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "OCR backend nicht verfuegbar.");
          throw;
        }
      },
      std::runtime_error);

  // A PDF whose text layer is blank takes the same road.
  const fs::path pdf = dir / "scan.pdf";
  write_file(pdf, text_pdf_bytes({{}}));
  EXPECT_THROW(extract(pdf.string()), OCRUnavailableError);
}

TEST(OcrPages, PageNumbersFromTheBackendOrRunning) {
  BackendScope scope(std::make_shared<FakeOcr>("erkannt"));
  ScratchDir dir;
  const fs::path png = dir / "a.png";
  write_file(png, "x");
  const NormalizedDoc doc = extract(png.string());
  EXPECT_EQ(doc.text, "erkannt");
  // The backend gave page 0, so the running number 1 is used. The span runs from 0 to 7, the
  // length of "erkannt", with the end exclusive.
  EXPECT_EQ(doc.pages, (std::vector<PageSpan>{{1, 0, 7, ""}}));
}

TEST(OcrPixelCap, HugeImagesAreRefusedBeforeDecoding) {
  ScratchDir dir;
  // A PNG header that claims 20000 x 20000 pixels.
  static const char header[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x02\0\0\0";
  // The explicit length keeps the zero bytes inside the header, where a plain string conversion
  // would stop at the first one. Minus 1 drops the closing zero of the literal.
  const std::string png(header, sizeof header - 1);
  const fs::path p = dir / "riesig.png";
  write_file(p, png);
  EXPECT_THROW(render_image(p.string()), RasterTooLargeError);
  TesseractLocator where;
  where.fixed_places = {"/bin/true"};
  where.search_path = "";
  BackendScope scope(std::make_shared<TesseractOCRBackend>("deu+eng", 300, where));
  try {
    extract(p.string());
    FAIL();
  } catch (const FileTooLargeError& e) {
    // 20000 x 20000 is 400 million pixels, four times the limit. The reader reports it as
    // FileTooLargeError with the file name, while render_image throws its own type.
    EXPECT_STREQ(e.what(), "riesig.png ist fuer die Texterkennung zu gross (20000 x 20000 Bildpunkte, Limit 100 Megapixel).");
  }
}

}  // namespace
}  // namespace kestravane::ingest

#include "kestravane/ingest/program_run.h"
#include "kestravane/ingest/temp_folder.h"

namespace kestravane::ingest {
namespace {

TEST(ProgramRun, ArgumentsReachTheProgramVerbatimWithoutAShell) {
  // Each element arrives as one argument: the double space survives and nothing is expanded. echo
  // itself adds the single spaces between arguments and the newline.
  const ProgramResult r = run_program({"/bin/echo", "a  b", "$(id)", ";", "`x`"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "a  b $(id) ; `x`\n");
  // A non-zero exit code is a result and not an exception; a program that cannot be started, as in
  // the next check, throws.
  EXPECT_EQ(run_program({"/bin/false"}).exit_code, 1);
  EXPECT_THROW(run_program({"/kein/programm"}), std::runtime_error);
  // The last argument caps the output: 100 characters against a limit of 10 must throw and not
  // return a cut text.
  EXPECT_THROW(run_program({"/bin/echo", std::string(100, 'x')}, {}, 10), std::runtime_error);
}

TEST(TempFolder, PrivateFolderAndWhitelistedNames) {
  std::filesystem::path kept;
  {
    TempFolder tmp;
    kept = tmp.path();
    // The mask drops special bits such as set-group-ID, which a folder may inherit from its
    // parent, so only the read, write and execute rights are compared.
    EXPECT_EQ(std::filesystem::status(kept).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    EXPECT_EQ(tmp.file("anhang", ".pdf"), kept / "anhang.pdf");
    EXPECT_THROW(tmp.file("anhang", ".sh"), std::invalid_argument);
    // Suffix and name are checked separately, because a path separator in either one could lead
    // out of the folder.
    EXPECT_THROW(tmp.file("anhang", "/../../x.pdf"), std::invalid_argument);
    EXPECT_THROW(tmp.file("../x", ".pdf"), std::invalid_argument);
    // Leaves a file behind on purpose: the folder must also disappear when it is not empty.
    fixtures::write_file(tmp.file("anhang", ".txt"), "x");
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

}  // namespace
}  // namespace kestravane::ingest

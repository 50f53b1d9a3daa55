// OCR of scanned PDFs and image files with the Tesseract program: per page
// the recognised text and the box of every word, in the pixel grid of the
// images that render_pdf_pages / render_image (raster.h) give, so the image
// redaction can black out exactly the words found.
//
// OCR is optional: without the program available() is false and callers
// refuse OCR work with their own message. A PDF is rendered and recognised
// one page at a time, so memory does not grow with its page count; pages
// and images beyond the pixel cap are refused (RasterTooLargeError). A job
// (OcrJob) reports each recognised page, can be cancelled from another
// thread and bounds the time of one document; both are checked before
// every page and while Tesseract runs (the program is killed).
// Tesseract runs as a child process with an argument vector, on copies
// with fixed names in a private temporary folder: nothing from the
// document reaches a shell or the command line.
//
// Thread-safety: backends hold no mutable state; concurrent calls each
// start their own Tesseract run. The process-wide backend slot is
// thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kestravane/ingest/cancel.h"
#include "kestravane/ingest/raster.h"

namespace kestravane::ingest {

inline constexpr const char* OCR_LANG = "deu+eng";

struct Word {
  std::string text;  // trimmed, never blank
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  double conf = -1.0;  // 0..100, or -1.0 when Tesseract gave no number
  long char_start = 0;  // offset of the word in the page text (code points)

  nlohmann::ordered_json to_dict() const;
  bool operator==(const Word&) const = default;
};

struct PageOCR {
  int page = 1;
  std::string text;  // the words joined by single blanks
  std::vector<Word> words;

  nlohmann::ordered_json to_dict() const;
};

// Progress, cancellation and the time bound of the OCR of one document.
struct OcrJob {
  // After each recognised page: pages done and pages in all.
  std::function<void(int pages_done, int pages_total)> on_page;
  // Set from another thread: the work stops with IngestCancelled.
  std::shared_ptr<const CancelFlag> cancel;
  // A core::clock().monotonic() value; past it no page is started and a
  // running one is stopped (OcrTimeLimit). 0: no bound.
  double deadline = 0;
};

// The time bound of an OcrJob ran out after `pages_done` of `pages_total` pages.
class OcrTimeLimit : public std::runtime_error {
 public:
  OcrTimeLimit(int done, int total)
      : std::runtime_error("OCR time limit reached"), pages_done(done), pages_total(total) {}
  int pages_done;
  int pages_total;
};

class OCRBackend {
 public:
  virtual ~OCRBackend() = default;
  virtual bool available() const = 0;
  virtual std::vector<PageOCR> ocr_pdf(const std::string& path) const = 0;
  virtual PageOCR ocr_image(const std::string& path) const = 0;
  // With a job. The default checks the job before the whole document and
  // reports all pages at its end; backends that work page by page override
  // it.
  virtual std::vector<PageOCR> ocr_pdf(const std::string& path, const OcrJob& job) const;
  virtual PageOCR ocr_image(const std::string& path, const OcrJob& job) const;
};

// Where the program is looked for: the search path first, then the first
// executable file among the fixed places.
struct TesseractLocator {
  std::optional<std::string> search_path;  // a PATH value; unset: the environment's PATH
  std::vector<std::string> fixed_places = {"/opt/homebrew/bin/tesseract", "/usr/local/bin/tesseract",
                                           "/opt/local/bin/tesseract", "/usr/bin/tesseract"};
};

std::optional<std::string> find_tesseract(const TesseractLocator& where = {});

class TesseractOCRBackend final : public OCRBackend {
 public:
  explicit TesseractOCRBackend(std::string lang = OCR_LANG, int dpi = OCR_DPI, TesseractLocator where = {});

  // The program is found and answers its version question.
  bool available() const override;
  std::vector<PageOCR> ocr_pdf(const std::string& path) const override;
  // The first frame of a multi-page TIFF.
  PageOCR ocr_image(const std::string& path) const override;
  std::vector<PageOCR> ocr_pdf(const std::string& path, const OcrJob& job) const override;
  PageOCR ocr_image(const std::string& path, const OcrJob& job) const override;

  const std::string& lang() const { return lang_; }
  int dpi() const { return dpi_; }

 private:
  PageOCR recognise(const std::string& image_path, int page, bool known_dpi, const OcrJob& job, int done,
                    int total) const;
  std::string program() const;

  std::string lang_;
  int dpi_;
  TesseractLocator where_;
};

// Tesseract's TSV word data to a page: entries with blank text are dropped,
// a confidence that is no number becomes -1.0, and the words are laid out
// into the page text. Exposed for tests of the layout rules.
PageOCR page_from_tsv(const std::string& tsv, int page);

// The process-wide backend (a TesseractOCRBackend with the defaults until
// replaced). set_backend(nullptr) restores a fresh default.
std::shared_ptr<const OCRBackend> ocr_backend();
void set_backend(std::shared_ptr<const OCRBackend> backend);

// Asks the process-wide backend; any failure counts as false.
bool is_available();
// Through the process-wide backend; throw std::runtime_error
// "OCR backend nicht verfuegbar." when it is not available.
std::vector<PageOCR> ocr_pdf(const std::string& path);
PageOCR ocr_image(const std::string& path);
std::vector<PageOCR> ocr_pdf(const std::string& path, const OcrJob& job);
PageOCR ocr_image(const std::string& path, const OcrJob& job);

// Throws IngestCancelled when the job is cancelled and OcrTimeLimit when
// its deadline has passed. For backends that check between pages.
void check_ocr_job(const OcrJob& job, int pages_done, int pages_total);

}  // namespace kestravane::ingest

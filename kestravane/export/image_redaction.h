// Image redaction: black boxes over the OCR words of a scanned page that
// hold personal data, and a small grey margin note with the date and page
// number. Works on the raster image only: the output (PNG, JPEG, TIFF, BMP,
// or a single- or multi-page PDF) holds pixels, never a text layer.
//
// The caller (the document redaction of the facade) runs OCR, rasterises
// the pages, pseudonymises each page's OCR text with a throw-away session
// to learn its values and hands each page with its change records here. A
// word is blacked whole when its character range overlaps a value's span.
//
// Thread-safety: pure; each call works on copies of the page images.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/export/images.h"
#include "kestravane/session/change_record.h"

namespace kestravane::exports {

class ImageRedactError : public core::UserError {
 public:
  using core::UserError::UserError;
};

// One recognised word with its box in pixels of the page image.
struct OcrWordBox {
  std::string text;
  int left = 0, top = 0, width = 0, height = 0;
  double conf = 0;
  std::optional<std::size_t> char_start;  // code-point offset of the word in the page text
};

// One page: the OCR record plus the rasterised image the boxes refer to.
struct RedactionPage {
  int page = 0;  // counted from 1; 0: unknown (the note then says page 1)
  std::string text;  // the page's words joined by single blanks
  std::vector<OcrWordBox> words;
  std::optional<Image> image;
};

// Indexes of the words that overlap a span of the change records' values.
std::vector<std::size_t> words_to_black(const RedactionPage& page, const std::vector<session::ChangeRecord>& changes);

std::filesystem::path redact_page(const RedactionPage& page, const std::vector<session::ChangeRecord>& changes,
                                  const std::filesystem::path& target);
std::filesystem::path redact_pdf(const std::vector<RedactionPage>& pages,
                                 const std::vector<std::vector<session::ChangeRecord>>& changes,
                                 const std::filesystem::path& target);

}  // namespace kestravane::exports

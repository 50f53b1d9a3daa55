// Raster images of PDF pages and image files, for OCR and for the image
// redaction: both work in the pixel grid of exactly these images.
//
// Pixel caps: a page or image larger than MAX_RASTER_PIXELS is refused
// before it is decoded, so a hostile file cannot claim gigabytes of memory.
//
// Thread-safety: the functions are reentrant; a PdfFile is used by one
// thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestravane::ingest {

inline constexpr std::uint64_t MAX_RASTER_PIXELS = 100'000'000;
inline constexpr int OCR_DPI = 300;

// 32-bit pixels in native-endian ARGB order (cairo's ARGB32, opaque).
struct RasterImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width * height, rows top to bottom
};

// A picture that exceeds the pixel cap: width and height as found.
class RasterTooLargeError : public std::runtime_error {
 public:
  RasterTooLargeError(std::uint64_t w, std::uint64_t h)
      : std::runtime_error("raster too large"), width(w), height(h) {}
  std::uint64_t width;
  std::uint64_t height;
};

// A PDF opened with poppler. Throws std::runtime_error when the file is no
// PDF or is locked with a password.
class PdfFile {
 public:
  explicit PdfFile(const std::string& path);
  ~PdfFile();
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  int page_count() const;
  // The text layer of page `index` (from 0); empty when it has none.
  std::string page_text(int index) const;
  // The page rendered at `dpi` (scale dpi/72) on white; throws
  // RasterTooLargeError past the pixel cap.
  RasterImage render_page(int index, int dpi = OCR_DPI) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Every page of a PDF rendered at `dpi`, in page order.
std::vector<RasterImage> render_pdf_pages(const std::string& path, int dpi = OCR_DPI);

// An image file (PNG, JPEG, TIFF: the first frame) loaded fully into
// memory. Throws std::runtime_error for a file it cannot decode and
// RasterTooLargeError past the pixel cap.
RasterImage render_image(const std::string& path);

// Writes the image as PNG. Throws std::runtime_error.
void write_png(const RasterImage& image, const std::string& path);

// The width and height an image file declares, read from its header only.
// Throws std::runtime_error for a file it cannot read.
std::pair<std::uint64_t, std::uint64_t> image_dimensions(const std::string& path);

}  // namespace kestravane::ingest

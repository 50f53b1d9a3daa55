/*
 * Turns PDF pages and PNG, JPEG or TIFF files into RasterImage pixels, and writes such images back
 * as PNG. Pixels are opaque 0xFFRRGGBB values, row after row from the top without padding,
 * whichever library decoded them. Images are told apart by their leading bytes, and the size a
 * file declares is checked against MAX_RASTER_PIXELS before the decoder allocates for it. PDF
 * pages go through PdfFile, which keeps the poppler document open between calls.
 */
#include "kestravane/ingest/raster.h"

#include <cairo.h>
#include <jpeglib.h>
#include <tiffio.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>

namespace kestravane::ingest {
namespace {

void silence_poppler() {
  // The handler is global to the process, so it is set once, however many documents are opened.
  static std::once_flag once;
  std::call_once(once, [] {
    poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
  });
}

// Each side is compared by itself first, so the product is only formed from sides already within
// the limit. Zero sides are refused too, which also catches a TIFF that lacks its size tags.
void check_pixels(std::uint64_t w, std::uint64_t h) {
  if (w == 0 || h == 0) throw std::runtime_error("image without pixels");
  if (w > MAX_RASTER_PIXELS || h > MAX_RASTER_PIXELS || w * h > MAX_RASTER_PIXELS) {
    throw RasterTooLargeError(w, h);
  }
}

std::string read_head(const std::string& path, std::size_t n) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open image");
  std::string buf(n, '\0');
  in.read(buf.data(), static_cast<std::streamsize>(n));
  // A file shorter than n gives a shorter string, so callers must check the size before reading at
  // fixed offsets.
  buf.resize(static_cast<std::size_t>(in.gcount()));
  return buf;
}

// PNG and JPEG store numbers with the high byte first: 0x01 0x2C gives 300.
std::uint32_t be16(const unsigned char* p) { return (std::uint32_t(p[0]) << 8) | p[1]; }
std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool is_png(const std::string& head) { return head.size() >= 8 && head.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }
bool is_jpeg(const std::string& head) { return head.size() >= 3 && head.compare(0, 3, "\xFF\xD8\xFF") == 0; }
bool is_tiff(const std::string& head) {
  // The explicit length 4 is needed because both signatures contain a zero byte, at which a plain
  // C string would end.
  return head.size() >= 4 && (head.compare(0, 4, "II*\0", 4) == 0 || head.compare(0, 4, "MM\0*", 4) == 0);
}

// Walks the marker segments up to the frame header and returns width and height without decoding.
// Skipping whole segments by their length also passes over a thumbnail embedded in the metadata,
// whose own frame header would give the wrong size.
std::pair<std::uint64_t, std::uint64_t> jpeg_dimensions(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char b[8];
  in.read(reinterpret_cast<char*>(b), 2);
  while (in) {
    int c = in.get();
    if (c != 0xFF) {
      if (!in) break;
      continue;
    }
    int marker;
    // A marker may be preceded by any number of 0xFF fill bytes.
    do { marker = in.get(); } while (marker == 0xFF);
    if (marker < 0) break;
    // These markers stand alone; reading a length after them would misread the data that follows.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (!in.read(reinterpret_cast<char*>(b), 2)) break;
    const std::uint32_t len = be16(b);
    // The length counts its own two bytes, so a smaller value is invalid and would make len - 2
    // wrap around.
    if (len < 2) break;
    // 0xC0 to 0xCF are frame headers except for three: C4 (Huffman tables), C8 (reserved) and CC
    // (arithmetic coding conditions).
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      if (!in.read(reinterpret_cast<char*>(b), 5)) break;
      // The five bytes are precision, height, width: 08 04 38 07 80 gives height 1080 and width
      // 1920, returned width first.
      return {be16(b + 3), be16(b + 1)};
    }
    in.seekg(len - 2, std::ios::cur);
  }
  throw std::runtime_error("no JPEG frame header");
}

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

void silence_tiff() {
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
  });
}

RasterImage decode_tiff(const std::string& path) {
  silence_tiff();
  std::unique_ptr<TIFF, TiffCloser> tif(TIFFOpen(path.c_str(), "r"));
  if (!tif) throw std::runtime_error("cannot read TIFF");
  std::uint32_t w = 0, h = 0;
  TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
  check_pixels(w, h);
  std::vector<std::uint32_t> rgba(std::size_t(w) * h);
  // Asks for the top row first, since libtiff's plain RGBA call starts at the bottom. The final 0
  // tells it to carry on after read errors where it can.
  if (!TIFFReadRGBAImageOriented(tif.get(), w, h, rgba.data(), ORIENTATION_TOPLEFT, 0)) {
    throw std::runtime_error("cannot decode TIFF");
  }
  RasterImage img{static_cast<int>(w), static_cast<int>(h), {}};
  img.pixels.resize(rgba.size());
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    const std::uint32_t p = rgba[i];
    // Composited onto white so that transparent areas read as paper.
    const std::uint32_t a = TIFFGetA(p);
    auto over = [&](std::uint32_t c) { return (c * a + 255 * (255 - a)) / 255; };
    img.pixels[i] = 0xFF000000u | (over(TIFFGetR(p)) << 16) | (over(TIFFGetG(p)) << 8) | over(TIFFGetB(p));
  }
  return img;
}

struct JpegError {
  // Must stay the first member: the error callback gets a pointer to mgr and casts it back to
  // JpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

RasterImage decode_jpeg(const std::string& path) {
  const auto [w, h] = jpeg_dimensions(path);
  check_pixels(w, h);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw std::runtime_error("cannot open JPEG");
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  // libjpeg's default handler ends the process; this one jumps back to the setjmp below, as
  // libjpeg does not expect error_exit to return.
  err.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
  err.mgr.output_message = [](j_common_ptr) {};
  // Declared ahead of setjmp, so the jump does not leave the scope of an object with a destructor.
  RasterImage img;
  std::vector<unsigned char> row;
  if (setjmp(err.jump) != 0) {
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    throw std::runtime_error("cannot decode JPEG");
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  // Set between reading the header, which fills in defaults, and starting the decoder, which fixes
  // the output format.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  check_pixels(cinfo.output_width, cinfo.output_height);
  img.width = static_cast<int>(cinfo.output_width);
  img.height = static_cast<int>(cinfo.output_height);
  img.pixels.resize(std::size_t(img.width) * img.height);
  row.resize(std::size_t(img.width) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    unsigned char* rp = row.data();
    // Taken before the read, which advances output_scanline.
    const unsigned y = cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &rp, 1);
    for (int x = 0; x < img.width; ++x) {
      img.pixels[std::size_t(y) * img.width + x] =
          0xFF000000u | (std::uint32_t(row[x * 3]) << 16) | (std::uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return img;
}

RasterImage from_surface(cairo_surface_t* s) {
  cairo_surface_flush(s);
  RasterImage img;
  img.width = cairo_image_surface_get_width(s);
  img.height = cairo_image_surface_get_height(s);
  // The stride is in bytes and may be larger than four times the width, so rows are addressed
  // through it.
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  img.pixels.resize(std::size_t(img.width) * img.height);
  for (int y = 0; y < img.height; ++y) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < img.width; ++x) {
      // Premultiplied alpha composited onto white.
      const std::uint32_t p = src[x];
      // Premultiplied colours already carry their alpha, so white only adds the uncovered share:
      // black at alpha 128 becomes 0 + 127, and at alpha 255 nothing is added. The min below caps
      // channels that exceed their alpha.
      const std::uint32_t inv = 255 - (p >> 24);
      const std::uint32_t r = ((p >> 16) & 0xFF) + inv, g = ((p >> 8) & 0xFF) + inv, b = (p & 0xFF) + inv;
      img.pixels[std::size_t(y) * img.width + x] = 0xFF000000u | (std::min(r, 255u) << 16) |
                                                   (std::min(g, 255u) << 8) | std::min(b, 255u);
    }
  }
  return img;
}

RasterImage decode_png(const std::string& path) {
  const std::string head = read_head(path, 24);
  if (head.size() < 24) throw std::runtime_error("truncated PNG");
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  // Width and height are at bytes 16 and 20: after the 8-byte signature, a 4-byte chunk length and
  // the 4-byte chunk type.
  check_pixels(be32(p + 16), be32(p + 20));
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  // cairo reports failure through a surface in an error state rather than null, so it is destroyed
  // on this path as well.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    throw std::runtime_error("cannot decode PNG");
  }
  RasterImage img = from_surface(s);
  cairo_surface_destroy(s);
  return img;
}

}  // namespace

struct PdfFile::Impl {
  std::unique_ptr<poppler::document> doc;
};

PdfFile::PdfFile(const std::string& path) : impl_(std::make_unique<Impl>()) {
  silence_poppler();
  impl_->doc.reset(poppler::document::load_from_file(path));
  if (!impl_->doc) throw std::runtime_error("not a readable PDF");
  if (impl_->doc->is_locked()) throw std::runtime_error("PDF is locked");
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
PdfFile::~PdfFile() = default;

int PdfFile::page_count() const { return impl_->doc->pages(); }

std::string PdfFile::page_text(int index) const {
  std::unique_ptr<poppler::page> page(impl_->doc->create_page(index));
  // A page that cannot be loaded counts as empty text here, whereas render_page throws for it.
  if (!page) return {};
  const poppler::byte_array bytes = page->text().to_utf8();
  std::string text(bytes.begin(), bytes.end());
  // poppler ends every page with a form feed as page separator; the pages
  // are joined by the reader itself.
  while (!text.empty() && text.back() == '\f') text.pop_back();
  return text;
}

RasterImage PdfFile::render_page(int index, int dpi) const {
  std::unique_ptr<poppler::page> page(impl_->doc->create_page(index));
  if (!page) throw std::runtime_error("missing page");
  const poppler::rectf box = page->page_rect(poppler::crop_box);
  // PDF lengths are in points, 72 to the inch: a 595 x 842 page at 300 dpi comes to 2480 x 3509
  // pixels after rounding up.
  const double scale = dpi / 72.0;
  const double w = std::ceil(std::abs(box.width()) * scale);
  const double h = std::ceil(std::abs(box.height()) * scale);
  // Written as a negated test so that NaN fails as well; the upper bound keeps the casts to
  // integers in range.
  if (!(w >= 1 && h >= 1) || w > 1e9 || h > 1e9) throw std::runtime_error("page without size");
  check_pixels(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h));
  poppler::page_renderer renderer;
  renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
  renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
  renderer.set_paper_color(0xFFFFFFFF);
  renderer.set_image_format(poppler::image::format_argb32);
  const poppler::image out = renderer.render_page(page.get(), dpi, dpi);
  if (!out.is_valid()) throw std::runtime_error("page could not be rendered");
  // Checked again because the buffer is sized from what the renderer delivered, not from the
  // estimate above.
  check_pixels(static_cast<std::uint64_t>(out.width()), static_cast<std::uint64_t>(out.height()));
  RasterImage img;
  img.width = out.width();
  img.height = out.height();
  img.pixels.resize(std::size_t(img.width) * img.height);
  for (int y = 0; y < img.height; ++y) {
    // Copied row by row, since poppler's rows may be padded while the target's are not.
    std::memcpy(img.pixels.data() + std::size_t(y) * img.width,
                out.const_data() + std::size_t(y) * out.bytes_per_row(), std::size_t(img.width) * 4);
  }
  for (std::uint32_t& p : img.pixels) p |= 0xFF000000u;
  return img;
}

std::vector<RasterImage> render_pdf_pages(const std::string& path, int dpi) {
  PdfFile pdf(path);
  std::vector<RasterImage> pages;
  // An exception on one page ends the whole call and discards the pages already rendered.
  for (int i = 0; i < pdf.page_count(); ++i) pages.push_back(pdf.render_page(i, dpi));
  return pages;
}

// Reads headers only and applies no pixel limit, so the sizes come back as declared, even zero or
// beyond what render_image accepts.
std::pair<std::uint64_t, std::uint64_t> image_dimensions(const std::string& path) {
  const std::string head = read_head(path, 24);
  if (is_png(head)) {
    if (head.size() < 24) throw std::runtime_error("truncated PNG");
    const auto* p = reinterpret_cast<const unsigned char*>(head.data());
    return {be32(p + 16), be32(p + 20)};
  }
  if (is_jpeg(head)) return jpeg_dimensions(path);
  if (is_tiff(head)) {
    silence_tiff();
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFOpen(path.c_str(), "r"));
    if (!tif) throw std::runtime_error("cannot read TIFF");
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
    return {w, h};
  }
  throw std::runtime_error("unknown image format");
}

RasterImage render_image(const std::string& path) {
  // Eight bytes cover the longest signature, that of PNG.
  const std::string head = read_head(path, 8);
  if (is_png(head)) return decode_png(path);
  if (is_jpeg(head)) return decode_jpeg(path);
  if (is_tiff(head)) return decode_tiff(path);
  throw std::runtime_error("unknown image format");
}

void write_png(const RasterImage& image, const std::string& path) {
  // RGB24 uses four bytes per pixel and ignores the top one, so pixel rows can be copied
  // unchanged. The image must hold width times height pixels.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    throw std::runtime_error("cannot create image");
  }
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(data + std::size_t(y) * stride, image.pixels.data() + std::size_t(y) * image.width,
                std::size_t(image.width) * 4);
  }
  // cairo must be told that the memory was changed directly, just as the flush above had to come
  // before touching it.
  cairo_surface_mark_dirty(s);
  const cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  // Thrown only after the surface is released; the status was kept for this.
  if (st != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write PNG");
}

}  // namespace kestravane::ingest

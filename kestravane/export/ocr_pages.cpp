/*
 * Joins one page's OCR record and its raster into a RedactionPage. redaction_page copies the text
 * and word boxes, then has image_from_raster build the cairo image. Box coordinates are taken over
 * unscaled, so both arguments must describe the same raster.
 */
#include "kestravane/export/ocr_pages.h"

#include <cstring>

namespace kestravane::exports {

Image image_from_raster(const ingest::RasterImage& raster) {
  if (raster.width <= 0 || raster.height <= 0 ||
      raster.pixels.size() != static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height))
    throw ImageRedactError("Bild konnte nicht verarbeitet werden: ungueltige Rastergroesse");
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, raster.width, raster.height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    throw ImageRedactError("Bild konnte nicht verarbeitet werden: Speicher fuer das Bild fehlt");
  }
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  // Cairo decides the row length, so rows are copied one by one: the target advances by stride
  // bytes, the source by width pixels.
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < raster.height; ++y)
    std::memcpy(data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride),
                raster.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width),
                static_cast<std::size_t>(raster.width) * sizeof(std::uint32_t));
  cairo_surface_mark_dirty(s);
  Image img = Image::from_surface(s);
  // img holds its own reference, so the one from the create call is dropped here.
  cairo_surface_destroy(s);
  return img;
}

RedactionPage redaction_page(const ingest::PageOCR& ocr, const ingest::RasterImage& raster) {
  RedactionPage page;
  page.page = ocr.page;
  page.text = ocr.text;
  for (const auto& w : ocr.words) {
    OcrWordBox box{w.text, w.left, w.top, w.width, w.height, w.conf, std::nullopt};
    // A negative char_start leaves the optional empty instead of wrapping to a huge unsigned
    // offset.
    if (w.char_start >= 0) box.char_start = static_cast<std::size_t>(w.char_start);
    page.words.push_back(std::move(box));
  }
  page.image = image_from_raster(raster);
  return page;
}

}  // namespace kestravane::exports

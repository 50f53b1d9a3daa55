/*
 * Loads pictures into shared cairo surfaces or SVG handles and draws, copies or encodes them. An
 * Image that has been loaded holds either raster_ or svg_, and the methods branch on which one is
 * set. Raster files are decoded once in load, while an SVG stays a document and is rendered at the
 * size each draw asks for. Pixels are shared between copies of an Image; rgb_copy is the way to
 * get a separate, opaque set that can be drawn on.
 */
#include "kestravane/export/images.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <librsvg/rsvg.h>

#include <cstring>

#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"

namespace kestravane::exports {
namespace {

// Takes over the error and frees it, so callers must not use it afterwards. A null error gives a
// general text.
std::string glib_message(GError* error) {
  std::string m = error ? error->message : "unbekannter Fehler";
  if (error) g_error_free(error);
  return m;
}

// Copies a pixbuf into a new ARGB32 surface (premultiplied alpha).
cairo_surface_t* surface_from_pixbuf(GdkPixbuf* pixbuf) {
  const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int src_stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_flush(s);
  unsigned char* dst = cairo_image_surface_get_data(s);
  const int dst_stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    const guchar* p = src + y * src_stride;
    auto* q = reinterpret_cast<uint32_t*>(dst + y * dst_stride);
    for (int x = 0; x < w; ++x, p += channels) {
      // Cairo expects colours already multiplied by alpha: red 200 at alpha 128 is stored as 200 *
      // 128 / 255 = 100. Without an alpha channel the factor is 255 and colours stay as they are.
      uint32_t a = alpha ? p[3] : 255;
      uint32_t r = p[0] * a / 255, g = p[1] * a / 255, b = p[2] * a / 255;
      q[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  // Cairo has to be told that the memory was changed behind its back, or it may go on using older
  // cached content.
  cairo_surface_mark_dirty(s);
  return s;
}

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Copying shares the surface or SVG handle through the shared pointers, so drawing on one copy's
// surface shows in the others.
Image::Image(const Image& other) = default;
Image& Image::operator=(const Image& other) = default;

Image Image::load(const std::filesystem::path& path) {
  Image img;
  if (core::lower(path.extension().string()) == ".svg") {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!handle) throw ImageError("SVG konnte nicht gelesen werden: " + glib_message(error));
    img.svg_ = std::shared_ptr<void>(handle, [](void* h) { g_object_unref(h); });
    gdouble w = 0, h = 0;
    // An SVG without a size in pixels leaves width_ and height_ at their initial values; png_bytes
    // then assumes 100.
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
      img.width_ = static_cast<int>(w + 0.5);
      img.height_ = static_cast<int>(h + 0.5);
    }
    return img;
  }
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (!pixbuf) throw ImageError("Bild konnte nicht gelesen werden: " + glib_message(error));
  GdkPixbuf* oriented = gdk_pixbuf_apply_embedded_orientation(pixbuf);
  // The orientation call returned a reference of its own, so both pixbufs need their own release.
  g_object_unref(pixbuf);
  cairo_surface_t* s = surface_from_pixbuf(oriented);
  img.width_ = gdk_pixbuf_get_width(oriented);
  img.height_ = gdk_pixbuf_get_height(oriented);
  g_object_unref(oriented);
  // A JPEG keeps its own compressed data in the PDF.
  if (auto bytes = core::read_file_if_exists(path); bytes && bytes->size() > 2 &&
                                                    static_cast<unsigned char>((*bytes)[0]) == 0xFF &&
                                                    static_cast<unsigned char>((*bytes)[1]) == 0xD8) {
    // Cairo keeps a pointer to these bytes instead of copying them. They live on the heap until
    // the callback deletes them.
    auto* copy = new std::string(std::move(*bytes));
    cairo_surface_set_mime_data(s, CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(copy->data()),
                                copy->size(), [](void* p) { delete static_cast<std::string*>(p); }, copy);
  }
  img.raster_ = std::shared_ptr<cairo_surface_t>(s, SurfaceFree{});
  return img;
}

// Adds a reference instead of taking the caller's, so the caller still has to release its own. It
// needs an image surface, as the size is read from it.
Image Image::from_surface(cairo_surface_t* surface) {
  Image img;
  img.raster_ = std::shared_ptr<cairo_surface_t>(cairo_surface_reference(surface), SurfaceFree{});
  img.width_ = cairo_image_surface_get_width(surface);
  img.height_ = cairo_image_surface_get_height(surface);
  return img;
}

void Image::draw(cairo_t* cr, double x, double y, double w, double h) const {
  cairo_save(cr);
  if (svg_) {
    RsvgRectangle viewport{x, y, w, h};
    GError* error = nullptr;
    if (!rsvg_handle_render_document(static_cast<RsvgHandle*>(svg_.get()), cr, &viewport, &error)) {
      // The saved state is restored before throwing too, so the caller's context stays balanced.
      cairo_restore(cr);
      throw ImageError("SVG konnte nicht gezeichnet werden: " + glib_message(error));
    }
  } else if (raster_ && width_ > 0 && height_ > 0) {
    cairo_translate(cr, x, y);
    // From here on, units are image pixels: a picture 2480 wide drawn at 595.2 is scaled by 0.24.
    // The move comes first so that x and y are not scaled.
    cairo_scale(cr, w / width_, h / height_);
    cairo_set_source_surface(cr, raster_.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, width_, height_);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// The scale applies to SVGs only; a raster is written at its own size. An SVG 40 wide at scale 2
// gives 80 pixels, and the result is at least 1 by 1. An image with neither content gives an empty
// string.
std::string Image::png_bytes(double svg_scale) const {
  std::string out;
  if (raster_) {
    cairo_surface_write_to_png_stream(raster_.get(), append_bytes, &out);
    return out;
  }
  if (!svg_) return out;
  const int w = std::max(1, static_cast<int>((width_ > 0 ? width_ : 100) * svg_scale));
  const int h = std::max(1, static_cast<int>((height_ > 0 ? height_ : 100) * svg_scale));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  try {
    draw(cr, 0, 0, w, h);
  } catch (...) {
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    throw;
  }
  cairo_destroy(cr);
  cairo_surface_write_to_png_stream(s, append_bytes, &out);
  cairo_surface_destroy(s);
  return out;
}

// Throws for an SVG, which has no raster to copy.
Image Image::rgb_copy() const {
  if (!raster_) throw ImageError("Kein Rasterbild vorhanden.");
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);  // transparent areas become white
  cairo_paint(cr);
  cairo_set_source_surface(cr, raster_.get(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    const std::string m = cairo_status_to_string(cairo_surface_status(s));
    cairo_surface_destroy(s);
    throw ImageError(m);
  }
  Image img = from_surface(s);
  // from_surface holds its own reference, so this drops only the one from creation.
  cairo_surface_destroy(s);
  return img;
}

// Asks for the file's image information without loading the picture; an unrecognised file gives 0
// by 0.
std::pair<int, int> image_pixel_size(const std::filesystem::path& path) {
  int w = 0, h = 0;
  if (!gdk_pixbuf_get_file_info(path.c_str(), &w, &h)) return {0, 0};
  return {w, h};
}

}  // namespace kestravane::exports

/*
 * Turns a page image and its change records into a new picture with black boxes, then writes it as
 * a PDF or a raster file. Both entry points share one path: render copies the page, words_to_black
 * picks the words, the boxes and the note are drawn into the copy, and a save function writes it
 * through atomic_export. Rendering is finished before any writing starts, so a page that cannot be
 * rendered stops the export before atomic_export is called. Failures that are not core::Error
 * reach the caller as ImageRedactError.
 */
#include "kestravane/export/image_redaction.h"

#include <cairo-pdf.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include "kestravane/core/clock.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/highlight.h"
#include "kestravane/export/atomic_export.h"
#include "kestravane/export/branding.h"
#include "kestravane/export/render/fonts.h"

namespace kestravane::exports {
namespace {

namespace fs = std::filesystem;

// Pages are taken as 300 dpi rasters when placed on a PDF page.
constexpr double POINTS_PER_PIXEL = 72.0 / 300.0;

// Draws straight into the given surface, with its baseline box starting 16 pixels above the lower
// edge: a page 3508 pixels high gets the text at y = 3492, and one lower than 16 pixels gets it at
// y = 0.
void draw_note(cairo_surface_t* surface, const std::string& note) {
  const int height = cairo_image_surface_get_height(surface);
  cairo_t* cr = cairo_create(surface);
  // The FreeType font map is requested by name because the fontconfig setting below applies only
  // to maps of that family. The configuration is set before the layout looks up its font.
  PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), document_font_config());
  PangoContext* context = pango_font_map_create_context(map);
  pango_cairo_context_set_resolution(context, 72.0);
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* desc = pango_font_description_from_string("Liberation Sans 11px");
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  pango_layout_set_text(layout, note.c_str(), -1);
  cairo_set_source_rgb(cr, 110 / 255.0, 110 / 255.0, 110 / 255.0);
  cairo_move_to(cr, 8, std::max(height - 16, 0));
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  g_object_unref(context);
  g_object_unref(map);
  // A cairo context keeps its first error, so one check after the last drawing call covers them
  // all. It must be read before the context is destroyed.
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status != CAIRO_STATUS_SUCCESS)
    throw ImageRedactError(std::string("Randnotiz konnte nicht gezeichnet werden: ") + cairo_status_to_string(status));
}

Image render(const RedactionPage& page, const std::vector<session::ChangeRecord>& changes) {
  if (!page.image || page.image->empty() || page.image->is_svg())
    throw ImageRedactError(
        "page_ocr enthaelt kein gerastertes Bild ('image'). Schwaerzen auf dem reinen OCR-Text ist nicht sicher "
        "genug -- die Seite muss vorher gerastert werden (siehe kestravane/ingest/ocr).");
  Image copy;
  try {
    // The boxes must not touch the caller's image, since copies of an Image share their pixels.
    // The copy also leaves behind the JPEG data that Image::load attaches to a surface; with that
    // data still attached, the PDF could embed the picture without its boxes.
    copy = page.image->rgb_copy();
  } catch (const std::exception& e) {
    throw ImageRedactError(std::string("Bild konnte nicht verarbeitet werden: ") + e.what());
  }
  cairo_surface_t* s = copy.surface();
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (std::size_t i : words_to_black(page, changes)) {
    const auto& w = page.words[i];
    cairo_rectangle(cr, w.left, w.top, w.width, w.height);
  }
  // All boxes form one path and are filled together. Under cairo's default winding rule,
  // overlapping boxes stay solid, and whole-pixel edges leave no half-covered border pixels.
  cairo_fill(cr);
  cairo_destroy(cr);
  const std::string note = "geschwaerzt am " + local_date(core::clock().time()) + " - Seite " +
                           std::to_string(page.page > 0 ? page.page : 1);
  // The note comes after the boxes so that a box at the lower edge cannot cover it.
  draw_note(s, note);
  cairo_surface_flush(s);
  return copy;
}

void save_pdf(const std::vector<Image>& images, const fs::path& path) {
  cairo_surface_t* pdf = cairo_pdf_surface_create(path.c_str(), 1, 1);
  cairo_t* cr = cairo_create(pdf);
  for (const auto& img : images) {
    const double w = img.width() * POINTS_PER_PIXEL, h = img.height() * POINTS_PER_PIXEL;
    // The page size has to be set before anything is drawn on that page; it replaces the 1 by 1
    // size given at creation. An image 2480 pixels wide gives a page of 595.2 points.
    cairo_pdf_surface_set_size(pdf, w, h);
    img.draw(cr, 0, 0, w, h);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // Finishing writes the rest of the document, so write errors may only show now. The status is
  // therefore read after this call and before the surface is released.
  cairo_surface_finish(pdf);
  const cairo_status_t status = cairo_surface_status(pdf);
  cairo_surface_destroy(pdf);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(status));
}

// Raster formats by extension: PNG through cairo, the rest through gdk-pixbuf.
void save_raster(const Image& img, const fs::path& path) {
  const std::string ext = core::lower(path.extension().string());
  if (ext == ".png") {
    const cairo_status_t status = cairo_surface_write_to_png(img.surface(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(status));
    return;
  }
  const char* type = ext == ".jpg" || ext == ".jpeg" ? "jpeg"
                     : ext == ".tif" || ext == ".tiff" ? "tiff"
                     : ext == ".bmp"                   ? "bmp"
                                                       : nullptr;
  if (!type) throw std::runtime_error("unbekanntes Bildformat '" + ext + "'");
  const int w = img.width(), h = img.height();
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
  cairo_surface_t* s = img.surface();
  // Pending drawing must reach memory before the pixels are read directly.
  cairo_surface_flush(s);
  const unsigned char* src = cairo_image_surface_get_data(s);
  const int src_stride = cairo_image_surface_get_stride(s);
  guchar* dst = gdk_pixbuf_get_pixels(pixbuf);
  const int dst_stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < h; ++y) {
    // Rows are addressed through each buffer's own stride, because rows may end in padding: 5
    // pixels take 15 bytes in the pixbuf, but its rows are aligned to 4 bytes and so take 16.
    const auto* p = reinterpret_cast<const uint32_t*>(src + y * src_stride);
    guchar* q = dst + y * dst_stride;
    for (int x = 0; x < w; ++x) {
      // Cairo stores a pixel as one native 32-bit number, the pixbuf as separate red, green and
      // blue bytes. 0x00FF8000 becomes 255, 128, 0 on either byte order.
      q[3 * x] = static_cast<guchar>(p[x] >> 16);
      q[3 * x + 1] = static_cast<guchar>(p[x] >> 8);
      q[3 * x + 2] = static_cast<guchar>(p[x]);
    }
  }
  GError* error = nullptr;
  const gboolean ok = gdk_pixbuf_save(pixbuf, path.c_str(), type, &error, nullptr);
  g_object_unref(pixbuf);
  if (!ok) {
    const std::string m = error ? error->message : "unbekannter Fehler";
    if (error) g_error_free(error);
    throw std::runtime_error(m);
  }
}

bool is_pdf(const fs::path& p) { return core::lower(p.extension().string()) == ".pdf"; }

}  // namespace

std::vector<std::size_t> words_to_black(const RedactionPage& page, const std::vector<session::ChangeRecord>& changes) {
  std::vector<std::size_t> hit;
  if (changes.empty()) return hit;
  const auto spans = engine::compute_spans(core::to_u32_lenient(page.text), changes);
  if (spans.empty()) return hit;
  for (std::size_t i = 0; i < page.words.size(); ++i) {
    const auto& w = page.words[i];
    if (w.text.empty() || !w.char_start) continue;
    // Offsets count code points, so the word is decoded before its length is taken: "Straße" has 6
    // code points but 7 bytes in UTF-8.
    const std::size_t start = *w.char_start, end = start + core::to_u32_lenient(w.text).size();
    for (const auto& span : spans) {
      // Both ranges exclude their end. A word at 10 to 15 is hit by a span from 14 to 20, but not
      // by one that starts at 15.
      if (start < span.end && end > span.start) {
        hit.push_back(i);
        break;
      }
    }
  }
  return hit;
}

fs::path redact_page(const RedactionPage& page, const std::vector<session::ChangeRecord>& changes, const fs::path& target) {
  const Image img = render(page, changes);
  try {
    atomic_export(target, [&](const fs::path& tmp) {
      // The temporary name ends with the target's name, so its extension names the format.
      is_pdf(target) ? save_pdf({img}, tmp) : save_raster(img, tmp);
    });
  } catch (const core::Error&) {
    // Errors that already belong to the program pass unchanged; the handler below wraps the rest,
    // such as the runtime_error of the save functions.
    throw;
  } catch (const std::exception& e) {
    throw ImageRedactError(std::string("Schwaerzung konnte nicht gespeichert werden: ") + e.what());
  }
  return target;
}

fs::path redact_pdf(const std::vector<RedactionPage>& pages, const std::vector<std::vector<session::ChangeRecord>>& changes,
                    const fs::path& target) {
  // The two lists are paired by index, so a page without findings still needs its own empty list.
  if (pages.size() != changes.size())
    throw ImageRedactError("Anzahl Seiten und Anzahl Aenderungslisten stimmen nicht ueberein (" +
                           std::to_string(pages.size()) + " vs. " + std::to_string(changes.size()) + ").");
  if (pages.empty()) throw ImageRedactError("Keine Seiten zum Schwaerzen uebergeben.");
  std::vector<Image> images;
  for (std::size_t i = 0; i < pages.size(); ++i) images.push_back(render(pages[i], changes[i]));
  try {
    atomic_export(target, [&](const fs::path& tmp) { save_pdf(images, tmp); });
  } catch (const core::Error&) {
    throw;
  } catch (const std::exception& e) {
    throw ImageRedactError(std::string("PDF konnte nicht gespeichert werden: ") + e.what());
  }
  return target;
}

}  // namespace kestravane::exports

/*
 * Draws millimetre-based pages on a cairo PDF surface and lets pango shape and wrap the text.
 * Multi-line cells and inline runs share one path: make_layout builds a layout from the current
 * font state, and draw_layout_lines places its lines, moves y down and starts new pages.
 * Single-line cells skip the page-break step. A page must be added before drawing, and close must
 * come last, because it runs the final footer, finishes the file and reports write errors.
 */
#include "kestravane/export/render/pdf_canvas.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include "kestravane/core/errors.h"

namespace kestravane::exports {
namespace {

constexpr double K = 72.0 / 25.4;  // points per millimetre

// Reports success without keeping the bytes, so a canvas without a file lays out and counts pages
// just like a real one.
cairo_status_t discard_output(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

double rgb01(int v) { return v / 255.0; }

}  // namespace

// Owns the pango layout together with the normalised text. The byte offsets of pango's lines refer
// to this text, not to the caller's string.
struct PdfCanvas::Layout {
  PangoLayout* layout = nullptr;
  std::string text;
  ~Layout() {
    if (layout) g_object_unref(layout);
  }
};

PdfCanvas::PdfCanvas(const std::filesystem::path& file, FontChoice font) : font_(std::move(font)) {
  surface_ = file.empty() ? cairo_pdf_surface_create_for_stream(discard_output, nullptr, PAGE_W * K, PAGE_H * K)
                          : cairo_pdf_surface_create(file.c_str(), PAGE_W * K, PAGE_H * K);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    const std::string m = cairo_status_to_string(cairo_surface_status(surface_));
    // The destructor does not run when the constructor throws, so the surface is released here.
    cairo_surface_destroy(surface_);
    throw core::FileError("PDF kann nicht angelegt werden: " + m);
  }
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Kestravane");
  cr_ = cairo_create(surface_);
  font_map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  // Without this the font map would match families against the machine's own fontconfig setup.
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map_), document_font_config());
  context_ = pango_font_map_create_context(font_map_);
  // At 72 dpi one point of font size equals one unit of the PDF surface, so sizes come out as true
  // points.
  pango_cairo_context_set_resolution(context_, 72.0);
  cairo_font_options_t* options = cairo_font_options_create();
  // Unhinted metrics keep glyph advances from being rounded to whole units, which would shift line
  // breaks.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_cairo_update_context(cr_, context_);
}

PdfCanvas::~PdfCanvas() {
  if (context_) g_object_unref(context_);
  if (font_map_) g_object_unref(font_map_);
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

void PdfCanvas::set_title(const std::string& title) {
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
}

// Changes the margins but not the current position; add_page moves that to the new left and top
// margin.
void PdfCanvas::set_margins(double left, double top, double right) {
  l_margin_ = left;
  t_margin_ = top;
  r_margin_ = right;
}

void PdfCanvas::set_auto_page_break(bool on, double margin) {
  auto_break_ = on;
  b_margin_ = margin;
}

// The old page's footer runs before cairo_show_page and before the page number rises, so it still
// draws on its own page and reads its own number. The header runs after the position is reset, and
// the body starts wherever the header leaves x and y.
void PdfCanvas::add_page() {
  if (page_ > 0) {
    if (footer) {
      // Keeps maybe_break from calling add_page again while the footer writes below the bottom
      // margin.
      in_footer_ = true;
      footer(*this);
      in_footer_ = false;
    }
    cairo_show_page(cr_);
  }
  ++page_;
  x = l_margin_;
  y = t_margin_;
  if (header) header(*this);
}

void PdfCanvas::close() {
  if (closed_) return;
  if (page_ == 0) add_page();
  if (footer) {
    in_footer_ = true;
    footer(*this);
    in_footer_ = false;
  }
  cairo_show_page(cr_);
  closed_ = true;
  // Finishing writes out what cairo still holds, so the status has to be read after it.
  cairo_surface_finish(surface_);
  const cairo_status_t status = cairo_surface_status(surface_);
  if (status == CAIRO_STATUS_WRITE_ERROR) throw core::FileError("PDF konnte nicht geschrieben werden.");
  if (status != CAIRO_STATUS_SUCCESS)
    throw core::InternalError(std::string("PDF konnte nicht erzeugt werden: ") + cairo_status_to_string(status));
}

// A style the font has no face for is dropped without an error. A size of zero or less keeps the
// current size.
void PdfCanvas::set_font(bool bold, bool italic, double size_pt) {
  bold_ = bold && font_.has_bold;
  italic_ = italic && font_.has_italic;
  if (size_pt > 0) size_pt_ = size_pt;
}

// Cairo has one source colour for text, strokes and fills, so it is set again before each drawing
// step.
void PdfCanvas::set_source(Rgb c) { cairo_set_source_rgb(cr_, rgb01(c.r), rgb01(c.g), rgb01(c.b)); }

std::unique_ptr<PdfCanvas::Layout> PdfCanvas::make_layout(const std::string& text, double width_mm, char align) {
  auto l = std::make_unique<Layout>();
  l->text = normalize_for_page(text, font_.active);
  l->layout = pango_layout_new(context_);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, font_.family.c_str());
  pango_font_description_set_weight(desc, bold_ ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, italic_ ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_size(desc, static_cast<int>(size_pt_ * PANGO_SCALE));
  pango_layout_set_font_description(l->layout, desc);
  pango_font_description_free(desc);
  if (width_mm > 0) {
    pango_layout_set_width(l->layout, static_cast<int>(width_mm * K * PANGO_SCALE));
    pango_layout_set_wrap(l->layout, PANGO_WRAP_WORD_CHAR);
  }
  pango_layout_set_alignment(l->layout, align == 'C'   ? PANGO_ALIGN_CENTER
                                        : align == 'R' ? PANGO_ALIGN_RIGHT
                                                       : PANGO_ALIGN_LEFT);
  pango_layout_set_text(l->layout, l->text.c_str(), static_cast<int>(l->text.size()));
  return l;
}

void PdfCanvas::maybe_break(double h) {
  // With a bottom margin of 20 the limit is 277 mm: a 5 mm line at y 272 still fits, one at 273
  // opens a new page. x is kept because add_page sets it to the left margin.
  if (auto_break_ && !in_footer_ && y + h > page_break_trigger()) {
    const double keep_x = x;
    add_page();
    x = keep_x;
  }
}

// Sets the layout's lines h apart from the current y; each line is placed
// at x0 plus its own offset (alignment, indent, right-to-left).
void PdfCanvas::draw_layout_lines(Layout& l, double x0, double h, double inset, bool page_breaks, bool fill_cells,
                                  double cell_w, bool border) {
  PangoLayoutIter* iter = pango_layout_get_iter(l.layout);
  const double size_mm = size_pt_ / K;
  double block_top = y;
  do {
    if (page_breaks) {
      const double before = y;
      maybe_break(h);
      // After a break the border box starts on the new page; measured from the old y it would mix
      // positions of two pages.
      if (y != before) block_top = y;
    }
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    if (fill_cells) {
      set_source(fill_);
      cairo_rectangle(cr_, x0 * K, y * K, cell_w * K, h * K);
      cairo_fill(cr_);
    }
    const double line_x = x0 + inset + static_cast<double>(logical.x) / PANGO_SCALE / K;
    // The baseline lies 0.3 of the font size below the middle of the line. At 10 pt (3.53 mm) and
    // h 5 that is 2.5 + 1.06 = 3.56 mm under the line's top, whatever the font's own line height.
    const double baseline = y + h / 2 + 0.3 * size_mm;
    set_source(text_);
    cairo_move_to(cr_, line_x * K, baseline * K);
    pango_cairo_show_layout_line(cr_, line);
    y += h;
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  if (border) {
    set_source(draw_);
    cairo_set_line_width(cr_, line_width_ * K);
    cairo_rectangle(cr_, x0 * K, block_top * K, cell_w * K, (y - block_top) * K);
    cairo_stroke(cr_);
  }
}

// Uses the same inner width as multi_cell, so the line count matches what is drawn later, provided
// the same font is set first. Empty text still gives one line.
std::vector<std::string> PdfCanvas::wrap_lines(double w, const std::string& text) {
  auto l = make_layout(text, w - 2 * CELL_MARGIN, 'L');
  std::vector<std::string> lines;
  for (GSList* it = pango_layout_get_lines_readonly(l->layout); it; it = it->next) {
    auto* line = static_cast<PangoLayoutLine*>(it->data);
    lines.push_back(l->text.substr(static_cast<std::size_t>(line->start_index), static_cast<std::size_t>(line->length)));
  }
  return lines;
}

void PdfCanvas::multi_cell(double w, double h, const std::string& text, bool border, char align, bool fill) {
  // A width of zero or less reaches to the right margin: from x 20 with a right margin of 20 it is
  // 170 mm.
  if (w <= 0) w = PAGE_W - r_margin_ - x;
  auto l = make_layout(text, w - 2 * CELL_MARGIN, align);
  draw_layout_lines(*l, x, h, CELL_MARGIN, true, fill, w, border);
  x = l_margin_;
}

// Draws the first line of the text without wrapping, clipping or a page break, and leaves y alone.
// The layout has no width, so alignment is worked out here: a 30 mm text set 'R' in a 45 mm box at
// x 145 starts at 145 + 45 - 1 - 30 = 159.
void PdfCanvas::cell(double w, double h, const std::string& text, char align) {
  auto l = make_layout(text, -1, 'L');
  PangoRectangle logical;
  pango_layout_get_extents(l->layout, nullptr, &logical);
  const double text_w = static_cast<double>(logical.width) / PANGO_SCALE / K;
  double tx = x + CELL_MARGIN;
  if (align == 'R') tx = x + w - CELL_MARGIN - text_w;
  if (align == 'C') tx = x + (w - text_w) / 2;
  PangoLayoutLine* line = pango_layout_get_line_readonly(l->layout, 0);
  set_source(text_);
  cairo_move_to(cr_, tx * K, (y + h / 2 + 0.3 * size_pt_ / K) * K);
  if (line) pango_cairo_show_layout_line(cr_, line);
  x += w;
}

void PdfCanvas::write_runs(double h, const std::vector<InlineRun>& runs) {
  std::string text;
  PangoAttrList* attrs = pango_attr_list_new();
  for (const auto& run : runs) {
    // Attributes are addressed by byte offset, so the run is normalised before its start and end
    // are taken; a later replacement such as a dash by "--" would shift them.
    const std::string piece = normalize_for_page(run.text, font_.active);
    const auto start = static_cast<guint>(text.size());
    text += piece;
    const auto end = static_cast<guint>(text.size());
    if (run.bold && font_.has_bold) {
      PangoAttribute* a = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
      a->start_index = start;
      a->end_index = end;
      pango_attr_list_insert(attrs, a);
    }
    if (run.italic && font_.has_italic) {
      PangoAttribute* a = pango_attr_style_new(PANGO_STYLE_ITALIC);
      a->start_index = start;
      a->end_index = end;
      pango_attr_list_insert(attrs, a);
    }
  }
  const bool keep_bold = bold_, keep_italic = italic_;
  // The base font must be plain, or runs without markup would inherit a bold or italic set
  // earlier.
  bold_ = italic_ = false;
  auto l = make_layout("", text_width(), 'L');
  bold_ = keep_bold;
  italic_ = keep_italic;
  l->text = text;  // already normalised run by run
  pango_layout_set_text(l->layout, l->text.c_str(), static_cast<int>(l->text.size()));
  pango_layout_set_attributes(l->layout, attrs);
  pango_attr_list_unref(attrs);
  // The indent moves the first line to the current x; continuation lines begin at the left margin.
  // x 24 with a margin of 20 indents by 4 mm.
  pango_layout_set_indent(l->layout, static_cast<int>((x - l_margin_) * K * PANGO_SCALE));
  draw_layout_lines(*l, l_margin_, h, 0, true, false, text_width(), false);
  x = l_margin_;
}

void PdfCanvas::line(double x1, double y1, double x2, double y2) {
  set_source(draw_);
  cairo_set_line_width(cr_, line_width_ * K);
  cairo_move_to(cr_, x1 * K, y1 * K);
  cairo_line_to(cr_, x2 * K, y2 * K);
  cairo_stroke(cr_);
}

void PdfCanvas::rect(double rx, double ry, double w, double h, bool fill, bool stroke) {
  cairo_rectangle(cr_, rx * K, ry * K, w * K, h * K);
  if (fill) {
    set_source(fill_);
    // Filling clears the path, so it is preserved when the outline is still to be drawn on top.
    stroke ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
  }
  if (stroke) {
    set_source(draw_);
    cairo_set_line_width(cr_, line_width_ * K);
    cairo_stroke(cr_);
  }
}

void PdfCanvas::image(const Image& img, double ix, double iy, double w, double h) {
  img.draw(cr_, ix * K, iy * K, w * K, h * K);
}

}  // namespace kestravane::exports

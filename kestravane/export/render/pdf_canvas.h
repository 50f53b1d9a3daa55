// PdfCanvas: a small A4 page writer on cairo and pango with millimetre
// units, in the manner of classic PDF libraries: a current position,
// margins, automatic page breaks at a bottom margin that can be suspended,
// per-page header and footer callbacks, multi-line cells with borders,
// fill and alignment (and a dry run that returns the wrapped lines),
// flowing text of inline runs, lines, rectangles and images.
//
// Text is shaped by pango (HarfBuzz), so Arabic is joined and set right to
// left; fonts come from the private configuration of fonts.h and are
// embedded as subsets. Every string is normalised for the page
// (normalize_for_page) before it is set. Font selection follows the
// document's FontChoice: with an embedded Unicode font, italic is dropped
// and bold is used only when the font has a bold face.
//
// Thread-safety: one canvas belongs to one rendering on one thread.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestravane/export/blocks.h"
#include "kestravane/export/branding.h"
#include "kestravane/export/render/fonts.h"
#include "kestravane/export/images.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoLayout PangoLayout;

namespace kestravane::exports {

class PdfCanvas {
 public:
  static constexpr double PAGE_W = 210.0, PAGE_H = 297.0;

  // Writes to `file`, or discards the output when `file` is empty (used to
  // count pages before the real pass).
  PdfCanvas(const std::filesystem::path& file, FontChoice font);
  ~PdfCanvas();
  PdfCanvas(const PdfCanvas&) = delete;
  PdfCanvas& operator=(const PdfCanvas&) = delete;

  // ---- pages and geometry ------------------------------------------------
  void set_margins(double left, double top, double right);
  void set_auto_page_break(bool on, double margin);
  bool auto_page_break() const { return auto_break_; }
  double bottom_margin() const { return b_margin_; }
  double page_break_trigger() const { return PAGE_H - b_margin_; }
  double left_margin() const { return l_margin_; }
  double top_margin() const { return t_margin_; }
  double text_width() const { return PAGE_W - l_margin_ - r_margin_; }
  void add_page();
  int page() const { return page_; }
  std::function<void(PdfCanvas&)> header, footer;
  double x = 0, y = 0;

  // ---- state -------------------------------------------------------------
  void set_font(bool bold, bool italic, double size_pt);
  double font_size_pt() const { return size_pt_; }
  void set_text_color(Rgb c) { text_ = c; }
  void set_draw_color(Rgb c) { draw_ = c; }
  void set_fill_color(Rgb c) { fill_ = c; }
  void set_line_width(double mm) { line_width_ = mm; }
  bool unicode_active() const { return font_.active; }
  void set_title(const std::string& title);

  // ---- text --------------------------------------------------------------
  // The lines the text wraps into in a cell of width w (dry run).
  std::vector<std::string> wrap_lines(double w, const std::string& text);
  // A multi-line cell at the current position; afterwards x is the left
  // margin and y below the cell. align: 'L', 'C', 'R'.
  void multi_cell(double w, double h, const std::string& text, bool border = false, char align = 'L', bool fill = false);
  // One line in a box of w x h at the current position; x moves right by w.
  void cell(double w, double h, const std::string& text, char align = 'L');
  // Flowing text from the current x, wrapping at the right margin,
  // continuation lines at the left margin; ends with a line break of h.
  void write_runs(double h, const std::vector<InlineRun>& runs);
  void ln(double h) {
    x = l_margin_;
    y += h;
  }

  // ---- drawing -----------------------------------------------------------
  void line(double x1, double y1, double x2, double y2);
  void rect(double x, double y, double w, double h, bool fill, bool stroke);
  void image(const Image& img, double x, double y, double w, double h);

  // Finishes the document (the footer of the last page runs first).
  void close();

 private:
  struct Layout;
  std::unique_ptr<Layout> make_layout(const std::string& text, double width_mm, char align);
  void draw_layout_lines(Layout& layout, double x0, double h, double inset, bool page_breaks, bool fill_cells,
                         double cell_w, bool border);
  void maybe_break(double h);
  void set_source(Rgb c);

  FontChoice font_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoFontMap* font_map_ = nullptr;
  PangoContext* context_ = nullptr;
  int page_ = 0;
  bool in_footer_ = false;
  bool closed_ = false;
  double l_margin_ = 10, t_margin_ = 10, r_margin_ = 10, b_margin_ = 20;
  bool auto_break_ = true;
  bool bold_ = false, italic_ = false;
  double size_pt_ = 10;
  Rgb text_{0, 0, 0}, draw_{0, 0, 0}, fill_{255, 255, 255};
  double line_width_ = 0.2;
  static constexpr double CELL_MARGIN = 1.0;  // mm inside a cell, left and right
};

}  // namespace kestravane::exports

/*
 * Lays out document text or ready-made report blocks as a PDF. A script is chosen from the text
 * first, then a canvas with the matching font is filled from top to bottom and closed, inside the
 * callback of atomic_export. Documents take one pass and carry their footer once, at the end;
 * reports take two, because the page total in their running footer is known after the first. Both
 * share the block layout, which hands the current y from block to block and sets text and draw
 * colours back to black.
 */
#include "kestravane/export/render/pdf_renderer.h"

#include <algorithm>
#include <iostream>

#include "kestravane/core/clock.h"
#include "kestravane/core/unicode.h"
#include "kestravane/export/atomic_export.h"
#include "kestravane/export/closing_line.h"
#include "kestravane/export/render/pdf_canvas.h"

namespace kestravane::exports {
namespace {

constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb GREY_META{100, 100, 100};
constexpr Rgb GREY_FOOTER{150, 150, 150};
constexpr Rgb GREY_LABEL{120, 120, 120};
constexpr Rgb GREY_HEADER{156, 163, 175};

// Used for logo problems, which are reported on the error stream while the rendering goes on
// without the picture.
void warn(const std::string& message) { std::cerr << "[export] " << message << "\n"; }

// Collects paragraph texts, table cells and item fields, so that a script found in a single table
// cell still takes part in the font choice.
std::string block_texts(const std::vector<Block>& blocks) {
  std::string all;
  for (const auto& b : blocks) {
    all += b.text + " ";
    for (const auto& row : b.rows)
      for (const auto& cell : row) all += cell + " ";
    for (const auto& item : b.items) all += item.value + " " + item.label + " " + item.tone + " ";
  }
  return all;
}

// ---- block layout ------------------------------------------------------------------------------

void layout_table(PdfCanvas& c, const Block& b) {
  if (b.rows.empty()) return;
  const double W = c.text_width(), L = c.left_margin();
  // The first row fixes the number of columns; shorter rows are filled up with empty cells. The
  // minimum of 1 avoids a division by zero when that row is empty. Four columns in 170 mm are 42.5
  // mm wide.
  const std::size_t columns = std::max<std::size_t>(1, b.rows.front().size());
  const double cw = W / static_cast<double>(columns);
  c.set_fill_color({240, 240, 240});
  for (std::size_t r = 0; r < b.rows.size(); ++r) {
    const bool header = r == 0;
    c.set_font(header, false, 9);
    const auto& row = b.rows[r];
    const std::size_t cells = std::min(row.size(), columns);  // extra cells are clipped
    std::size_t lines = 1;
    // The longest cell sets the row height: three wrapped lines give 15 mm. The row's font must
    // already be set, since bold header text can wrap differently.
    for (std::size_t i = 0; i < cells; ++i) lines = std::max(lines, c.wrap_lines(cw, row[i]).size());
    const double row_h = 5.0 * static_cast<double>(lines);
    const bool was_auto = c.auto_page_break();
    const double margin = c.bottom_margin();
    // Breaks inside a cell would scatter one row over two pages, so automatic breaks are off while
    // the row is drawn and the whole row moves to a new page beforehand if it does not fit. The
    // margin is passed on unchanged because the limit is computed from it.
    c.set_auto_page_break(false, margin);
    if (c.y + row_h > c.page_break_trigger()) c.add_page();
    const double top = c.y;
    for (std::size_t i = 0; i < columns; ++i) {
      // multi_cell leaves x at the left margin and y below its text, so the position is set again
      // for each column.
      c.x = L + static_cast<double>(i) * cw;
      c.y = top;
      c.multi_cell(cw, 5, i < cells ? row[i] : "", true, 'L', header);
    }
    c.x = L;
    c.y = top + row_h;
    c.set_auto_page_break(was_auto, margin);
  }
  c.set_font(false, false, 10);
  c.y += 3;
}

// Inline markup of a paragraph or bullet text; report blocks are taken
// literally (their texts are built, not written in Markdown, and masked
// values such as "M***" must keep their stars).
std::vector<InlineRun> runs_of(const std::string& text, bool literal) {
  if (literal) return {InlineRun{text, false, false}};
  return parse_inline(text);
}

// Draws the blocks in order, starting at the canvas's current y. A kind that matches none of the
// named branches is set as a paragraph, or as a 3 mm gap when its text is blank.
void layout_blocks(PdfCanvas& c, const std::vector<Block>& blocks, std::string_view lang, bool literal = false) {
  const double W = c.text_width(), L = c.left_margin();
  for (const auto& b : blocks) {
    if (b.kind == "kpi") {
      // The tiles share the text width: four items in 170 mm get 42.5 mm each, of which 2 mm stay
      // free as a gap. The minimum of 1 guards the division when there are no items.
      const std::size_t n = std::max<std::size_t>(b.items.size(), 1);
      const double w = W / static_cast<double>(n), top = c.y;
      for (std::size_t i = 0; i < b.items.size(); ++i) {
        const double x = L + static_cast<double>(i) * w;
        c.set_draw_color({220, 220, 220});
        c.rect(x, top, w - 2, 20, false, true);
        c.set_font(true, false, 16);
        c.set_text_color(hex_to_rgb(tone_colors(b.items[i].tone).foreground));
        c.x = x + 2;
        c.y = top + 2;
        c.cell(w - 6, 8, b.items[i].value);
        c.set_font(false, false, 7);
        c.set_text_color(GREY_LABEL);
        c.x = x + 2;
        c.y = top + 11;
        c.cell(w - 6, 5, b.items[i].label);
      }
      c.set_text_color(BLACK);
      c.set_draw_color(BLACK);
      c.set_font(false, false, 10);
      c.x = L;
      // cell does not move y, so the step is made here: 20 mm of tile and 4 mm of space.
      c.y = top + 24;
    } else if (b.kind == "status") {
      const ToneColors tone = tone_colors(b.tone);
      const std::string body = b.items.empty() ? "" : b.items.front().label;
      // The box has to be painted before the text that lies on it, so its height is measured
      // first. Font, size and width must match the drawing calls below, or the text would not fit
      // the box.
      c.set_font(true, false, 10);
      const auto title_lines = c.wrap_lines(W - 4, b.text).size();
      c.set_font(false, false, 9);
      const auto body_lines = body.empty() ? 0 : c.wrap_lines(W - 4, body).size();
      // One title line and two body lines give 6 + 10 + 6 = 22 mm; the last 6 are 3 mm of padding
      // above and below.
      const double box_h = 6.0 * static_cast<double>(title_lines) + 5.0 * static_cast<double>(body_lines) + 6;
      const double top = c.y;
      c.set_fill_color(hex_to_rgb(tone.background));
      c.set_draw_color(hex_to_rgb(tone.border));
      c.rect(L, top, W, box_h, true, true);
      c.set_text_color(hex_to_rgb(tone.foreground));
      c.set_font(true, false, 10);
      c.x = L + 2;
      c.y = top + 3;
      c.multi_cell(W - 4, 6, b.text);
      if (!body.empty()) {
        c.set_font(false, false, 9);
        c.x = L + 2;
        c.multi_cell(W - 4, 5, body);
      }
      c.set_text_color(BLACK);
      c.set_draw_color(BLACK);
      c.set_font(false, false, 10);
      c.x = L;
      c.y = top + box_h + 3;
    } else if (b.kind == "note") {
      c.set_font(false, true, 8.5);
      c.set_text_color(GREY_LABEL);
      c.x = L;
      c.multi_cell(W, 4.5, b.text);
      c.set_text_color(BLACK);
      c.set_font(false, false, 10);
      c.y += 1;
    } else if (b.kind == "heading") {
      // Extra space goes above a heading except at the top of a page, where it would push the text
      // down for no use; half a millimetre of tolerance absorbs rounding.
      if (c.y > c.top_margin() + 0.5) c.y += b.level == 1 ? 4 : 3;
      c.set_font(true, false, b.level == 1 ? 13 : b.level == 2 ? 12 : 11);
      c.x = L;
      c.multi_cell(W, 6, b.text);
      c.set_font(false, false, 10);
      c.y += 1;
    } else if (b.kind == "hr") {
      c.set_draw_color({200, 200, 200});
      c.line(L, c.y + 1, L + W, c.y + 1);
      c.set_draw_color(BLACK);
      c.y += 4;
    } else if (b.kind == "bullet") {
      c.set_font(false, false, 10);
      // The 4 mm indent applies to the first line; write_runs puts wrapped lines back at the left
      // margin.
      c.x = L + 4;
      std::vector<InlineRun> runs = runs_of("- " + b.text, literal);
      c.write_runs(5, runs);
      c.x = L;
    } else if (b.kind == "table") {
      layout_table(c, b);
    } else if (core::strip(b.text).empty()) {
      c.y += 3;
    } else {
      c.set_font(false, false, 10);
      c.x = L;
      c.write_runs(5, runs_of(b.text, literal));
      // A closing line gets 15 mm of free space below it before the next block.
      if (is_closing_line(b.text, lang)) c.y += 15;
    }
  }
}

// ---- document PDF ------------------------------------------------------------------------------

struct LogoBox {
  double width = 0;  // 0: none recorded
  double height = 0;
};

// Draws the logo at the page's upper left margin and returns its size in millimetres. A missing
// path or file, or a picture that fails to load, gives an empty box, and the letterhead text then
// starts at the left margin.
LogoBox draw_letterhead_logo(PdfCanvas& c, const CompanyProfile& p) {
  LogoBox box;
  std::error_code ec;
  // The overload with an error code reports failure as "not there" instead of throwing.
  if (p.logo_path.empty() || !std::filesystem::exists(p.logo_path, ec)) return box;
  constexpr double MAX_W = 90;
  try {
    const Image img = Image::load(p.logo_path);
    double h = p.logo_height_mm;
    if (!img.is_svg() && img.height() > 0) {
      // The profile sets the height and the width follows from the pixels. A 1200 x 300 picture at
      // 30 mm would be 120 mm wide, so it is cut back to 90 mm and the height recomputed to 22.5
      // mm.
      double w = h * img.width() / img.height();
      if (w > MAX_W) {
        w = MAX_W;
        h = MAX_W * img.height() / img.width();
      }
      c.image(img, 20, 20, w, h);
      box = {w, h};
    } else {
      h = std::min(h, MAX_W);
      // The width follows from the picture's own proportions (square when unknown).
      const double w = img.width() > 0 && img.height() > 0 ? h * img.width() / img.height() : h;
      c.image(img, 20, 20, std::min(w, MAX_W), h);
      box = {std::min(w, MAX_W), h};
    }
  } catch (const std::exception& e) {
    warn("Firmen-Logo konnte nicht eingebettet werden: " + p.logo_path + " (" + e.what() + ")");
    return {};
  }
  return box;
}

void draw_letterhead(PdfCanvas& c, const CompanyProfile& p, const std::string& case_id, const std::string& date,
                     const DocLabels& labels) {
  constexpr double TOP = 20, GAP = 5, DATE_W = 45, MIN_NAME_W = 30;
  const LogoBox logo = draw_letterhead_logo(c, p);
  const double tx = logo.width > 0 ? 20 + logo.width + GAP : 20;
  // The name column gets what logo and date column leave of the 170 mm. Without a logo that is 125
  // mm; a 40 mm logo puts tx at 65 and leaves 80; the widest logo of 90 mm leaves exactly the
  // minimum of 30.
  const double name_w = std::max(MIN_NAME_W, 170 - (tx - 20) - DATE_W);

  c.set_font(false, false, 9);
  c.set_text_color(GREY_META);
  // The right-hand column moves down line by line, so the date takes the top line when there is no
  // case id.
  double date_y = TOP;
  if (!case_id.empty()) {
    c.x = 145;
    c.y = date_y;
    c.cell(DATE_W, 5, std::string(labels.case_label) + ": " + case_id, 'R');
    date_y += 5;
  }
  c.x = 145;
  c.y = date_y;
  c.cell(DATE_W, 5, std::string(labels.created) + ": " + date, 'R');
  date_y += 5;

  c.y = TOP;
  if (!p.company_name.empty()) {
    c.set_font(true, false, 13);
    c.set_text_color(BLACK);
    c.x = tx;
    c.multi_cell(name_w, 6, p.company_name);
  }
  if (!p.address.empty()) {
    c.set_font(false, false, 8);
    c.set_text_color(GREY_META);
    c.x = tx;
    c.multi_cell(name_w, 4, p.address);
  }
  // The accent line goes under the tallest of logo, name column and date column. If the logo ends
  // at 40 mm and both texts at 30, the line is at 42 and the body starts at 46.
  const double row_end = std::max({TOP + logo.height, c.y, date_y});
  c.set_draw_color(hex_to_rgb(p.accent_color.empty() ? DEFAULT_ACCENT : p.accent_color));
  c.set_line_width(0.7);
  c.line(20, row_end + 2, 190, row_end + 2);
  // Back to the canvas's default width; otherwise later table borders and boxes would be drawn as
  // thick as the accent line.
  c.set_line_width(0.2);
  c.set_draw_color(BLACK);
  c.set_text_color(BLACK);
  c.x = 20;
  c.y = row_end + 6;
}

void write_document_footer(PdfCanvas& c, const std::string& footer) {
  if (core::strip(footer).empty()) return;
  c.set_font(false, false, 8);
  c.set_text_color(GREY_FOOTER);
  const double lines = static_cast<double>(c.wrap_lines(c.text_width(), footer).size());
  // The footer lies below the break limit of the body, so automatic breaks would send its lines to
  // a new page.
  c.set_auto_page_break(false, c.bottom_margin());
  // The block ends 10 mm above the page edge: two lines start at 297 - 10 - 10 = 277 mm. If the
  // body comes closer than 2 mm to that, the footer goes on a page of its own.
  double top = PdfCanvas::PAGE_H - 10 - 5 * lines;
  if (top < c.y + 2) {
    c.add_page();
    top = PdfCanvas::PAGE_H - 10 - 5 * lines;
  }
  // A footer too tall for the page starts at the top margin instead of above the sheet.
  c.y = std::max(top, c.top_margin());
  c.x = c.left_margin();
  c.multi_cell(c.text_width(), 5, footer, false, 'C');
  c.set_text_color(BLACK);
}

// Sets letterhead, title, meta lines, body and footer in this order, each starting where the one
// before left y, and closes the canvas.
void render_document(PdfCanvas& c, const std::string& body, const PdfOptions& o, const std::string& date) {
  const DocLabels labels = doc_labels(o.lang);
  c.set_margins(20, 20, 20);
  c.set_auto_page_break(true, 20);
  c.add_page();
  const bool letterhead = o.profile != nullptr && o.profile->is_active();
  if (letterhead) draw_letterhead(c, *o.profile, o.case_id, date, labels);
  if (!o.title.empty()) {
    c.set_font(true, false, 15);
    c.x = c.left_margin();
    c.multi_cell(c.text_width(), 8, o.title);
    c.y += 2;
  }
  // The letterhead already shows case id and date, so they are written here just for documents
  // without one.
  if (!letterhead) {
    c.set_font(false, false, 9);
    c.set_text_color(GREY_META);
    if (!o.case_id.empty()) c.multi_cell(c.text_width(), 5, std::string(labels.case_label) + ": " + o.case_id);
    c.multi_cell(c.text_width(), 5, std::string(labels.created) + ": " + date);
    c.set_text_color(BLACK);
  }
  c.y += 4;
  c.set_font(false, false, 10);
  // Normalising before parsing lets the parser see plain characters: a line that starts with a
  // typographic bullet reaches it with "-". The second normalisation during layout finds nothing
  // left to change.
  layout_blocks(c, parse(normalize_for_page(body, c.unicode_active())), o.lang);
  write_document_footer(c, render_footer_text(o.profile, o.lang, o.product_note));
  c.close();
}

// ---- report PDF --------------------------------------------------------------------------------

void render_report(PdfCanvas& c, const std::vector<Block>& blocks, const ReportMeta& m, int total_pages) {
  const DocLabels labels = doc_labels(m.lang);
  const std::string running = std::string(report_running_title(m.lang));
  const std::string footer_text = render_footer_text(m.profile, m.lang, true);
  c.set_margins(20, 22, 20);
  c.set_auto_page_break(true, 20);
  // Both callbacks hold references to local variables of this function. That works because they
  // run inside add_page and close, and close is the last call here; the canvas must not start
  // pages after the return.
  c.header = [&](PdfCanvas& p) {
    p.set_font(false, false, 7);
    p.set_text_color(GREY_HEADER);
    p.x = PdfCanvas::PAGE_W - 20 - 80;
    p.y = 8;
    p.cell(80, 5, running, 'R');
    p.set_text_color(BLACK);
    // add_page leaves the position where the header puts it, so it has to go back to the margins
    // for the body.
    p.x = p.left_margin();
    p.y = p.top_margin();
  };
  c.footer = [&](PdfCanvas& p) {
    const double half = p.text_width() / 2;
    p.set_font(false, false, 7.5);
    p.set_text_color(GREY_HEADER);
    p.x = p.left_margin();
    p.y = PdfCanvas::PAGE_H - 14;
    p.cell(half, 5, footer_text, 'L');
    // The counting pass has no total yet and prints "?". Since cell does not wrap, the different
    // length cannot change the number of pages.
    const std::string total = total_pages > 0 ? std::to_string(total_pages) : "?";
    p.cell(half, 5, m.report_id + " · " + std::string(labels.page) + " " + std::to_string(p.page()) + "/" + total, 'R');
    p.set_text_color(BLACK);
  };
  c.add_page();

  // Title block.
  const double top = c.top_margin();
  double col = 20;
  if (auto logo = product_logo_path()) {
    try {
      c.image(Image::load(*logo), 20, top, 20, 20);
      // The text column moves right only after the logo has been drawn: 20 mm of picture and 4 mm
      // of gap. If loading fails it keeps the full 170 mm instead of 146.
      col = 44;
    } catch (const std::exception& e) {
      warn("Produktlogo konnte nicht in den Bericht eingebettet werden: " + *logo + " (" + e.what() + ")");
    }
  }
  const double col_w = 190 - col;
  c.y = top;
  if (m.profile != nullptr && m.profile->is_active() && !m.profile->company_name.empty()) {
    c.set_font(true, false, 11);
    c.set_text_color(hex_to_rgb(report_accent(m.profile)));
    c.x = col;
    c.multi_cell(col_w, 5, m.profile->company_name);
  }
  c.set_font(true, false, 15);
  c.set_text_color(hex_to_rgb(report_accent(m.profile)));
  c.x = col;
  c.multi_cell(col_w, 7, m.title);
  c.set_font(false, false, 9);
  c.set_text_color(GREY_META);
  c.x = col;
  c.multi_cell(col_w, 5, m.subtitle);
  c.x = 20;
  // Continues below the title texts or the 20 mm logo area, whichever is lower: with top 22 and
  // texts ending at 38 that is 42 + 3 = 45. The area is reserved even without a logo.
  c.y = std::max(c.y, top + 20) + 3;

  const std::string meta = std::string(labels.case_label) + ": " + m.case_id + "  |  " + std::string(labels.created) +
                           ": " + local_datetime(m.generated_at) + "  |  " + std::string(labels.report_id) + ": " +
                           m.report_id + "  |  " + m.status_label;
  c.multi_cell(c.text_width(), 5, meta);
  c.set_text_color(BLACK);
  c.y += 3;
  c.set_font(false, false, 10);
  layout_blocks(c, blocks, "de", true);
  c.close();
}

}  // namespace

std::filesystem::path export_pdf(std::string_view text, const std::filesystem::path& target, const PdfOptions& o) {
  const std::string body = strip_repeated_letterhead(text, o.profile);
  // The title and the case id are set in the same font as the body, so
  // they take part in the choice.
  const Script script = choose_script(body + "\n" + o.title + "\n" + o.case_id, o.latin_ext || o.lang == "tr");
  // Read once before rendering; the same string serves the letterhead or the meta line.
  const std::string date = local_datetime(core::clock().time());
  // An unsupported script has already thrown at this point, so no output is begun for it. The
  // canvas is closed in render_document, so the file is complete before the callback returns.
  return atomic_export(target, [&](const std::filesystem::path& tmp) {
    PdfCanvas canvas(tmp, font_for(script));
    if (!o.title.empty()) canvas.set_title(o.title);
    render_document(canvas, body, o, date);
  });
}

// Renders the report twice with the same font, blocks and meta data, so both passes break pages at
// the same places and the counted total fits the written file.
std::filesystem::path export_report_pdf(const std::vector<Block>& blocks, const std::filesystem::path& target,
                                        const ReportMeta& m) {
  const bool wish = m.latin_ext || m.lang == "tr";
  const std::string all = block_texts(blocks) + " " + m.title + " " + m.subtitle + " " + m.case_id;
  Script script = Script::none;
  // With the wish set, letters alone decide, and Latin letters above U+00FF select the Noto font
  // directly. Without it, choose_script also looks at other characters above U+00FF and switches
  // when Noto covers them.
  if (wish) {
    script = detect_script(all, true);
    if (script == Script::unsupported) throw UnsupportedScriptError();
  } else {
    script = choose_script(all, false);
  }
  // First pass counts the pages for "Seite n/N"; the second writes.
  int total = 0;
  {
    // An empty path makes the canvas discard its output, so counting leaves no file behind.
    PdfCanvas counter({}, font_for(script));
    render_report(counter, blocks, m, 0);
    total = counter.page();
  }
  return atomic_export(target, [&](const std::filesystem::path& tmp) {
    PdfCanvas canvas(tmp, font_for(script));
    canvas.set_title(m.title);
    render_report(canvas, blocks, m, total);
  });
}

}  // namespace kestravane::exports

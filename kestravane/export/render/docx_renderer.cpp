/*
 * Renders text or ready-made report blocks into a DocxDocument and writes it to disk. Both export
 * functions build a heading area, send the body through add_docx_blocks, fill the footer and then
 * call save(), which sees only what was added before it. The finished bytes go to atomic_export,
 * whose callback writes them to the path it receives. Small builders nest runs in paragraphs and
 * paragraphs in cells. A logo that raises an exception costs a warning on stderr, not the export.
 */
#include "kestravane/export/render/docx_renderer.h"

#include <algorithm>
#include <iostream>

#include "kestravane/core/clock.h"
#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"
#include "kestravane/export/atomic_export.h"
#include "kestravane/export/closing_line.h"
#include "kestravane/export/images.h"

namespace kestravane::exports {
namespace {

constexpr Rgb GREY_SECONDARY{102, 102, 102};
constexpr Rgb GREY_META{153, 153, 153};

void warn(const std::string& message) { std::cerr << "[export] " << message << "\n"; }

// A size of 0 leaves the font size to the paragraph style, and no colour means none is written.
DocxRun run(std::string text, double size, bool bold = false, std::optional<Rgb> color = std::nullopt,
            bool italic = false) {
  DocxRun r;
  r.text = std::move(text);
  r.size_pt = size;
  r.bold = bold;
  r.italic = italic;
  r.color = color;
  return r;
}

DocxParagraph paragraph_of(std::vector<DocxRun> runs, std::string style = {}) {
  DocxParagraph p;
  p.style = std::move(style);
  p.runs = std::move(runs);
  return p;
}

DocxCell cell_of(std::vector<DocxParagraph> paragraphs) {
  DocxCell c;
  c.paragraphs = std::move(paragraphs);
  return c;
}

// Report blocks are taken literally (see add_docx_blocks).
std::vector<DocxRun> inline_runs(std::string_view text, bool literal) {
  if (literal) return {run(std::string(text), 11, false, std::nullopt, false)};
  std::vector<DocxRun> runs;
  for (const auto& r : parse_inline(text)) runs.push_back(run(r.text, 11, r.bold, std::nullopt, r.italic));
  return runs;
}

// The picture of an image file for a DOCX: PNG and JPEG as they are, other
// raster formats and SVG converted to PNG.
DocxPicture picture_of(const std::filesystem::path& path, double width_mm, double height_mm) {
  // The image is loaded even when the file's own bytes are used, because the width calculation
  // below may need its pixel size.
  const Image img = Image::load(path);
  const std::string ext = core::lower(path.extension().string());
  DocxPicture pic;
  if (ext == ".jpg" || ext == ".jpeg") {
    pic.bytes = core::read_file(path);
    // Both spellings of the extension map to "jpeg", the form the package declares a content type
    // for.
    pic.extension = "jpeg";
  } else if (ext == ".png") {
    pic.bytes = core::read_file(path);
    pic.extension = "png";
  } else {
    pic.bytes = img.png_bytes();
    pic.extension = "png";
  }
  if (width_mm <= 0) {  // height only: the width follows from the picture
    // Multiplying by the double first avoids integer division: 15 mm high at 400 x 100 pixels
    // gives 60 mm. If the pixel size is unknown, the picture becomes a square.
    width_mm = img.width() > 0 && img.height() > 0 ? height_mm * img.width() / img.height() : height_mm;
  }
  pic.width_mm = width_mm;
  pic.height_mm = height_mm;
  return pic;
}

void add_table_block(DocxDocument& doc, const Block& b) {
  if (b.rows.empty()) return;
  // The first row fixes the column count, with at least one column. In later rows, missing cells
  // become empty text and surplus cells are left out, so every row fits the grid.
  const std::size_t columns = std::max<std::size_t>(1, b.rows.front().size());
  DocxTable t;
  t.style = "LightGridAccent1";
  for (std::size_t r = 0; r < b.rows.size(); ++r) {
    std::vector<DocxCell> cells;
    for (std::size_t i = 0; i < columns; ++i) {
      const std::string text = i < b.rows[r].size() ? b.rows[r][i] : "";
      cells.push_back(cell_of({paragraph_of({run(text, 10, r == 0)})}));
    }
    t.rows.push_back(std::move(cells));
  }
  doc.add_table(std::move(t));
  // Word joins tables that follow each other directly; the empty paragraph keeps this one apart
  // from whatever comes next.
  doc.add_paragraph();
}

}  // namespace

// Appends each block at the end of doc, choosing the layout by kind; an unknown kind is treated as
// plain text. With literal set, bullets and plain paragraphs skip inline parsing, so markup
// characters in them stay visible.
void add_docx_blocks(DocxDocument& doc, const std::vector<Block>& blocks, std::string_view lang, bool literal) {
  for (const auto& b : blocks) {
    if (b.kind == "table") {
      add_table_block(doc, b);
    } else if (b.kind == "hr") {
      DocxParagraph p;
      p.bottom_border = {6, 1, "CCCCCC"};
      doc.add_paragraph(std::move(p));
    } else if (b.kind == "heading") {
      // The template has heading styles 1 to 3 only, so level 5 becomes Heading3 and level 0
      // becomes Heading1. The run size 0 lets that style set the size.
      const int level = std::clamp(b.level, 1, 3);
      doc.add_paragraph(paragraph_of({run(b.text, 0)}, "Heading" + std::to_string(level)));
    } else if (b.kind == "bullet") {
      doc.add_paragraph(paragraph_of(inline_runs(b.text, literal), "ListBullet"));
    } else if (b.kind == "kpi") {
      DocxTable t;
      t.style = "TableGrid";
      std::vector<DocxCell> values, labels;
      for (const auto& item : b.items) {
        values.push_back(cell_of({paragraph_of({run(item.value, 18, true, hex_to_rgb(tone_colors(item.tone).foreground))})}));
        labels.push_back(cell_of({paragraph_of({run(item.label, 8, false, GREY_SECONDARY)})}));
      }
      // A table row needs at least one cell, so a block without items still gets one empty column.
      if (b.items.empty()) {
        values.push_back(DocxCell{});
        labels.push_back(DocxCell{});
      }
      // Values and labels were filled in the same loop, so both rows have equal length and each
      // label sits under its value.
      t.rows = {std::move(values), std::move(labels)};
      doc.add_table(std::move(t));
      doc.add_paragraph();
    } else if (b.kind == "status") {
      const ToneColors tone = tone_colors(b.tone);
      const Rgb fg = hex_to_rgb(tone.foreground);
      DocxCell cell = cell_of({paragraph_of({run(b.text, 11, true, fg)})});
      const std::string body = b.items.empty() ? "" : b.items.front().label;
      if (!body.empty()) cell.paragraphs.push_back(paragraph_of({run(body, 10, false, fg)}));
      // Shading takes six bare hex digits, so the first character of the background is cut off.
      // The string must not be empty, or substr would throw.
      cell.shading = std::string(tone.background).substr(1);
      DocxTable t;
      t.style = "TableGrid";
      t.rows = {{std::move(cell)}};
      doc.add_table(std::move(t));
      doc.add_paragraph();
    } else if (b.kind == "note") {
      doc.add_paragraph(paragraph_of({run(b.text, 8.5, false, GREY_SECONDARY, true)}));
    } else {
      DocxParagraph p;
      // Blank text gives a paragraph without runs, which still takes up a line.
      if (!core::strip(b.text).empty()) p.runs = inline_runs(b.text, literal);
      if (is_closing_line(b.text, lang)) p.space_after_pt = 48;
      doc.add_paragraph(std::move(p));
    }
  }
}

// Appends the letterhead at the current end of doc, so it has to run before the title and body are
// added. Without an active profile it does nothing.
void apply_docx_letterhead(DocxDocument& doc, const CompanyProfile* profile) {
  if (profile == nullptr || !profile->is_active()) return;
  bool added = false;
  std::error_code ec;
  // With the error code argument, a path that cannot be checked counts as missing and does not
  // throw.
  if (!profile->logo_path.empty() && std::filesystem::exists(profile->logo_path, ec)) {
    try {
      const std::filesystem::path path(profile->logo_path);
      double h = profile->logo_height_mm, w = 0;
      if (core::lower(path.extension().string()) != ".svg") {
        const auto [pw, ph] = image_pixel_size(path);
        if (ph > 0) {
          w = h * pw / ph;
          const double usable = doc.usable_width_mm();
          // A wide logo is shrunk to the text width with its proportions kept: 20 mm high at 1000
          // x 100 pixels would be 200 mm wide, so it becomes 160 mm by 16 mm. For SVG files w
          // stays 0 and picture_of derives the width.
          if (w > usable) {
            w = usable;
            h = usable * ph / pw;
          }
        }
      }
      DocxParagraph p;
      // picture_of runs before add_picture, so if it throws, neither a picture nor a paragraph has
      // been added.
      p.picture = doc.add_picture(picture_of(path, w, h));
      doc.add_paragraph(std::move(p));
      added = true;
    } catch (const std::exception& e) {
      warn("Firmen-Logo konnte nicht ins DOCX eingebettet werden: " + profile->logo_path + " (" + e.what() + ")");
    }
  }
  const Rgb accent = hex_to_rgb(profile->accent_color.empty() ? DEFAULT_ACCENT : profile->accent_color);
  const auto lines = letterhead_lines(profile);
  std::size_t first = 0;
  if (!profile->company_name.empty()) {
    doc.add_paragraph(paragraph_of({run(profile->company_name, 13, true, accent)}));
    // The name has just been written in large type, so the loop skips the first line. This relies
    // on letterhead_lines putting the company name first.
    first = 1;
    added = true;
  }
  for (std::size_t i = first; i < lines.size(); ++i) {
    doc.add_paragraph(paragraph_of({run(lines[i], 8, false, GREY_SECONDARY)}));
    added = true;
  }
  // The line is drawn under whichever part came last. Without the check on added, it could land on
  // a paragraph the caller had added earlier. Size 12 is 1.5 pt.
  if (added)
    if (DocxParagraph* last = doc.last_paragraph()) last->bottom_border = {12, 4, hex6(accent)};
}

std::filesystem::path export_docx(std::string_view text, const std::filesystem::path& target, const DocxOptions& o) {
  const DocLabels labels = doc_labels(o.lang);
  DocxDocument doc;
  doc.set_title(o.title);
  // The profile's letterhead is added separately below, so a copy already in the text is taken out
  // first.
  const std::string body = strip_repeated_letterhead(text, o.profile);
  apply_docx_letterhead(doc, o.profile);
  if (!o.title.empty()) {
    std::vector<DocxRun> title_runs{run(o.title, 16)};
    doc.add_paragraph(paragraph_of(std::move(title_runs), "Heading1"));
  }
  std::vector<std::string> meta;
  if (!o.case_id.empty()) meta.push_back(std::string(labels.case_label) + ": " + o.case_id);
  meta.push_back(std::string(labels.created) + ": " + local_datetime(core::clock().time()));
  doc.add_paragraph(paragraph_of({run(core::join(" | ", meta), 9, false, GREY_META)}));
  doc.add_paragraph();
  add_docx_blocks(doc, parse(body), o.lang);
  const std::string footer = docx_footer_text(o.profile, o.lang, false);
  doc.footer().push_back(footer.empty() ? DocxParagraph{} : paragraph_of({run(footer, 8, false, GREY_META)}));
  // Rendering finishes before atomic_export is called, so an exception from save() leaves the
  // target untouched.
  const std::string bytes = doc.save();
  return atomic_export(target, [&](const std::filesystem::path& tmp) { write_bytes(tmp, bytes); });
}

std::filesystem::path export_report_docx(const std::vector<Block>& blocks, const std::filesystem::path& target,
                                         const ReportMeta& m) {
  const DocLabels labels = doc_labels(m.lang);
  const Rgb accent = hex_to_rgb(report_accent(m.profile));
  DocxDocument doc;
  doc.set_title(m.title);

  // Header table: product logo and the title block, without borders.
  DocxCell logo_cell;
  logo_cell.width_mm = 23;
  logo_cell.no_borders = true;
  if (auto logo = product_logo_path()) {
    try {
      DocxParagraph p;
      // If this throws, the paragraph is not added and the cell stays empty; write_table then
      // gives it the paragraph it needs.
      p.picture = doc.add_picture(picture_of(*logo, 20, 20));
      logo_cell.paragraphs.push_back(std::move(p));
    } catch (const std::exception& e) {
      warn("Produktlogo konnte nicht ins DOCX eingebettet werden: " + *logo + " (" + e.what() + ")");
    }
  }
  DocxCell text_cell;
  text_cell.width_mm = 155;
  text_cell.no_borders = true;
  const bool named = m.profile != nullptr && m.profile->is_active() && !m.profile->company_name.empty();
  // Without a company name an empty paragraph takes its place, so the title keeps its position in
  // the cell.
  text_cell.paragraphs.push_back(named ? paragraph_of({run(m.profile->company_name, 11, true, accent)}) : DocxParagraph{});
  text_cell.paragraphs.push_back(paragraph_of({run(m.title, 16, true, accent)}));
  text_cell.paragraphs.push_back(paragraph_of({run(m.subtitle, 9, false, GREY_SECONDARY)}));
  DocxTable header;
  header.style = "TableNormal";
  header.fixed_layout = true;
  header.rows = {{std::move(logo_cell), std::move(text_cell)}};
  doc.add_table(std::move(header));
  doc.add_paragraph();

  // Meta table: case, created, report id, status (coloured by its tone).
  const ToneColors tone = tone_colors(m.status_key);
  auto meta_cell = [&](std::string_view label, const std::string& value, std::optional<Rgb> color) {
    return cell_of({paragraph_of({run(std::string(label), 8, false, GREY_SECONDARY)}),
                    paragraph_of({run(value, 9.5, true, color)})});
  };
  DocxCell status = meta_cell(labels.status, m.status_label, hex_to_rgb(tone.foreground));
  // meta_cell makes the label grey; here it takes the tone colour like the value. Indexing is
  // valid because meta_cell always creates two paragraphs with one run each.
  status.paragraphs[0].runs[0].color = hex_to_rgb(tone.foreground);
  status.shading = std::string(tone.background).substr(1);
  DocxTable meta;
  meta.style = "TableGrid";
  meta.rows = {{meta_cell(labels.case_label, m.case_id, std::nullopt),
                meta_cell(labels.created, local_datetime(m.generated_at), std::nullopt),
                meta_cell(labels.report_id, m.report_id, std::nullopt), std::move(status)}};
  doc.add_table(std::move(meta));
  doc.add_paragraph();
  add_docx_blocks(doc, blocks, "de", true);

  DocxParagraph footer = paragraph_of(
      {run(docx_footer_text(m.profile, m.lang, true) + "  ·  " + m.report_id + "  ·  ", 8, false, GREY_META)});
  DocxRun page = run("", 8, false, GREY_META);
  // Turns the empty run into the page number. It is appended last, after the separator that ends
  // the footer text.
  page.page_field = true;
  footer.runs.push_back(page);
  doc.footer().push_back(std::move(footer));
  const std::string bytes = doc.save();
  return atomic_export(target, [&](const std::filesystem::path& tmp) { write_bytes(tmp, bytes); });
}

}  // namespace kestravane::exports

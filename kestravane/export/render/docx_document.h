// DocxDocument: a small DOCX writer (WordprocessingML in a ZIP package).
//
// It creates a document from its own default template: A4 pages with 25 mm
// margins and the built-in styles "Normal", "Heading 1" to "Heading 3",
// "List Bullet", "Table Grid" and "Light Grid Accent 1". Content is
// appended in order: paragraphs of runs (size, bold, italic, colour, a
// page-number field), paragraph spacing and bottom borders, tables with
// cell shading, widths and borders, pictures sized in millimetres, and one
// footer. save() renders the XML parts with pugixml and packs them with
// libzip in memory, so the file is written in one go by the caller.
//
// Thread-safety: one document belongs to one rendering.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "kestravane/export/branding.h"

namespace kestravane::exports {

struct DocxRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  double size_pt = 0;  // 0: the style's size
  std::optional<Rgb> color;
  bool page_field = false;  // a PAGE field instead of text
};

struct DocxBorder {
  int size = 0;  // eighths of a point; 0: none
  int space = 0;
  std::string color;  // six hex digits
};

struct DocxParagraph {
  std::string style;  // style id ("Heading1", "ListBullet", ...), empty: Normal
  std::vector<DocxRun> runs;
  double space_after_pt = -1;  // < 0: the style's spacing
  DocxBorder bottom_border;
  int picture = -1;  // index into the document's pictures
};

struct DocxCell {
  std::vector<DocxParagraph> paragraphs;
  std::string shading;  // fill colour (six hex digits), empty: none
  double width_mm = 0;  // 0: automatic
  bool no_borders = false;
};

struct DocxTable {
  std::string style;  // "TableGrid" or "LightGridAccent1"
  std::vector<std::vector<DocxCell>> rows;
  bool fixed_layout = false;
};

struct DocxPicture {
  std::string bytes;
  std::string extension;  // "png" or "jpeg"
  double width_mm = 0;
  double height_mm = 0;
};

class DocxDocument {
 public:
  static constexpr double PAGE_W_MM = 210, PAGE_H_MM = 297, MARGIN_MM = 25;

  DocxParagraph& add_paragraph(DocxParagraph p = {});
  DocxTable& add_table(DocxTable t);
  // Adds a picture; returns its index for DocxParagraph::picture.
  int add_picture(DocxPicture picture);
  void remove_last_paragraph();
  // The last body paragraph (not inside a table), or nullptr.
  DocxParagraph* last_paragraph();
  std::vector<DocxParagraph>& footer() { return footer_; }
  double usable_width_mm() const { return PAGE_W_MM - 2 * MARGIN_MM; }

  void set_title(std::string title) { title_ = std::move(title); }
  // The complete DOCX file.
  std::string save() const;

 private:
  struct Item {
    bool is_table = false;
    std::size_t index = 0;
  };
  std::vector<Item> order_;
  std::deque<DocxParagraph> paragraphs_;  // deques: references stay valid while adding
  std::deque<DocxTable> tables_;
  std::vector<DocxPicture> pictures_;
  std::vector<DocxParagraph> footer_;
  std::string title_;
};

// Six upper-case hex digits of a colour.
std::string hex6(Rgb c);

}  // namespace kestravane::exports

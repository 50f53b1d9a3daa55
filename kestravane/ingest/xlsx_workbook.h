// Reading the worksheets of an XLSX workbook: every sheet in workbook
// order with its title and its cells (stored values; a formula cell gives
// its last computed value and its formula text, and is kept even without a
// computed value), shared and inline strings resolved, numbers
// and dates in a plain text form. Used by the document reader and by the
// table pseudonymisation.
//
// Limits: a sheet whose declared dimension exceeds MAX_XLSX_CELLS is
// refused from the first bytes of its part, before the rest is inflated or
// parsed (nothing is sized by a claimed dimension); so is one with more cells, or whose
// rows laid out as a grid (each row as wide as its last cell) would exceed
// it. A cell reference outside Excel's grid (1,048,576 rows, 16,384
// columns) makes the sheet invalid.
//
// Thread-safety: the functions are pure; results are plain values.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kestravane/ingest/ooxml_package.h"

namespace kestravane::ingest {

inline constexpr std::uint64_t MAX_XLSX_CELLS = 2'000'000;
inline constexpr std::uint32_t XLSX_MAX_ROWS = 1'048'576;
inline constexpr std::uint32_t XLSX_MAX_COLS = 16'384;

enum class CellType { Empty, String, Number, Boolean, Date, Error };

struct XlsxCell {
  std::uint32_t row = 0;  // from 1
  std::uint32_t col = 0;  // from 1
  CellType type = CellType::Empty;
  // The plain text form: strings as stored; integers without decimals,
  // other numbers in their shortest form; dates "YYYY-MM-DD HH:MM:SS" (a
  // time of day alone "HH:MM:SS"); booleans "True"/"False"; errors as
  // written ("#N/A").
  std::string text;
  std::string raw;  // the stored value as written in the sheet
  bool has_formula = false;  // the cell holds a formula (<f>); text is its cached value
  std::string formula;       // the formula text as written (empty for a shared-formula follower)
};

struct XlsxSheet {
  std::string title;
  std::string part;              // the sheet's part name in the package
  std::vector<XlsxCell> cells;   // sorted by row, then column
  std::uint32_t max_row = 0;     // 0 for a sheet without cells
  std::uint32_t max_col = 0;

  // The rows 1..max_row as lists of cell texts, each row as wide as its
  // last cell (missing rows and cells are empty).
  std::vector<std::vector<std::string>> rows() const;
};

// The sheet limit was exceeded; the message is German and names the sheet.
class XlsxTooLargeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every worksheet of the workbook in workbook order (chart sheets and
// dialog sheets are not worksheets and are left out). Throws PackageError
// for a damaged workbook and XlsxTooLargeError past the cell limit.
// `max_part_bytes` bounds every part that is decompressed, `max_markup`
// (0: no limit) the markup of every part that is parsed.
std::vector<XlsxSheet> read_xlsx_sheets(const ZipPackage& pkg, std::uint64_t max_part_bytes,
                                        std::uint64_t max_markup = 0);

// The used range a worksheet part declares in its <dimension ref="A1:C9">,
// found in the first bytes of the part (it precedes the cells); false when
// the text holds none or an unreadable one.
bool declared_dimension(std::string_view head, std::uint32_t& r1, std::uint32_t& c1, std::uint32_t& r2,
                        std::uint32_t& c2);

// Walks the <c> elements of a worksheet's <sheetData> in document order
// with their positions (rows and columns from 1; a row or cell without a
// reference follows the previous one). Throws PackageError for a bad row
// number or cell reference.
void for_each_sheet_cell(const pugi::xml_node& worksheet,
                         const std::function<void(std::uint32_t row, std::uint32_t col, const pugi::xml_node& c)>& fn);

// The visible text of a string item (<si> or <is>): every <t> outside the
// phonetic runs, in order.
std::string string_item_text(const pugi::xml_node& item);

// "A" -> 1, "AB" -> 28; the column letters of a cell reference like "AB12".
// Returns false for a malformed reference.
bool parse_cell_ref(std::string_view ref, std::uint32_t& row, std::uint32_t& col);

}  // namespace kestravane::ingest

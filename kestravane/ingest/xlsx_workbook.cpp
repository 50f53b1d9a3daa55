/*
 * Turns an XLSX package into plain sheet values. read_xlsx_sheets finds the workbook part, fills
 * one WorkbookInfo with the shared strings, the date styles and the epoch, and then hands it to
 * read_sheet for each listed worksheet. read_sheet refuses an oversized claimed range first, then
 * walks the cells through for_each_sheet_cell and lets read_cell_value choose type and text. The
 * lookups must be complete before the first sheet is read, because cells refer to strings and
 * styles only by index. Damaged structure ends in PackageError and a passed cell limit in
 * XlsxTooLargeError; either one abandons the whole workbook.
 */
#include "kestravane/ingest/xlsx_workbook.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "kestravane/core/unicode.h"

namespace kestravane::ingest {
namespace {

// Collects text depth first: a "t" element adds its text, an "r" run is descended into, and other
// elements are passed over with all they contain. Two runs holding "Net " and "total" give "Net
// total".
void append_item_text(const pugi::xml_node& node, std::string& out, int nesting = 0) {
  // Runs do not nest in a valid file; a crafted one is not followed deep.
  if (nesting > 8) return;
  for (const pugi::xml_node& c : node.children()) {
    if (c.type() != pugi::node_element) continue;
    const std::string_view name = local_name(c);
    if (name == "t") {
      out += c.text().get();
    } else if (name == "r") {
      append_item_text(c, out, nesting + 1);
    }
  }
}

// The position in the result is the index that cells of type "s" store, so an item without text
// still takes its place. Without the part the list stays empty, and the first cell that refers to
// a shared string then throws in read_cell_value.
std::vector<std::string> shared_strings(const ZipPackage& pkg, const std::string& part,
                                        std::uint64_t max_bytes, std::uint64_t max_markup) {
  std::vector<std::string> out;
  if (part.empty() || !pkg.has(part)) return out;
  const auto doc = pkg.read_xml(part, max_bytes, max_markup);
  for (const pugi::xml_node& si : doc->document_element().children()) {
    if (si.type() != pugi::node_element || local_name(si) != "si") continue;
    out.push_back(string_item_text(si));
  }
  return out;
}

// A number format shows a date or time when its code holds date or time
// letters outside quoted text, escapes and [bracketed] parts (colours and
// conditions; elapsed-time brackets such as [h] count as time).
bool is_date_format_code(std::string_view code) {
  bool quoted = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quoted) {
      if (c == '"') quoted = false;
      continue;
    }
    if (c == '"') {
      quoted = true;
    } else if (c == '\\' || c == '_' || c == '*') {
      // Each of these three characters takes the next one as its operand, so that one is skipped
      // and a letter there does not count.
      ++i;
    } else if (c == '[') {
      const std::size_t close = code.find(']', i);
      if (close == std::string_view::npos) return false;
      const std::string_view inner = code.substr(i + 1, close - i - 1);
      if (!inner.empty() && (inner[0] == 'h' || inner[0] == 'H' || inner[0] == 'm' ||
                             inner[0] == 'M' || inner[0] == 's' || inner[0] == 'S')) {
        return true;
      }
      // Continue behind the bracket; the loop's own increment steps over the closing one.
      i = close;
    } else if (std::string_view("dDmMyYhHsS").find(c) != std::string_view::npos) {
      return true;
    } else if (c == ';') {
      return false;  // only the first section decides
    }
  }
  return false;
}

// Consulted by date_styles only for ids that the styles part does not define itself.
bool is_builtin_date_format(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
         (id >= 50 && id <= 58);
}

// For every cell style index: whether its number format is a date.
std::vector<bool> date_styles(const ZipPackage& pkg, const std::string& part, std::uint64_t max_bytes,
                              std::uint64_t max_markup) {
  std::vector<bool> out;
  if (part.empty() || !pkg.has(part)) return out;
  const auto doc = pkg.read_xml(part, max_bytes, max_markup);
  const pugi::xml_node root = doc->document_element();
  // Custom formats are gathered first because the cell styles below refer to them by id; an id
  // defined here takes precedence over the built-in ranges.
  std::map<int, bool> custom;
  for (const pugi::xml_node& f : child(root, "numFmts").children()) {
    if (f.type() != pugi::node_element || local_name(f) != "numFmt") continue;
    custom[std::atoi(std::string(attr(f, "numFmtId")).c_str())] =
        is_date_format_code(attr(f, "formatCode"));
  }
  for (const pugi::xml_node& xf : child(root, "cellXfs").children()) {
    if (xf.type() != pugi::node_element || local_name(xf) != "xf") continue;
    const int id = std::atoi(std::string(attr(xf, "numFmtId")).c_str());
    const auto it = custom.find(id);
    // One entry per xf element, in order: the style index of a cell is the position in this list,
    // so leaving one out would shift all later styles.
    out.push_back(it != custom.end() ? it->second : is_builtin_date_format(id));
  }
  return out;
}

// Expects raw already stripped and value parsed from it. Plain digit strings are returned as
// written, minus a leading plus sign, so a long integer keeps digits that a double would round
// away. Other input is printed from the double in its shortest form: "0.10" gives "0.1", and "1e3"
// gives "1000.0".
std::string format_number(std::string_view raw, double value) {
  const bool integral_text =
      !raw.empty() && raw.find_first_of(".eE") == std::string_view::npos;
  if (integral_text) {
    std::string_view digits = raw;
    if (digits.front() == '-' || digits.front() == '+') digits.remove_prefix(1);
    if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::string(raw.front() == '+' ? raw.substr(1) : raw);
    }
  }
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  std::string out(buf, ec == std::errc() ? ptr : buf);
  // A value that was not written as an integer keeps a visible decimal part, so "5.0" does not
  // turn into "5". The "n" in the set leaves inf and nan without a suffix.
  if (out.find_first_of(".en") == std::string::npos) out += ".0";
  return out;
}

// Days since the workbook's epoch to a civil date (proleptic Gregorian).
std::string format_serial_date(double serial, bool date1904) {
  // An empty result means that the serial has no date form; read_cell_value then shows the cell as
  // a number.
  if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0) return {};
  long days = static_cast<long>(std::floor(serial));
  double frac = serial - static_cast<double>(days);
  long seconds = std::lround(frac * 86400.0);
  // Rounding to whole seconds can reach a full day: a fraction of 0.999999 gives 86400 seconds,
  // which must become 00:00:00 of the next day and not 24:00:00.
  if (seconds >= 86400) {
    seconds -= 86400;
    ++days;
  }
  // In the 1900 system a serial below 1 is a bare time of day, so 0.75 gives "18:00:00". With the
  // 1904 epoch the same value is a real date, "1904-01-01 18:00:00".
  const bool time_only = !date1904 && serial < 1.0;
  // Day 0 of the 1900 system is 1899-12-31 and the system counts the
  // non-existent 1900-02-29 (day 60); from day 61 on the civil date is
  // 1899-12-30 + days.
  long civil;  // days since 1970-01-01
  if (date1904) {
    civil = days - 24107;  // 1904-01-01 is day 0
  } else if (days < 61) {
    civil = days - 25568;  // 1899-12-31 + days
  } else {
    civil = days - 25569;
  }
  // Civil from days (Howard Hinnant's algorithm).
  long z = civil + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long y = yoe + era * 400;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  char buf[128];
  if (time_only) {
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ld %02ld:%02ld:%02ld", y, m, d, seconds / 3600,
                  (seconds / 60) % 60, seconds % 60);
  }
  return buf;
}

[[noreturn]] void too_large(const std::string& title, std::uint64_t cells) {
  throw XlsxTooLargeError("Das Tabellenblatt '" + title + "' ist zu gross (" + std::to_string(cells) +
                          " Zellen, Limit " + std::to_string(MAX_XLSX_CELLS) + ").");
}

// Workbook-wide lookups, filled once by read_xlsx_sheets and only read while the sheets are
// parsed. `shared` is indexed by the value of an "s" cell, `date_style` by a cell's style index,
// and `date1904` selects the epoch for serial dates.
struct WorkbookInfo {
  std::vector<std::string> shared;
  std::vector<bool> date_style;
  bool date1904 = false;
};

// Fills everything in the cell except its position. The t attribute chooses the branch; a cell
// with another t or none is treated as a number, and its style then decides between number and
// date.
void read_cell_value(const pugi::xml_node& c, const WorkbookInfo& wb, XlsxCell& cell) {
  const std::string_view t = attr(c, "t");
  const pugi::xml_node v = child(c, "v");
  // Read ahead of the early returns below, so a formula without a computed value still sets
  // has_formula, which is what makes read_sheet keep the cell.
  if (const pugi::xml_node f = child(c, "f")) {
    cell.has_formula = true;
    cell.formula = f.text().get();
  }
  cell.raw = v ? v.text().get() : "";
  if (t == "inlineStr") {
    const pugi::xml_node is = child(c, "is");
    if (is) cell.text = string_item_text(is);
    // Inline text sits in the "is" child and not in "v", so raw is replaced by the resolved text.
    cell.raw = cell.text;
    cell.type = CellType::String;
    return;
  }
  // Without a stored value the type stays Empty.
  if (!v) return;
  if (t == "s") {
    std::size_t index = 0;
    auto [ptr, ec] = std::from_chars(cell.raw.data(), cell.raw.data() + cell.raw.size(), index);
    // An index past the table means a damaged workbook; this also holds when the workbook has no
    // shared strings at all.
    if (ec != std::errc() || index >= wb.shared.size()) throw PackageError("bad shared string index");
    cell.text = wb.shared[index];
    cell.type = CellType::String;
  } else if (t == "str" || t == "d") {
    cell.text = cell.raw;
    cell.type = t == "d" ? CellType::Date : CellType::String;
  } else if (t == "b") {
    cell.text = core::strip(cell.raw) == "1" ? "True" : "False";
    cell.type = CellType::Boolean;
  } else if (t == "e") {
    cell.text = cell.raw;
    cell.type = CellType::Error;
  } else {
    const std::string s = core::strip(cell.raw);
    if (s.empty()) return;
    char* end = nullptr;
    const double value = std::strtod(s.c_str(), &end);
    // The whole text must be numeric. A value such as "12abc" stops the conversion early and is
    // kept as a string.
    if (end != s.c_str() + s.size()) {
      cell.text = cell.raw;
      cell.type = CellType::String;
      return;
    }
    // A negative index becomes a huge unsigned number here and fails the bound test below, so the
    // cell counts as undated.
    const std::size_t style = static_cast<std::size_t>(std::atol(std::string(attr(c, "s")).c_str()));
    if (style < wb.date_style.size() && wb.date_style[style]) {
      const std::string date = format_serial_date(value, wb.date1904);
      // A serial outside the date range, such as -5 in a date column, falls through and keeps its
      // numeric text.
      if (!date.empty()) {
        cell.text = date;
        cell.type = CellType::Date;
        return;
      }
    }
    cell.text = format_number(s, value);
    cell.type = CellType::Number;
  }
}

// How much of a worksheet part is looked at for its dimension: the element
// comes right after the sheet properties, long before the cells.
constexpr std::uint64_t DIMENSION_HEAD_BYTES = 64 * 1024;

// Does nothing when the text declares no readable range; the counts taken in read_sheet still
// apply to such a sheet.
void check_claimed_range(const std::string& title, std::string_view text) {
  std::uint32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  if (!declared_dimension(text, r1, c1, r2, c2)) return;
  // The product needs 64 bits: A1:XFD1048576 claims 1,048,576 x 16,384 = 17,179,869,184 cells,
  // which would wrap to 0 in 32 bits and pass. The subtractions cannot go below zero because
  // declared_dimension accepts only ordered corners.
  const std::uint64_t claimed = std::uint64_t(r2 - r1 + 1) * std::uint64_t(c2 - c1 + 1);
  if (claimed > MAX_XLSX_CELLS) too_large(title, claimed);
}

XlsxSheet read_sheet(const ZipPackage& pkg, const std::string& title, const std::string& part,
                     const WorkbookInfo& wb, std::uint64_t max_bytes, std::uint64_t max_markup) {
  XlsxSheet sheet;
  sheet.title = title;
  sheet.part = part;
  // The declared used range is checked from the head of the part, before
  // the rest is inflated and parsed.
  check_claimed_range(title, pkg.read_head(part, DIMENSION_HEAD_BYTES));
  const auto doc = pkg.read_xml(part, max_bytes, max_markup);
  const pugi::xml_node root = doc->document_element();
  // A dimension further back than the head (an unusual writer) still counts.
  if (const std::string_view dim = attr(child(root, "dimension"), "ref"); !dim.empty())
    check_claimed_range(title, "<dimension ref=\"" + std::string(dim) + "\"/>");

  std::uint64_t count = 0;
  for_each_sheet_cell(root, [&](std::uint32_t r, std::uint32_t col, const pugi::xml_node& c) {
    // Counted before empty cells are dropped, so cells that carry only a style use up the limit
    // too.
    if (++count > MAX_XLSX_CELLS) too_large(title, count);
    XlsxCell cell;
    cell.row = r;
    cell.col = col;
    read_cell_value(c, wb, cell);
    // Dropped cells do not widen max_row or max_col, so formatting beyond the data adds nothing to
    // rows().
    if (cell.type == CellType::Empty && cell.text.empty() && !cell.has_formula) return;
    sheet.max_row = std::max(sheet.max_row, cell.row);
    sheet.max_col = std::max(sheet.max_col, cell.col);
    sheet.cells.push_back(std::move(cell));
  });
  // Document order need not be grid order, and the grid count below relies on the cells of a row
  // being adjacent. The sort is stable: of two cells at one position the later one in the document
  // stays behind the other, and its text is the one rows() shows.
  std::stable_sort(sheet.cells.begin(), sheet.cells.end(), [](const XlsxCell& a, const XlsxCell& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  // The grid that rows() lays out: each row as wide as its last cell. A
  // few cells far to the right in many rows would claim billions of
  // positions, so the grid counts against the same limit.
  std::uint64_t grid = 0;
  // Adds the column of the last cell in each row: A1, C1 and B2 give 3 + 2 = 5. With one cell in
  // column 16,384 in each of 200 rows the sum is 3,276,800, over the limit although only 200 cells
  // exist.
  for (std::size_t i = 0; i < sheet.cells.size(); ++i) {
    if (i + 1 == sheet.cells.size() || sheet.cells[i + 1].row != sheet.cells[i].row) grid += sheet.cells[i].col;
  }
  if (grid > MAX_XLSX_CELLS) too_large(title, grid);
  return sheet;
}

}  // namespace

std::string string_item_text(const pugi::xml_node& item) {
  std::string out;
  append_item_text(item, out);
  return out;
}

void for_each_sheet_cell(const pugi::xml_node& worksheet,
                         const std::function<void(std::uint32_t row, std::uint32_t col, const pugi::xml_node& c)>& fn) {
  std::uint32_t implicit_row = 0;
  for (const pugi::xml_node& row : child(worksheet, "sheetData").children()) {
    if (row.type() != pugi::node_element || local_name(row) != "row") continue;
    // A row without a number follows the one before it: after row 5 it is row 6. A written number
    // also resets the count for the rows behind it.
    std::uint32_t r = implicit_row + 1;
    const std::string_view rattr = attr(row, "r");
    if (!rattr.empty()) {
      auto [ptr, ec] = std::from_chars(rattr.data(), rattr.data() + rattr.size(), r);
      if (ec != std::errc() || r == 0 || r > XLSX_MAX_ROWS) throw PackageError("bad row number");
    }
    implicit_row = r;
    std::uint32_t implicit_col = 0;
    for (const pugi::xml_node& c : row.children()) {
      if (c.type() != pugi::node_element || local_name(c) != "c") continue;
      std::uint32_t col = implicit_col + 1;
      const std::string_view ref = attr(c, "r");
      if (!ref.empty()) {
        std::uint32_t rr = 0;
        // Only the column is taken from the reference; the row half lands in rr and is not used,
        // since the row element gives the row.
        if (!parse_cell_ref(ref, rr, col)) throw PackageError("bad cell reference");
      }
      // parse_cell_ref already bounds written references; this test catches a column reached by
      // counting on from the previous cell.
      if (col > XLSX_MAX_COLS) throw PackageError("bad cell reference");
      implicit_col = col;
      fn(r, col, c);
    }
  }
}

// Scans raw text instead of parsing XML, because the head may be cut off in the middle of an
// element. The four outputs are meaningful only when the result is true: a failure at the second
// corner can leave r1 and c1 already set.
bool declared_dimension(std::string_view head, std::uint32_t& r1, std::uint32_t& c1, std::uint32_t& r2,
                        std::uint32_t& c2) {
  std::size_t pos = 0;
  while ((pos = head.find('<', pos)) != std::string_view::npos) {
    ++pos;
    // The element name, with or without a namespace prefix.
    std::size_t end = pos;
    while (end < head.size() && head[end] != ' ' && head[end] != '\t' && head[end] != '\n' && head[end] != '\r' &&
           head[end] != '/' && head[end] != '>')
      ++end;
    std::string_view name = head.substr(pos, end - pos);
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) name = name.substr(colon + 1);
    if (name == "sheetData") return false;  // the cells begin: no dimension before them
    if (name != "dimension") continue;
    const std::size_t close = head.find('>', end);
    // When the head ends inside the tag, the rest of the text is searched; a value cut before its
    // closing quote is then refused below.
    const std::string_view tag = head.substr(end, close == std::string_view::npos ? std::string_view::npos : close - end);
    std::size_t at = 0;
    while ((at = tag.find("ref", at)) != std::string_view::npos) {
      // Accept "ref" only where an attribute name, or its part after a prefix, begins, and not as
      // the tail of a longer name.
      const bool word_start = at == 0 || tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n' ||
                              tag[at - 1] == '\r' || tag[at - 1] == ':';
      std::size_t i = at + 3;
      // Advanced before the checks, so that each `continue` searches behind this match and the
      // loop ends.
      at = i;
      if (!word_start) continue;
      while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) ++i;
      if (i >= tag.size() || tag[i] != '=') continue;
      ++i;
      while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) ++i;
      if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return false;
      const std::size_t q = tag.find(tag[i], i + 1);
      if (q == std::string_view::npos) return false;
      const std::string_view ref = tag.substr(i + 1, q - i - 1);
      const std::size_t colon = ref.find(':');
      // A single cell such as "A1" is no range and counts as not declared.
      if (colon == std::string_view::npos) return false;
      return parse_cell_ref(ref.substr(0, colon), r1, c1) && parse_cell_ref(ref.substr(colon + 1), r2, c2) &&
             r2 >= r1 && c2 >= c1;
    }
    return false;
  }
  return false;
}

// Reads letters as a base-26 number with A = 1, then the digits; "$AB$12" gives column 1 x 26 + 2
// = 28 and row 12. Lower case is accepted. row and col are written only on success, so a caller's
// values survive a malformed reference.
bool parse_cell_ref(std::string_view ref, std::uint32_t& row, std::uint32_t& col) {
  std::size_t i = 0;
  std::uint64_t c = 0;
  // Four letters are enough to refuse a column: the last valid one is XFD = 16,384, and the
  // smallest four-letter value, AAAA, is 18,279.
  while (i < ref.size() && i < 4) {
    char ch = ref[i];
    if (ch == '$' && i == 0) {
      ref.remove_prefix(1);
      continue;
    }
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch < 'A' || ch > 'Z') break;
    c = c * 26 + static_cast<std::uint64_t>(ch - 'A' + 1);
    ++i;
  }
  if (i == 0 || c > XLSX_MAX_COLS) return false;
  std::string_view digits = ref.substr(i);
  if (!digits.empty() && digits.front() == '$') digits.remove_prefix(1);
  std::uint64_t r = 0;
  // Row 1,048,576 has seven digits, so longer numbers cannot be valid and the sum below stays
  // small.
  if (digits.empty() || digits.size() > 7) return false;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return false;
    r = r * 10 + static_cast<std::uint64_t>(ch - '0');
  }
  if (r == 0 || r > XLSX_MAX_ROWS) return false;
  row = static_cast<std::uint32_t>(r);
  col = static_cast<std::uint32_t>(c);
  return true;
}

// Relies on what read_sheet guarantees: positions start at 1 and no cell lies below max_row. Cells
// A1 and C1 give a first row of three texts with an empty one in the middle; a row without cells
// stays an empty list.
std::vector<std::vector<std::string>> XlsxSheet::rows() const {
  std::vector<std::vector<std::string>> out(max_row);
  for (const XlsxCell& c : cells) {
    auto& row = out[c.row - 1];
    if (row.size() < c.col) row.resize(c.col);
    row[c.col - 1] = c.text;
  }
  return out;
}

std::vector<XlsxSheet> read_xlsx_sheets(const ZipPackage& pkg, std::uint64_t max_part_bytes,
                                        std::uint64_t max_markup) {
  // The workbook part is named by the package's office-document relationship.
  std::string workbook_part;
  for (const auto& [id, target] : part_relationships(pkg, "", max_part_bytes, max_markup)) {
    if (target.ends_with(".xml") && pkg.has(target) && target.find("workbook") != std::string::npos) {
      workbook_part = target;
      break;
    }
  }
  // Fall back to the usual part name when no relationship fits.
  if (workbook_part.empty()) workbook_part = "xl/workbook.xml";
  if (!pkg.has(workbook_part)) throw PackageError("workbook part missing");

  const auto rels = part_relationships(pkg, workbook_part, max_part_bytes, max_markup);
  WorkbookInfo wb;
  std::string shared_part;
  std::string styles_part;
  // There is no early exit, so the last matching target wins. A workbook without either part
  // leaves the name empty, which yields empty lookups and no error.
  for (const auto& [id, target] : rels) {
    if (target.ends_with("sharedStrings.xml")) shared_part = target;
    if (target.ends_with("styles.xml")) styles_part = target;
  }
  wb.shared = shared_strings(pkg, shared_part, max_part_bytes, max_markup);
  wb.date_style = date_styles(pkg, styles_part, max_part_bytes, max_markup);

  const auto doc = pkg.read_xml(workbook_part, max_part_bytes, max_markup);
  const pugi::xml_node root = doc->document_element();
  const std::string_view d1904 = attr(child(root, "workbookPr"), "date1904");
  wb.date1904 = d1904 == "1" || d1904 == "true";

  std::vector<XlsxSheet> sheets;
  for (const pugi::xml_node& s : child(root, "sheets").children()) {
    if (s.type() != pugi::node_element || local_name(s) != "sheet") continue;
    const std::string_view rid = attr(s, "id");
    std::string part;
    for (const auto& [id, target] : rels) {
      if (id == rid) part = target;
    }
    // Chart sheets and dialog sheets live elsewhere; only worksheets count.
    if (part.empty() || !pkg.has(part) || part.find("worksheets/") == std::string::npos) continue;
    // Sheets are appended in the order of the workbook's list, not of the package's parts.
    sheets.push_back(read_sheet(pkg, std::string(attr(s, "name")), part, wb, max_part_bytes, max_markup));
  }
  return sheets;
}

}  // namespace kestravane::ingest

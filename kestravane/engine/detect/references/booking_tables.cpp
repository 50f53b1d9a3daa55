/*
 * Replaces voucher numbers, account numbers and invoice numbers in a line of a "|" table. The
 * handler walks up from the matched line to the top of its table block, sorts the header cells
 * into column kinds and gives up if none is a voucher or account column. It then checks each cell
 * against the pattern for its column, collects the stretches to replace from left to right, and
 * rebuilds the line with the values the context supplies. When nothing applies, the matched text
 * is returned as it was.
 */
#include "kestravane/engine/detect/references/booking_tables.h"

#include <optional>
#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/references/table_cells.h"

namespace kestravane::engine::references {

namespace {

using View = std::u32string_view;
using Text = std::u32string;

enum class Column { other, voucher, account };

// The whole cell must be the heading: "Beleg-Nr." is a voucher column, "Belegdatum" is other.
Column column_of(View header_cell) {
  static const auto voucher = core::Regex::compile(
      std::u32string_view(UR"~(\A(?:beleg(?:[\- ]?(?:nr\.?|nummer))?|belegfeld[ ]?1|buchungs[\- ]?(?:nr\.?|nummer))\Z)~"),
      core::RE_IGNORECASE);
  static const auto account = core::Regex::compile(
      std::u32string_view(UR"~(\A(?:konto|gegenkonto|kreditor|debitor|personenkonto|kto\.?)\Z)~"), core::RE_IGNORECASE);
  const Text cell = core::strip(header_cell);
  if (voucher->search(cell)) return Column::voucher;
  if (account->search(cell)) return Column::account;
  return Column::other;
}

std::vector<TableCell> cells_of(View line) { return table_cells(line, U'|'); }

// The header line of the table block the line at `start` belongs to: the
// first of the block's consecutive lines that hold "|".
std::optional<View> header_line(View text, std::size_t start) {
  // `start` must be a line's first character, since the character before it is taken for a line
  // break.
  std::size_t line_start = start;
  View header;
  while (true) {
    if (line_start == 0) break;
    const std::size_t prev_end = line_start - 1;  // the '\n' before the line
    // With prev_end at 0 the line above is empty and starts the text; prev_end - 1 would wrap
    // around.
    const std::size_t nl = prev_end == 0 ? View::npos : text.rfind(U'\n', prev_end - 1);
    const std::size_t prev_start = nl == View::npos ? 0 : nl + 1;
    const View prev = text.substr(prev_start, prev_end - prev_start);
    if (prev.find(U'|') == View::npos) break;
    header = prev;
    line_start = prev_start;
  }
  // No table line stands above, so the line at `start` is itself the top row and has no header.
  if (header.empty()) return std::nullopt;
  return header;
}

struct Replacement {
  std::size_t begin;
  std::size_t end;
  std::string category;
};

}  // namespace

std::u32string handle_booking_table_line(const core::Match& m, const PatternStep&, PipelineContext& ctx) {
  const View text = m.subject();
  const auto header = header_line(text, m.start());
  if (!header) return m.str();
  const std::vector<TableCell> heads = cells_of(*header);
  std::vector<Column> columns;
  bool booking = false;
  for (const TableCell& h : heads) {
    columns.push_back(column_of(header->substr(h.begin, h.end - h.begin)));
    booking = booking || columns.back() != Column::other;
  }
  // Without a voucher or account column the table is left alone, invoice numbers included.
  if (!booking) return m.str();

  // Voucher values need three digits in all: "RE4711-12" fits, "12" does not. An account is five
  // digits without a leading zero at the cell's start, so "10001 Text" gives 10001. An invoice
  // number must follow ER, AR, RE or RG and a blank, and "RE 1234,50" is refused as an amount.
  static const auto voucher_value =
      core::Regex::compile(std::u32string_view(UR"~(\A(?=(?:[A-Z]*[\-/]?\d){3})[A-Z]{0,3}\d{1,6}(?:[\-/]\d{1,6}){0,3}\Z)~"));
  static const auto account_value = core::Regex::compile(std::u32string_view(UR"~(\A([1-9]\d{4})(?=\Z|[ \t]+\S))~"));
  static const auto invoice_value = core::Regex::compile(
      std::u32string_view(UR"~((?<![\w\-/])(?:ER|AR|RE|RG)[ \t]+((?=[A-Z\-/]{0,5}\d{2})[A-Z]{0,4}-?\d[\d\-/]{1,14}\d)(?![\w\-/])(?![.,]\d))~"));

  const View line = m.group(0);
  const std::vector<TableCell> cells = cells_of(line);
  std::vector<Replacement> found;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const View cell = line.substr(cells[i].begin, cells[i].end - cells[i].begin);
    // A row may have more cells than the header; the surplus ones count as other.
    const Column column = i < columns.size() ? columns[i] : Column::other;
    if (column == Column::voucher && voucher_value->search(cell)) {
      found.push_back({cells[i].begin, cells[i].end, "DATEV"});
      continue;
    }
    if (column == Column::account) {
      if (const auto a = account_value->search(cell)) {
        found.push_back({cells[i].begin + a->start(1), cells[i].begin + a->end(1), "PKONTO"});
        continue;
      }
    }
    // Reached by cells of other columns and by voucher or account cells whose value did not fit.
    // The continue after a hit above keeps the stretches of one cell from overlapping.
    for (const core::Match& inv : invoice_value->finditer(cell))
      found.push_back({cells[i].begin + inv.start(1), cells[i].begin + inv.end(1), "RECHNR"});
  }
  if (found.empty()) return m.str();
  Text out;
  std::size_t last = 0;
  // Relies on `found` being in ascending order without overlaps: each step copies the text since
  // the last replacement, then adds the new value.
  for (const Replacement& r : found) {
    out.append(line.substr(last, r.begin - last));
    ReplaceArgs args;
    // Offsets in `found` count from the line's start, so the match's own start is added to get the
    // place in the whole text.
    args.position = static_cast<std::int64_t>(m.start() + r.begin);
    out += ctx.replace_or_reuse(line.substr(r.begin, r.end - r.begin), r.category, args);
    last = r.end;
  }
  out.append(line.substr(last));
  return out;
}

}  // namespace kestravane::engine::references

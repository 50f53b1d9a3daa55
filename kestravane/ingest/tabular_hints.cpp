/*
 * Turns table rows into labelled text, repeating the column's header in front of each value so
 * that every block can be read without the header row. Headers Name and an empty one with the row
 * Anna, 12, x give "Name: Anna", "Spalte 2: 12" and "Spalte 3: x".
 */
#include "kestravane/ingest/tabular_hints.h"

#include "kestravane/core/unicode.h"

namespace kestravane::ingest {

std::string render_table(const std::vector<std::string>& headers,
                         const std::vector<std::vector<std::string>>& rows, std::size_t max_bytes) {
  std::vector<std::string> labels;
  labels.reserve(headers.size());
  for (const std::string& h : headers) labels.push_back(core::strip(h));

  std::string out;
  for (const auto& row : rows) {
    std::string block;
    for (std::size_t col = 0; col < row.size(); ++col) {
      const std::string value = core::strip(row[col]);
      if (value.empty()) continue;
      if (!block.empty()) block += '\n';
      if (col < labels.size() && !labels[col].empty()) {
        block += labels[col];
      } else {
        block += "Spalte " + std::to_string(col + 1);
      }
      block += ": ";
      block += value;
    }
    // Skipped before the separator is added, so empty rows leave no extra blank lines.
    if (block.empty()) continue;
    if (!out.empty()) out += "\n\n";
    out += block;
    // Checked after each block with separators included; a text of exactly max_bytes still passes.
    if (out.size() > max_bytes) throw TableTextLimitError("table text too long");
  }
  return out;
}

}  // namespace kestravane::ingest

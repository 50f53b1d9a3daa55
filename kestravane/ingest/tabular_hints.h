// The text form of a table, shared by the CSV and XLSX readers: one block
// per data row, one "label: value" line per non-empty cell.
//
// Thread-safety: pure.
#pragma once

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestravane::ingest {

// The rendering grew past its byte limit (a header repeated for every row
// can multiply the text of a table).
class TableTextLimitError : public std::length_error {
 public:
  using std::length_error::length_error;
};

// Headers are trimmed; a column without a (non-empty) header is labelled
// "Spalte <n>" (n from 1). Cells whose trimmed text is empty give no line;
// a row without lines gives no block; blocks are joined by a blank line.
// Throws TableTextLimitError as soon as the text exceeds `max_bytes`.
std::string render_table(const std::vector<std::string>& headers,
                         const std::vector<std::vector<std::string>>& rows,
                         std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

}  // namespace kestravane::ingest

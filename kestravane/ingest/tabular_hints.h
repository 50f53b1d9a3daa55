// The text form of a table, shared by the CSV and XLSX readers: one block
// per data row, one "label: value" line per non-empty cell.
//
// Thread-safety: pure.
#pragma once

#include <string>
#include <vector>

namespace kestravane::ingest {

// Headers are trimmed; a column without a (non-empty) header is labelled
// "Spalte <n>" (n from 1). Cells whose trimmed text is empty give no line;
// a row without lines gives no block; blocks are joined by a blank line.
std::string render_table(const std::vector<std::string>& headers,
                         const std::vector<std::vector<std::string>>& rows);

}  // namespace kestravane::ingest

// The cells of a table's line: the spans between a separator ("|" in a
// booking table, a tab in a creditors' table), each without the blanks and
// tabs around it, with its offsets in the line.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kestravane::engine::references {

struct TableCell {
  std::size_t begin;
  std::size_t end;
};

inline std::vector<TableCell> table_cells(std::u32string_view line, char32_t separator) {
  std::vector<TableCell> out;
  std::size_t from = 0;
  while (true) {
    const std::size_t sep = line.find(separator, from);
    const std::size_t end = sep == std::u32string_view::npos ? line.size() : sep;
    std::size_t b = from, e = end;
    while (b < e && (line[b] == U' ' || line[b] == U'\t')) ++b;
    while (e > b && (line[e - 1] == U' ' || line[e - 1] == U'\t')) --e;
    out.push_back({b, e});
    if (sep == std::u32string_view::npos) break;
    from = sep + 1;
  }
  return out;
}

}  // namespace kestravane::engine::references

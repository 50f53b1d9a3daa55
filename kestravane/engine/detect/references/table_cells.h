// The cells of a table's line: the spans between a separator ("|" in a
// booking table, a tab in a creditors' table), each without the blanks and
// tabs around it, with its offsets in the line; or the cells of a table
// aligned by tabs or runs of blanks (aligned_cells).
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

// The cells of a line aligned in columns: the spans between runs of tabs
// or of two blanks or more (a writer aligns one column with one tab and
// the next with two), the empty ones dropped; a single blank stays inside
// its cell ("Mrs P. Ellery").
inline std::vector<TableCell> aligned_cells(std::u32string_view line) {
  std::vector<TableCell> out;
  std::size_t i = 0;
  const auto gap_at = [&](std::size_t k) {
    return line[k] == U'\t' || (line[k] == U' ' && k + 1 < line.size() && (line[k + 1] == U' ' || line[k + 1] == U'\t'));
  };
  while (i < line.size()) {
    while (i < line.size() && (line[i] == U' ' || line[i] == U'\t')) ++i;
    if (i == line.size()) break;
    const std::size_t b = i;
    while (i < line.size() && !gap_at(i)) ++i;
    std::size_t e = i;
    while (e > b && line[e - 1] == U' ') --e;
    out.push_back({b, e});
  }
  return out;
}

}  // namespace kestravane::engine::references

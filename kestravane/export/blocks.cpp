/*
 * Turns lightly marked-up text into a flat list of blocks, one per line except that a table takes
 * in several. parse tries table, rule, heading and bullet in that order and falls back to a
 * paragraph. It leaves star marks in the block text; parse_inline splits such a line into runs in
 * a separate step, and strip_inline joins those runs again without their marks.
 */
#include "kestravane/export/blocks.h"

#include <algorithm>
#include <optional>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::exports {
namespace {

// Python's str.strip() on UTF-8 text.
std::string trimmed(std::string_view line) { return core::strip(line); }

bool is_table_row(std::string_view t) { return t.size() >= 3 && t.front() == '|' && t.back() == '|'; }

// At least one dash is required, so a blank line or "| |" does not count. Outer bars are not:
// "---" under a row passes as well as "|:--|--:|".
bool is_separator(std::string_view t) {
  if (t.find('-') == std::string_view::npos) return false;
  const std::u32string u = core::to_u32_lenient(t);
  return std::all_of(u.begin(), u.end(), [](char32_t c) { return c == U'|' || c == U':' || c == U'-' || core::is_space(c); });
}

bool is_rule(std::string_view t) {
  if (t.size() < 3) return false;
  const char c = t.front();
  if (c != '-' && c != '*' && c != '_') return false;
  return std::all_of(t.begin(), t.end(), [c](char x) { return x == c; });
}

// After `marker_len` marker bytes: at least one white-space character, then
// the rest (returned); nothing when there is no white space.
std::optional<std::string> after_marker(std::string_view t, std::size_t marker_len) {
  const std::u32string rest = core::to_u32_lenient(t.substr(marker_len));
  std::size_t i = 0;
  while (i < rest.size() && core::is_space(rest[i])) ++i;
  // A line "- " was trimmed to "-" before it came here, so it has no white space left and ends up
  // as a paragraph.
  if (i == 0) return std::nullopt;
  return core::to_utf8(std::u32string_view(rest).substr(i));
}

std::vector<std::string> row_cells(std::string_view t) {
  // The outer bars go first, or the split would add an empty cell at each end: "| a | b |" gives
  // "a" and "b".
  std::string inner = core::strip(t, "|");
  std::vector<std::string> cells = core::split(inner, "|");
  for (auto& c : cells) c = core::strip(c);
  return cells;
}

// The text after the last newline is a line too, even when empty, so "" gives one empty line and
// "a\n" gives two lines.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

// Finds the next marked run at or after `from`: 1..3 stars, non-stars, 1..3
// stars (leftmost, greedy, as a regular expression would). [begin, end).
bool next_marked_run(std::string_view s, std::size_t from, std::size_t& begin, std::size_t& end) {
  std::size_t i = from;
  while (i < s.size()) {
    if (s[i] != '*') {
      ++i;
      continue;
    }
    std::size_t run = 0;
    while (i + run < s.size() && s[i + run] == '*') ++run;
    // In "****a*" the search moves on to index 1, and the first star stays plain text.
    if (run > 3) {  // only the last three stars of a longer run can open a marked run
      i += run - 3;
      continue;
    }
    std::size_t j = i + run;
    std::size_t k = j;
    while (k < s.size() && s[k] != '*') ++k;
    if (k == j) {  // the star run ends the line
      i = j;
      continue;
    }
    if (k == s.size()) return false;  // no closing star anywhere after
    std::size_t close = 0;
    while (k + close < s.size() && s[k + close] == '*' && close < 3) ++close;
    begin = i;
    end = k + close;
    return true;
  }
  return false;
}

// The length test keeps the opening and closing stars from overlapping: "***" is not wrapped in
// two.
bool wrapped_in(std::string_view piece, std::size_t n) {
  if (piece.size() < 2 * n) return false;
  const std::string stars(n, '*');
  return piece.substr(0, n) == stars && piece.substr(piece.size() - n) == stars;
}

}  // namespace

Block make_block(std::string kind, std::string text, int level) {
  Block b;
  b.kind = std::move(kind);
  b.text = std::move(text);
  b.level = level;
  return b;
}

// Cuts the line into plain and marked pieces, then takes the marks off. In "a **b** c" the marked
// run is [2, 7), giving "a ", "**b**" and " c". Three stars set both flags, two the first, one the
// second.
std::vector<InlineRun> parse_inline(std::string_view line) {
  std::vector<std::string> pieces;
  std::size_t pos = 0, begin = 0, end = 0;
  while (next_marked_run(line, pos, begin, end)) {
    if (begin > pos) pieces.emplace_back(line.substr(pos, begin - pos));
    pieces.emplace_back(line.substr(begin, end - begin));
    pos = end;
  }
  if (pos < line.size()) pieces.emplace_back(line.substr(pos));

  std::vector<InlineRun> runs;
  for (const auto& piece : pieces) {
    if (piece.empty()) continue;
    // The widest mark is tried first, because "***x***" would also pass the tests for two and one.
    // Opening and closing counts may differ: "**a*" matches only the single-star test and keeps
    // "*a" as its text.
    if (piece.size() > 6 && wrapped_in(piece, 3))
      runs.push_back({piece.substr(3, piece.size() - 6), true, true});
    else if (piece.size() > 4 && wrapped_in(piece, 2))
      runs.push_back({piece.substr(2, piece.size() - 4), true, false});
    else if (piece.size() > 2 && wrapped_in(piece, 1))
      runs.push_back({piece.substr(1, piece.size() - 2), false, true});
    else
      runs.push_back({piece, false, false});
  }
  return runs;
}

std::string strip_inline(std::string_view line) {
  std::string out;
  for (const auto& run : parse_inline(line)) out += run.text;
  return out;
}

std::vector<Block> parse(std::string_view text) {
  const std::vector<std::string> lines = split_lines(text);
  std::vector<Block> blocks;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string t = trimmed(lines[i]);
    // A row without a separator line below it does not open a table and becomes a paragraph.
    if (is_table_row(t) && i + 1 < lines.size() && is_separator(trimmed(lines[i + 1]))) {
      Block table = make_block("table");
      table.rows.push_back(row_cells(t));
      std::size_t j = i + 2;
      while (j < lines.size()) {
        const std::string r = trimmed(lines[j]);
        if (!is_table_row(r)) break;
        table.rows.push_back(row_cells(r));
        ++j;
      }
      blocks.push_back(std::move(table));
      // The loop's ++i then lands on the first line after the table: with the header at 0 and rows
      // at 2 and 3, j is 4 and i becomes 3.
      i = j - 1;
      continue;
    }
    if (is_rule(t)) {
      blocks.push_back(make_block("hr"));
      continue;
    }
    std::size_t hashes = 0;
    while (hashes < t.size() && t[hashes] == '#') ++hashes;
    // Four or more hashes, or hashes with no white space behind them, fall through to a paragraph.
    if (hashes >= 1 && hashes <= 3) {
      if (auto rest = after_marker(t, hashes)) {
        blocks.push_back(make_block("heading", core::strip(*rest), static_cast<int>(hashes)));
        continue;
      }
    }
    // White space after the mark tells a bullet from emphasis: "*word*" stays a paragraph with its
    // stars for parse_inline.
    if (!t.empty() && (t[0] == '-' || t[0] == '*')) {
      if (auto rest = after_marker(t, 1)) {
        blocks.push_back(make_block("bullet", *rest));
        continue;
      }
    }
    // Takes the untrimmed line, so indentation survives; a blank line also yields a paragraph.
    blocks.push_back(make_block("paragraph", lines[i]));
  }
  return blocks;
}

}  // namespace kestravane::exports

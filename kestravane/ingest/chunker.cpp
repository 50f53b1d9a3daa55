/*
 * Cuts a text in two passes: units_with_offsets turns its paragraphs into trimmed units no longer
 * than the target, and chunk packs them greedily into one buffer, which make_chunk turns into a
 * record with citation fields. Each unit carries its offset in the full text, because joiners and
 * overlap make positions in the buffer useless for citing. Counting is done in code points
 * throughout, and only a finished chunk becomes UTF-8. The UTF-8 overload converts its input and
 * forwards.
 */
#include "kestravane/ingest/chunker.h"

#include <algorithm>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::ingest {
namespace {

// A blank line between paragraphs: line feed, any white space, line feed.
constexpr std::u32string_view PARA_SPLIT = U"\\n\\s*\\n";
constexpr std::u32string_view UNIT_JOINER = U"\n\n";

struct Unit {
  std::u32string text;
  std::size_t offset = 0;
};

// Appends the trimmed piece text[begin, end) as units (sliced at `target`).
void add_piece(std::u32string_view text, std::size_t begin, std::size_t end, std::size_t target,
               std::vector<Unit>& units) {
  while (begin < end && core::is_space(text[begin])) ++begin;
  while (end > begin && core::is_space(text[end - 1])) --end;
  if (begin == end) return;
  // With target 4000, a piece of 9000 characters at offset 10 gives units at 10, 4010 and 8010,
  // the last one 1000 long.
  for (std::size_t at = begin; at < end; at += target)
    units.push_back({std::u32string(text.substr(at, std::min(target, end - at))), at});
}

std::vector<Unit> units_with_offsets(std::u32string_view text, std::size_t target) {
  std::vector<Unit> units;
  std::size_t piece_start = 0;
  for (const core::Match& m : core::Regex::cached(PARA_SPLIT)->finditer(text)) {
    add_piece(text, piece_start, m.start(), target, units);
    piece_start = m.end();
  }
  add_piece(text, piece_start, text.size(), target, units);
  return units;
}

Chunk make_chunk(int index, const std::u32string& buffer, std::size_t char_start, std::size_t char_end,
                 const std::vector<PageSpan>& pages) {
  Chunk c;
  c.index = index;
  c.text = core::to_utf8(buffer);
  c.char_start = static_cast<long>(char_start);
  c.char_end = static_cast<long>(char_end);
  for (const PageSpan& s : pages) {
    if (s.char_start <= c.char_start && c.char_start < s.char_end) {
      c.page = s.page;
      c.locator = s.locator;
      break;
    }
  }
  // No break here: the last span that starts before char_end wins, so spans must come in text
  // order. With spans 0-100 and 100-200, char_end 100 stays on the first page and 101 reaches the
  // second.
  for (const PageSpan& s : pages)
    if (s.char_start < c.char_end) c.page_end = s.page;
  return c;
}

}  // namespace

std::vector<Chunk> chunk(std::u32string_view text, const ChunkOptions& options, const std::vector<PageSpan>& pages) {
  // At least 1, since add_piece steps by this value and would never end with 0.
  const std::size_t target = std::max<std::size_t>(1, options.target_chars);
  std::vector<Chunk> out;
  std::u32string buffer;
  std::size_t char_start = 0;
  std::size_t char_end = 0;
  for (Unit& unit : units_with_offsets(text, target)) {
    const std::size_t unit_end = unit.offset + unit.text.size();
    if (!buffer.empty() && buffer.size() + unit.text.size() + UNIT_JOINER.size() > target) {
      out.push_back(make_chunk(static_cast<int>(out.size()), buffer, char_start, char_end, pages));
      std::u32string next;
      if (options.overlap_chars > 0) {
        // The overlap comes on top of the target: with the defaults a chunk can reach 400 + 2 +
        // 4000 = 4402 characters.
        const std::size_t keep = std::min(options.overlap_chars, buffer.size());
        next = buffer.substr(buffer.size() - keep);
        next += UNIT_JOINER;
      }
      next += unit.text;
      buffer = std::move(next);
      char_start = unit.offset;
    } else if (buffer.empty()) {
      buffer = std::move(unit.text);
      char_start = unit.offset;
    } else {
      buffer += UNIT_JOINER;
      buffer += unit.text;
    }
    char_end = unit_end;
  }
  if (!core::isspace(std::u32string_view(buffer)) && !buffer.empty())
    out.push_back(make_chunk(static_cast<int>(out.size()), buffer, char_start, char_end, pages));
  return out;
}

std::vector<Chunk> chunk(std::string_view text, const ChunkOptions& options, const std::vector<PageSpan>& pages) {
  return chunk(std::u32string_view(core::to_u32(text)), options, pages);
}

}  // namespace kestravane::ingest

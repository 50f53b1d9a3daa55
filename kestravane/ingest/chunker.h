// The chunker: cuts one document text into overlapping pieces (Chunk) of
// about TARGET_CHARS characters along its paragraphs, so that every piece
// can be pseudonymised, stored, searched and cited on its own.
//
// The text is split at blank lines (a line feed, any white space, a line
// feed). Each paragraph, trimmed, is a unit; a unit longer than the target
// is cut into slices of exactly the target size. Units are packed into a
// chunk while the chunk stays within the target (units joined by two line
// feeds); a full chunk is emitted and the next one starts with the last
// OVERLAP_CHARS characters of it, so a sentence cut at the border is still
// read whole once.
//
// Citation fields (char_start, char_end, page, page_end, locator) describe
// the document's text: char_start is the first unit that is new in the
// chunk (the overlap is not counted), char_end the end of its last unit;
// page and locator come from the page span holding char_start, page_end
// from the last span that starts before char_end. Offsets count code points.
//
// Thread-safety: pure function.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "kestravane/ingest/records.h"

namespace kestravane::ingest {

inline constexpr std::size_t TARGET_CHARS = 4000;
inline constexpr std::size_t OVERLAP_CHARS = 400;

struct ChunkOptions {
  std::size_t target_chars = TARGET_CHARS;
  std::size_t overlap_chars = OVERLAP_CHARS;
};

// `text` is the document's NFC text (UTF-8); `pages` its page spans (may be
// empty). An empty or blank text gives no chunks.
std::vector<Chunk> chunk(std::string_view text, const ChunkOptions& options = {},
                         const std::vector<PageSpan>& pages = {});
std::vector<Chunk> chunk(std::u32string_view text, const ChunkOptions& options = {},
                         const std::vector<PageSpan>& pages = {});

}  // namespace kestravane::ingest

// The chunker: paragraph units, packing, overlap and citation fields.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/ingest/chunker.h"

namespace kestravane::ingest {
namespace {

// Pins how chunk cuts a document into overlapping pieces and which citation fields each piece
// carries. Blank lines separate the text into units, a unit above the target size is sliced, and
// units are packed together while they fit. With overlap on, a later chunk opens with the tail of
// the one before, yet its offsets cover only its new units. Pages and sheet names are looked up by
// those offsets in the spans passed along. Where options are given, the first number is the target
// and the second the overlap.
std::string repeat(char c, std::size_t n) { return std::string(n, c); }

// Counts code points, the unit of the chunk offsets; size() would count "ü" as two.
std::size_t cp_len(const std::string& s) { return core::to_u32(s).size(); }

TEST(Chunker, LongTextWithoutBlankLinesIsSlicedAndOverlapped) {
  // 10,000 characters: units of 4000, 4000 and 2000.
  const std::string text = repeat('a', 4000) + repeat('b', 4000) + repeat('c', 2000);
  const auto chunks = chunk(text);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].text, repeat('a', 4000));
  EXPECT_EQ(chunks[0].char_start, 0);
  EXPECT_EQ(chunks[0].char_end, 4000);
  // The target bounds the new units, not the finished text: 400 characters of overlap, 2 line
  // feeds and 4000 new characters make 4402.
  EXPECT_EQ(chunks[1].text, repeat('a', 400) + "\n\n" + repeat('b', 4000));
  EXPECT_EQ(chunks[1].text.size(), 4402u);
  // The start is 4000 and not 3600 because the repeated tail belongs to the previous chunk's
  // range.
  EXPECT_EQ(chunks[1].char_start, 4000);
  EXPECT_EQ(chunks[1].char_end, 8000);
  EXPECT_EQ(chunks[2].text, repeat('b', 400) + "\n\n" + repeat('c', 2000));
  EXPECT_EQ(chunks[2].char_start, 8000);
  EXPECT_EQ(chunks[2].char_end, 10000);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(chunks[i].index, i);
    EXPECT_EQ(chunks[i].page, 0);
    EXPECT_EQ(chunks[i].page_end, 0);
    EXPECT_EQ(chunks[i].locator, "");
  }
}

TEST(Chunker, TwoParagraphsFitExactlyAtTheTargetButNotBeyond) {
  const struct {
    // The separator counts towards the target: 1999 + 2 + 1999 is exactly 4000 and fits, while
    // 2000 + 2 + 2000 is 4002 and splits.
    std::size_t each;
    std::size_t chunks;
  } cases[] = {{1999, 1}, {2000, 2}};
  for (const auto& c : cases) {
    const std::string text = repeat('x', c.each) + "\n\n" + repeat('y', c.each);
    EXPECT_EQ(chunk(text).size(), c.chunks) << c.each;
  }
}

TEST(Chunker, SeparatorsBecomeTwoLineFeedsWhileOffsetsStayInTheDocument) {
  const std::string text = "  Erster Absatz.\n\n\n   \n\t\nZweiter Absatz.  \n \nDritter";
  const auto chunks = chunk(text);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].text, "Erster Absatz.\n\nZweiter Absatz.\n\nDritter");
  // The leading spaces are trimmed from the text but still counted, so the first unit starts at 2.
  EXPECT_EQ(chunks[0].char_start, 2);
  // The text is pure ASCII, so its byte size equals its length in code points.
  EXPECT_EQ(chunks[0].char_end, static_cast<long>(text.size()));
}

TEST(Chunker, EmptyAndBlankTextsGiveNoChunks) {
  EXPECT_TRUE(chunk(std::string_view("")).empty());
  EXPECT_TRUE(chunk(std::string_view(" \n\n \t\n")).empty());
}

TEST(Chunker, OffsetsCountCodePoints) {
  const std::string para = "Müller über Straße";  // 18 code points, more bytes
  ASSERT_EQ(cp_len(para), 18u);
  const std::string text = para + "\n\n" + para;
  const auto chunks = chunk(text, {20, 5});
  // One paragraph of 18 fits into 20, two would need 38. The second starts at 18 + 2 = 20 and ends
  // at 38.
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].char_end, 18);
  EXPECT_EQ(chunks[1].char_start, 20);
  EXPECT_EQ(chunks[1].char_end, 38);
  EXPECT_EQ(chunks[1].text, "traße\n\n" + para);  // the last 5 code points
}

TEST(Chunker, WithoutOverlapTheNextChunkHoldsOnlyNewUnits) {
  // Two units would need 4 + 2 + 4 = 10 characters, above the target of 6, so each stands alone.
  const auto chunks = chunk(std::string_view("aaaa\n\nbbbb\n\ncccc"), {6, 0});
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[1].text, "bbbb");
  EXPECT_EQ(chunks[2].text, "cccc");
  EXPECT_EQ(chunks[2].char_start, 12);
}

TEST(Chunker, PagesComeFromTheFirstNewUnitAndTheLastSpanBeforeTheEnd) {
  // Page 1: 0-10, page 2: 12-22, page 3: 24-34.
  const std::string text = "Seite eins\n\nSeite zwei\n\nSeite drei";
  // A span holds page, start, exclusive end and locator. The gaps of two are the line feeds
  // between pages, which belong to no page.
  const std::vector<PageSpan> pages = {{1, 0, 10, ""}, {2, 12, 22, ""}, {3, 24, 34, ""}};
  const auto chunks = chunk(text, {12, 0}, pages);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[1].page, 2);
  EXPECT_EQ(chunks[1].page_end, 2);

  // Two pages take 22 characters and fit into 30; the third would make 34.
  const auto wide = chunk(text, {30, 3}, pages);
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(wide[0].page, 1);
  EXPECT_EQ(wide[0].page_end, 2);
  // The second chunk's overlap comes from page 2, its first new unit is on page 3.
  EXPECT_EQ(wide[1].page, 3);
  EXPECT_EQ(wide[1].page_end, 3);

  // Empty options mean the defaults, so both pages land in one chunk that runs from page 2 to page
  // 3.
  const auto spanning = chunk(std::string_view("Seite zwei\n\nSeite drei"), {},
                              {{2, 0, 10, ""}, {3, 12, 22, ""}});
  ASSERT_EQ(spanning.size(), 1u);
  EXPECT_EQ(spanning[0].page, 2);
  EXPECT_EQ(spanning[0].page_end, 3);
}

TEST(Chunker, WorksheetChunksCarryTheSheetOfTheirFirstNewUnit) {
  const std::string text = "Name: Anna\n\nName: Ben";
  // Worksheets have page 0 and are told apart by their locator alone.
  const std::vector<PageSpan> sheets = {{0, 0, 10, "Blatt Kunden"}, {0, 12, 21, "Blatt Lieferanten"}};
  const auto chunks = chunk(text, {12, 0}, sheets);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].locator, "Blatt Kunden");
  EXPECT_EQ(chunks[1].locator, "Blatt Lieferanten");
  EXPECT_EQ(chunks[1].page, 0);
  EXPECT_EQ(chunks[1].page_end, 0);
}

TEST(Chunker, AnOffsetOutsideEverySpanHasNoPage) {
  // "def" covers 5 to 8, outside both spans. The second span starts at 50, beyond the chunk's end,
  // so the last page stays 1.
  const auto chunks = chunk(std::string_view("abc\n\ndef"), {}, {{1, 0, 3, ""}, {2, 50, 60, ""}});
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].page, 1);
  EXPECT_EQ(chunks[0].page_end, 1);
  const auto later = chunk(std::string_view("abc\n\ndef"), {3, 0}, {{1, 0, 3, ""}});
  ASSERT_EQ(later.size(), 2u);
  // The chunk starts at 5, which no span contains, so page and locator stay unset. page_end
  // instead takes the last span that begins before the chunk's end, which is page 1.
  EXPECT_EQ(later[1].page, 0);
  EXPECT_EQ(later[1].locator, "");
  EXPECT_EQ(later[1].page_end, 1);
}

}  // namespace
}  // namespace kestravane::ingest

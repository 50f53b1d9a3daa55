#include "kestravane/core/csv_dialect.h"

#include <gtest/gtest.h>

namespace kestravane::core {
namespace {

TEST(CsvDialectDecode, PicksTheFirstEncodingThatFits) {
  const struct {
    std::string bytes;
    std::string text;
    std::string encoding;
    bool bom;
  } cases[] = {
      {"a;b\n", "a;b\n", "utf-8", false},
      {"\xEF\xBB\xBFName;Ort\n", "Name;Ort\n", "utf-8", true},
      {"M\xC3\xBCller", "M\xC3\xBCller", "utf-8", false},
      // Windows-1252: ü and the euro sign
      {"M\xFCller \x80", "M\xC3\xBCller \xE2\x82\xAC", "cp1252", false},
      // A byte-order mark followed by bytes that are no UTF-8: the mark is
      // removed and not reported.
      {"\xEF\xBB\xBFGr\xF6\xDF" "e", "Gr\xC3\xB6\xC3\x9F" "e", "cp1252", false},
      // 0x81 is undefined in Windows-1252, so only Latin-1 fits.
      {"a\x81\xE9", "a\xC2\x81\xC3\xA9", "latin-1", false},
      {"", "", "utf-8", false},
      {"\xEF\xBB\xBF", "", "utf-8", true},
  };
  for (const auto& c : cases) {
    const DecodedBytes d = decode_csv_bytes(c.bytes);
    EXPECT_EQ(d.text, c.text) << c.bytes;
    EXPECT_EQ(d.encoding, c.encoding) << c.bytes;
    EXPECT_EQ(d.had_bom, c.bom) << c.bytes;
  }
}

TEST(CsvDialectDecode, SurrogatesInUtf8AreNotUtf8) {
  // An encoded surrogate half is invalid UTF-8; 0xED 0xA0 0x80 fits cp1252.
  EXPECT_EQ(decode_csv_bytes("\xED\xA0\x80").encoding, "cp1252");
}

TEST(CsvDialectDelimiter, CountsTheFirstLineOutsideQuotes) {
  const struct {
    std::string text;
    char delimiter;
  } cases[] = {
      {"a;b,c\n1;2;3", ','},          // a tie goes to the comma
      {"abc\nx;y;z", ','},            // nothing on the first line
      {"", ','},
      {"a;b;c\n1,2,3,4,5", ';'},
      {"a\tb\tc;d", '\t'},
      {"\"a,b,c\";d;e", ';'},         // commas inside quotes do not count
      {"\"a\nb\";c;d\ne,f,g,h", ';'},  // a quoted line break does not end the line
      {"a;b\r\nc,d,e", ';'},
      {"a;b\rc,d,e", ';'},
      {"x\t;\t", '\t'},               // tab beats semicolon on count
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detect_delimiter(c.text), c.delimiter) << c.text;
  }
}

}  // namespace
}  // namespace kestravane::core

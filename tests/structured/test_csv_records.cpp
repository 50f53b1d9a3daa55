// Reading and writing CSV tables: lossless records, the comma writer and
// the encodings.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/structured/csv_records.h"
#include "table_fixtures.h"

using namespace kestravane;
using namespace kestravane::structured;

TEST(CsvRecords, LosslessRoundTrip) {
  const std::vector<std::string> texts = {
      "a;\"b;c\";\"d\"\"e\"\r\n\r\nf;;g\rh;\"\"\n\"i\nj\";k",  // quotes, empty line, mixed line ends
      "x;y;z\r\n",
      "",
      "only",
      "a\tb\t\"c\td\"\n",
  };
  for (const std::string& t : texts) {
    const char32_t delim = t.find('\t') != std::string::npos ? U'\t' : U';';
    const auto records = tokenize(core::to_u32(t), delim);
    EXPECT_EQ(core::to_utf8(format_records(records, delim)), t);
  }
  const auto recs = tokenize(U"a;\"b;c\";\"d\"\"e\"\r\n\r\nf", U';');
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0].fields, (std::vector<Text>{U"a", U"b;c", U"d\"e"}));
  EXPECT_EQ(recs[0].quoted, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(recs[0].eol, U"\r\n");
  EXPECT_EQ(recs[1].fields, std::vector<Text>{U""});
  EXPECT_EQ(recs[2].eol, U"");
}

TEST(CsvRecords, RefusesTextsThatCannotBeReadSafely) {
  for (const char32_t* bad : {U"a;\"abc\"x;b", U"a;ab\"c;d", U"a;\"never closed"}) {
    try {
      tokenize(bad, U';');
      ADD_FAILURE() << core::to_utf8(bad);
    } catch (const UnreadableCsv& e) {
      EXPECT_STREQ(e.what(), UNREADABLE_CSV);
    }
  }
}

TEST(CsvRecords, ChangedFieldsKeepTheirQuotesAndGainQuotesWhenNeeded) {
  Record r;
  r.fields = {U"a", U"b", U"c"};
  r.quoted = {true, false, false};
  r.eol = U"\n";
  update_record(r, {U"x", U"y;z", U"c", U"beyond"});
  EXPECT_EQ(format_records({r}, U';'), U"\"x\";\"y;z\";c\n");
}

TEST(CsvRecords, LoadsAndWritesEachDialect) {
  // Comma: the standard writer, every row as wide as the header, CR LF.
  CsvDoc comma = load_csv("Name,Ort\nHans,\"Köln, Rhein\"\nAnna\n");
  EXPECT_FALSE(comma.lossless);
  EXPECT_EQ(comma.rows.size(), 2u);
  EXPECT_EQ(csv_text(comma, comma.headers, comma.rows), "Name,Ort\r\nHans,\"Köln, Rhein\"\r\nAnna,\r\n");

  // Semicolon with a DATEV header record: preamble, header, rows.
  const CsvDoc datev = load_csv(table_fixtures::datev21_bytes(true));
  ASSERT_TRUE(datev.preamble);
  EXPECT_EQ(datev.headers[6], U"Konto");
  EXPECT_EQ(datev.rows.size(), 8u);
  EXPECT_EQ(datev.data_start, 2u);
  EXPECT_EQ(datev.encoding, "utf-8");
  EXPECT_FALSE(datev.assumed_ansi);  // it has umlauts
}

TEST(CsvRecords, Encodings) {
  // Windows-1252: a replacement outside the code page cannot be written.
  const CsvDoc ansi = load_csv(table_fixtures::to_cp1252("Name;Ort\r\nMüller;Köln\r\n"));
  EXPECT_EQ(ansi.encoding, "cp1252");
  EXPECT_EQ(*encode_csv(ansi, "Meier – Köln"), "Meier \x96 K\xF6ln");
  EXPECT_FALSE(encode_csv(ansi, "Name;Ort\r\nŁukasz;Köln\r\n"));
  EXPECT_EQ(*encode_csv(ansi, "Müller €"), "M\xFCller \x80");

  // A pure-ASCII DATEV file counts as Windows-1252 but falls back to UTF-8.
  const CsvDoc ascii = load_csv("\"EXTF\";700;21;\"Buchungsstapel\"\r\nKonto\r\n10001\r\n");
  EXPECT_TRUE(ascii.assumed_ansi);
  EXPECT_EQ(*encode_csv(ascii, "Jürgen"), "J\xFCrgen");
  EXPECT_EQ(*encode_csv(ascii, "Łukasz"), "Łukasz");

  // The byte-order mark comes back.
  const CsvDoc bom = load_csv("\xEF\xBB\xBFName;Ort\r\n");
  EXPECT_TRUE(bom.bom);
  EXPECT_EQ(*encode_csv(bom, "Name;Ort\r\n"), "\xEF\xBB\xBFName;Ort\r\n");
}

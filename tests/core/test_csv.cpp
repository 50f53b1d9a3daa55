// csv module conformance: the expected records and texts are what CPython
// 3.11's csv.reader (newline='') and csv.writer give for the same input.
#include "kestravane/core/csv.h"

#include <gtest/gtest.h>

namespace kestravane::core {
namespace {

// Checks the csv reader, the writer and the delimiter sniffer by comparing whole results, or by
// expecting CsvError where input or options cannot work. Most cases go through the one-call
// functions; CsvReader is stepped by hand only to watch its line count. Options travel in a
// CsvDialect whose default delimiter is the comma, and each test changes just the fields it is
// about. Text does not record its delimiter, so a round trip must pass the same one to both sides.
CsvDialect with_delimiter(char d) {
  CsvDialect dialect;
  dialect.delimiter = d;
  return dialect;
}

TEST(CsvRead, MatchesPythonReader) {
  const struct {
    std::string text;
    // A blank line is a row with no fields, which differs from a row holding one empty field.
    std::vector<CsvRow> rows;
  } cases[] = {
      {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"a,\"b\r\nc\",d\n", {{"a", "b\r\nc", "d"}}},
      {"a,\"b\"\"c\",d", {{"a", "b\"c", "d"}}},
      {"\n\na\n", {{}, {}, {"a"}}},
      {"a,\n", {{"a", ""}}},
      {"\"a\"b,c", {{"ab", "c"}}},
      {"a\"b\",c", {{"a\"b\"", "c"}}},
      {"\"a\" ,b", {{"a ", "b"}}},
      {"a,\"unterminated\nx", {{"a", "unterminated\nx"}}},
      {",", {{"", ""}}},
      {"\"\",x", {{"", "x"}}},
      {"a\rb", {{"a"}, {"b"}}},
      {" a, b", {{" a", " b"}}},
      {"\"a\"\"", {{"a\""}}},
      {"a,b\n\n", {{"a", "b"}, {}}},
      {"", {}},
      {std::string("n\0ul,x", 6), {{std::string("n\0ul", 4), "x"}}},
      {"M\xc3\xbcller,\"Gro\xc3\x9f, J\xc3\xbcrgen\"\r\n", {{"M\xc3\xbcller", "Gro\xc3\x9f, J\xc3\xbcrgen"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(csv_read(c.text), c.rows) << c.text;
  EXPECT_EQ(csv_read("x;\"y;z\"\r\n", with_delimiter(';')), (std::vector<CsvRow>{{"x", "y;z"}}));
}

TEST(CsvRead, DialectOptions) {
  CsvDialect esc;
  esc.escapechar = '\\';
  // The escape makes both the comma and the line break literal, leaving one record of two fields.
  EXPECT_EQ(csv_read("a\\,b,c\\\nd", esc), (std::vector<CsvRow>{{"a,b", "c\nd"}}));
  CsvDialect skip;
  skip.skipinitialspace = true;
  // Only spaces right after a delimiter are dropped; the one after the closing quote stays in the
  // field.
  EXPECT_EQ(csv_read("\"a\" ,  b", skip), (std::vector<CsvRow>{{"a ", "b"}}));
  CsvDialect strict;
  strict.strict = true;
  EXPECT_EQ(csv_read("a,b\r\nc,d", strict), (std::vector<CsvRow>{{"a", "b"}, {"c", "d"}}));
  EXPECT_THROW(csv_read("\"a\"x,b", strict), CsvError);
  EXPECT_THROW(csv_read("a,\"b", strict), CsvError);
  CsvDialect limit;
  limit.field_size_limit = 5;
  // Five characters still fit the limit; the six of "abcdef" do not.
  EXPECT_THROW(csv_read("abcde,abcdef", limit), CsvError);
  // The limit counts characters, not bytes.
  EXPECT_EQ(csv_read("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9,x", limit).at(0).at(0).size(), 10u);
}

TEST(CsvReader, CountsSourceLines) {
  CsvReader reader("a\n\"b\nc\"\nd");
  CsvRow row;
  ASSERT_TRUE(reader.next(row));
  EXPECT_EQ(reader.line_num(), 1u);
  ASSERT_TRUE(reader.next(row));
  EXPECT_EQ(row, (CsvRow{"b\nc"}));
  EXPECT_EQ(reader.line_num(), 3u);
  ASSERT_TRUE(reader.next(row));
  EXPECT_FALSE(reader.next(row));
}

TEST(CsvWrite, MatchesPythonWriter) {
  // A lone empty field is written as "" because a bare empty line would read back as a row without
  // fields.
  EXPECT_EQ(csv_write({{"a", "b,c", "d\"e", "f\ng", "h\ri", " j ", ""}, {""}, {}, {"", ""}, {"x"}}),
            "a,\"b,c\",\"d\"\"e\",\"f\ng\",\"h\ri\", j ,\r\n\"\"\r\n\r\n,\r\nx\r\n");
  EXPECT_EQ(csv_write_row({"a;b", "c,d"}, with_delimiter(';')), "\"a;b\";c,d\r\n");
  EXPECT_EQ(csv_write_row({"#x", "a\tb"}, with_delimiter('\t')), "#x\t\"a\tb\"\r\n");
  CsvDialect all;
  all.quoting = CsvQuoting::All;
  EXPECT_EQ(csv_write_row({"a", "b"}, all), "\"a\",\"b\"\r\n");
  CsvDialect none;
  none.quoting = CsvQuoting::None;
  none.escapechar = '\\';
  EXPECT_EQ(csv_write_row({"a,b", "c\"d", "e\\f"}, none), "a\\,b,c\\\"d,e\\\\f\r\n");
  // NUL means no escape character, so neither a delimiter in a field nor a lone empty field can be
  // written unquoted.
  none.escapechar = '\0';
  EXPECT_THROW(csv_write_row({"a,b"}, none), CsvError);
  EXPECT_THROW(csv_write_row({""}, none), CsvError);
}

TEST(CsvWrite, LineBreaksAreQuotedWhateverTheTerminator) {
  // Python 3.11 would write "a\rb" bare with a "\n" terminator, which reads
  // back as two records; we quote it.
  CsvDialect lf;
  lf.lineterminator = "\n";
  const std::vector<CsvRow> rows = {{"a\rb", "c"}, {"d\ne"}};
  const std::string text = csv_write(rows, lf);
  EXPECT_EQ(text, "\"a\rb\",c\n\"d\ne\"\n");
  // The default dialect suffices: the reader ends records at "\n" without being told the
  // terminator.
  EXPECT_EQ(csv_read(text), rows);
}

TEST(CsvWrite, RoundTrip) {
  const std::vector<CsvRow> rows = {{"", "x"}, {"\"", "\"\"", ","}, {"line\r\nbreak", "tab\t", "M\xc3\xbcller"}, {""}};
  for (char d : {',', ';', '\t', '|'}) EXPECT_EQ(csv_read(csv_write(rows, with_delimiter(d)), with_delimiter(d)), rows);
}

TEST(SniffDelimiter, ChoosesTheConsistentCandidate) {
  const struct {
    const char* sample;
    char expected;
  } cases[] = {
      {"name,amount\nA,1\nB,2\n", ','},
      {"Name;Betrag\nM\xc3\xbcller;1,50\nSchmidt;2,75\nKlein;3,00\n", ';'},
      {"a\tb\tc\n1\t2\t3\n", '\t'},
      {"a|b\n1|2\n3|4\n", '|'},
      {"\"x;y\",z\n\"p;q\",r\n", ','},  // delimiters inside quotes do not count
      {"single\ncolumn\n", ','},          // nothing splits: the fallback
      {"a;b;c\n1;2;3\n4;5", ';'},        // a cut last line is ignored
      {"", ','},
  };
  // In the Betrag sample the semicolon counts 1, 1, 1, 1 per line but the comma 0, 1, 1, 1, so the
  // semicolon is consistent.
  for (const auto& c : cases) EXPECT_EQ(sniff_delimiter(c.sample), c.expected) << c.sample;
  EXPECT_EQ(sniff_delimiter("one\ntwo\n", ';'), ';');
}

}  // namespace
}  // namespace kestravane::core

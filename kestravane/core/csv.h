// CSV reading and writing with the semantics of Python's csv module.
//
// The default dialect is Python's "excel": ',' delimiter, '"' quote with
// doubled quotes inside quoted fields, QUOTE_MINIMAL, "\r\n" line
// terminator. The reader accepts "\n", "\r" and "\r\n" line ends, line
// breaks inside quoted fields, and reproduces the lenient (non-strict)
// handling of stray quotes. Text is UTF-8; the delimiter, quote and escape
// characters are single ASCII characters.
//
// One deliberate difference: the writer also quotes a field that holds
// '\r' or '\n' when the line terminator does not contain them, so that
// every written record reads back unchanged.
//
// Thread-safety: the functions are pure; a CsvReader is used by one thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/errors.h"

namespace kestravane::core {

// Malformed CSV (strict mode) or a field beyond the size limit; also a
// record the writer cannot express (QUOTE_NONE without an escape character).
class CsvError : public UserError {
 public:
  using UserError::UserError;
};

enum class CsvQuoting {
  Minimal,  // quote fields that need it (csv.QUOTE_MINIMAL)
  All,      // quote every field (csv.QUOTE_ALL)
  None,     // never quote; escape special characters (csv.QUOTE_NONE)
};

struct CsvDialect {
  char delimiter = ',';
  char quotechar = '"';
  char escapechar = '\0';  // '\0': none
  bool doublequote = true;
  bool skipinitialspace = false;
  bool strict = false;
  CsvQuoting quoting = CsvQuoting::Minimal;
  std::string lineterminator = "\r\n";  // used by the writer only
  std::size_t field_size_limit = 131072;  // characters, as csv.field_size_limit()
};

using CsvRow = std::vector<std::string>;

// Reads records one at a time, as csv.reader over the lines of `text`
// (split as a file opened with newline='' splits them).
class CsvReader {
 public:
  explicit CsvReader(std::string_view text, CsvDialect dialect = {});
  // The next record into `row`; false at the end. A blank line gives an
  // empty record, as in Python. Throws CsvError.
  bool next(CsvRow& row);
  // Source lines consumed so far (csv.reader.line_num).
  std::size_t line_num() const { return line_num_; }

 private:
  enum class State {
    StartRecord, StartField, EscapedChar, InField, InQuotedField,
    EscapeInQuotedField, QuoteInQuotedField, EatCrnl, AfterEscapedCrnl
  };
  static constexpr int kEol = -2;
  void process(int c);
  void add_char(char c);
  void save_field();
  bool next_line(std::string_view& line);

  std::string_view text_;
  std::size_t pos_ = 0;
  CsvDialect d_;
  State state_ = State::StartRecord;
  std::string field_;
  std::size_t field_chars_ = 0;
  CsvRow fields_;
  std::size_t line_num_ = 0;
};

// Every record of `text`.
std::vector<CsvRow> csv_read(std::string_view text, const CsvDialect& dialect = {});

// One record with its line terminator (csv.writer.writerow).
std::string csv_write_row(const CsvRow& row, const CsvDialect& dialect = {});
std::string csv_write(const std::vector<CsvRow>& rows, const CsvDialect& dialect = {});

// The delimiter among ',', ';', '\t' and '|' that splits the sample's
// records most consistently: for each candidate the sample is read with
// that delimiter, and the candidate scores the number of records whose
// field count equals the most common count (which must be at least 2).
// Ties go to the larger field count, then to the order above. The last
// record is left out when the sample does not end with a line break (a cut
// sample). Returns `fallback` when no candidate splits anything.
char sniff_delimiter(std::string_view sample, char fallback = ',');

}  // namespace kestravane::core

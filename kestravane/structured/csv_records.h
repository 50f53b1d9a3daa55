// CSV tables as the table pseudonymisation reads and writes them.
//
// Semicolon and TAB files are read losslessly: every record keeps its
// fields (quotes removed, doubled quotes undone), which fields were quoted
// and its own line end, so that writing them back gives the same bytes for
// every field that was not replaced: quotes, empty lines, mixed line ends
// and the DATEV header record included. Comma files are read and written
// with the standard CSV reader and writer (CR LF line ends).
//
// The bytes are decoded by the shared CSV dialect (UTF-8 with or without
// byte-order mark, else Windows-1252, else Latin-1) and written back in the
// same encoding with the same mark.
//
// Thread-safety: pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/structured/cell_text.h"

namespace kestravane::structured {

// The unreadable-CSV refusal (a quote missing, or where none may stand).
inline constexpr const char* UNREADABLE_CSV =
    "Die CSV-Datei kann nicht sicher gelesen werden (Anführungszeichen unvollständig oder an falscher Stelle). "
    "Es wurde nichts geschrieben.";

class UnreadableCsv : public core::UserError {
 public:
  UnreadableCsv() : core::UserError(UNREADABLE_CSV) {}
};

// One record of a lossless file.
struct Record {
  std::vector<Text> fields;
  std::vector<bool> quoted;
  Text eol;  // "\r\n", "\r", "\n", or empty for a last record without one
};

// Splits the text into records (see the file comment); throws UnreadableCsv.
std::vector<Record> tokenize(TextView text, char32_t delimiter);
// The records joined back: fields by the delimiter, each record with its
// own line end; a field is quoted when it was, or when it must be.
Text format_records(const std::vector<Record>& records, char32_t delimiter);
// Replaces the fields of `record` whose text differs in `cells` (fields past
// the record's length stay away).
void update_record(Record& record, const std::vector<Text>& cells);

// A loaded CSV file.
struct CsvDoc {
  char delimiter = ',';
  std::string encoding = "utf-8";  // "utf-8", "cp1252" or "latin-1"
  bool bom = false;
  bool lossless = false;           // ";" and TAB files
  std::optional<std::vector<Text>> preamble;  // the DATEV header record
  std::vector<Text> headers;
  bool has_header = false;
  std::vector<std::vector<Text>> rows;
  std::vector<Record> recs;        // all records of a lossless file
  std::size_t data_start = 0;      // index of the first data record in recs
  bool assumed_ansi = false;       // a pure-ASCII DATEV file, treated as Windows-1252
};

// Decodes and reads the bytes; throws UnreadableCsv for a lossless file
// that cannot be tokenised.
CsvDoc load_csv(std::string_view bytes);

// The document's text with new data rows (and a new DATEV header record):
// losslessly for ";" and TAB, by the standard writer for ",".
std::string csv_text(const CsvDoc& doc, const std::vector<Text>& headers, const std::vector<std::vector<Text>>& rows,
                     const std::optional<std::vector<Text>>& preamble = std::nullopt);

// The text in the document's encoding (with its byte-order mark); none when
// a character cannot be encoded and the file is no assumed-ANSI DATEV file
// (which is then written as UTF-8).
std::optional<std::string> encode_csv(const CsvDoc& doc, std::string_view utf8_text);

}  // namespace kestravane::structured

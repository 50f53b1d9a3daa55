/*
 * Reads CSV bytes into a document, writes changed cells back as text and encodes that text like
 * the source. The detected delimiter selects one of two paths: comma files go through the general
 * reader and writer and are laid out anew, while others are split into records that remember
 * quoting and line ends, so untouched parts come back as they were. The document from loading has
 * to be passed on to both later steps, since it carries the path taken, the records, the encoding
 * and the byte order mark.
 */
#include "kestravane/structured/csv_records.h"

#include <algorithm>

#include "kestravane/core/csv.h"
#include "kestravane/core/csv_dialect.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/structured/datev_format.h"

namespace kestravane::structured {
namespace {

bool is_line_end(char32_t c) { return c == U'\r' || c == U'\n'; }

// The line end at `pos` (CR LF, CR or LF); empty when none stands there.
Text line_end_at(TextView text, std::size_t pos) {
  if (pos >= text.size()) return {};
  if (text[pos] == U'\r') return pos + 1 < text.size() && text[pos + 1] == U'\n' ? Text(U"\r\n") : Text(U"\r");
  if (text[pos] == U'\n') return Text(U"\n");
  return {};
}

bool needs_quotes(TextView field, char32_t delimiter) {
  return std::any_of(field.begin(), field.end(),
                     [&](char32_t c) { return c == delimiter || c == U'"' || is_line_end(c); });
}

// Windows-1252 bytes 0x80..0x9F that stand for characters.
constexpr std::pair<char32_t, unsigned char> CP1252_HIGH[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86}, {0x2021, 0x87},
    {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91},
    {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98},
    {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}};

// Encodes as Windows-1252, or as Latin-1 when `cp1252` is false. The first character without a
// byte gives up the whole text instead of writing a substitute: "€" becomes 0x80 in Windows-1252
// but fails in Latin-1. U+0080 to U+009F pass only in Latin-1.
std::optional<std::string> encode_single_byte(TextView text, bool cp1252) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || (!cp1252 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    if (!cp1252) return std::nullopt;
    const auto* hit = std::find_if(std::begin(CP1252_HIGH), std::end(CP1252_HIGH),
                                   [&](const auto& p) { return p.first == c; });
    if (hit == std::end(CP1252_HIGH)) return std::nullopt;
    out += static_cast<char>(hit->second);
  }
  return out;
}

std::vector<Text> to_texts(const std::vector<std::string>& fields) {
  std::vector<Text> out;
  out.reserve(fields.size());
  for (const std::string& f : fields) out.push_back(core::to_u32(f));
  return out;
}

}  // namespace

// Splits strictly and throws UnreadableCsv on quoting that `format_records` could not reproduce. A
// blank line becomes a record with one empty field, and a final line end does not start a further
// record.
std::vector<Record> tokenize(TextView text, char32_t delimiter) {
  std::vector<Record> records;
  std::size_t pos = 0;
  const std::size_t n = text.size();
  while (pos < n) {
    Record rec;
    while (true) {
      Text field;
      bool quoted = false;
      if (pos < n && text[pos] == U'"') {
        quoted = true;
        ++pos;
        while (true) {
          const std::size_t q = text.find(U'"', pos);
          // The quoted field is never closed.
          if (q == TextView::npos) throw UnreadableCsv();
          field.append(text.substr(pos, q - pos));
          pos = q + 1;
          // A doubled quote stands for one quote inside the field, so `"a""b"` is read as a"b.
          if (pos < n && text[pos] == U'"') {
            field += U'"';
            ++pos;
            continue;
          }
          break;
        }
        // After a closing quote only a delimiter, a line end or the end of the text may follow.
        if (pos < n && text[pos] != delimiter && !is_line_end(text[pos])) throw UnreadableCsv();
      } else {
        const std::size_t start = pos;
        while (pos < n && text[pos] != delimiter && !is_line_end(text[pos])) {
          // A bare quote inside an unquoted field is refused, because writing it back would add
          // quotes that the source did not have.
          if (text[pos] == U'"') throw UnreadableCsv();
          ++pos;
        }
        field.assign(text.substr(start, pos - start));
      }
      rec.fields.push_back(std::move(field));
      rec.quoted.push_back(quoted);
      // Going round again after a delimiter, even at the end of the text, keeps a trailing empty
      // field: "a;" gives "a" and "".
      if (pos < n && text[pos] == delimiter) {
        ++pos;
        continue;
      }
      // Empty for a last record without a line end, so none is added on writing.
      rec.eol = line_end_at(text, pos);
      pos += rec.eol.size();
      break;
    }
    records.push_back(std::move(rec));
  }
  return records;
}

Text format_records(const std::vector<Record>& records, char32_t delimiter) {
  Text out;
  for (const Record& rec : records) {
    for (std::size_t i = 0; i < rec.fields.size(); ++i) {
      if (i > 0) out += delimiter;
      const Text& f = rec.fields[i];
      // The stored flag restores quotes the source had without need; the second test protects a
      // new value that contains the delimiter, a quote or a line break.
      const bool quote = (i < rec.quoted.size() && rec.quoted[i]) || needs_quotes(f, delimiter);
      if (!quote) {
        out += f;
        continue;
      }
      out += U'"';
      for (char32_t c : f) {
        if (c == U'"') out += U'"';
        out += c;
      }
      out += U'"';
    }
    out += rec.eol;
  }
  return out;
}

// Quote flags, line end and field count stay as read: surplus cells are dropped, and fields
// without a cell keep their text.
void update_record(Record& record, const std::vector<Text>& cells) {
  for (std::size_t i = 0; i < record.fields.size() && i < cells.size(); ++i)
    if (record.fields[i] != cells[i]) record.fields[i] = cells[i];
}

CsvDoc load_csv(std::string_view bytes) {
  const core::DecodedBytes decoded = core::decode_csv_bytes(bytes);
  CsvDoc doc;
  doc.encoding = decoded.encoding;
  doc.bom = decoded.had_bom;
  doc.delimiter = core::detect_delimiter(decoded.text);
  // On this path `lossless` is not set, no records are kept and no DATEV preamble is looked for.
  if (doc.delimiter == ',') {
    std::vector<core::CsvRow> records = core::csv_read(decoded.text);
    if (!records.empty()) {
      doc.has_header = true;
      doc.headers = to_texts(records.front());
      for (std::size_t i = 1; i < records.size(); ++i) doc.rows.push_back(to_texts(records[i]));
    }
    return doc;
  }
  doc.lossless = true;
  doc.recs = tokenize(core::to_u32(decoded.text), static_cast<char32_t>(doc.delimiter));
  std::size_t next = 0;
  if (!doc.recs.empty() && datev::detect(doc.recs.front().fields)) {
    doc.preamble = doc.recs.front().fields;
    next = 1;
    // Pure ASCII bytes are the same in UTF-8 and Windows-1252, so the file does not reveal its
    // encoding. For a DATEV file Windows-1252 is then assumed, which matters once a replacement
    // brings in an umlaut; the flag records that this was a guess.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    doc.assumed_ansi = doc.encoding == "utf-8" && !doc.bom && ascii;
    if (doc.assumed_ansi) doc.encoding = "cp1252";
  }
  if (next < doc.recs.size()) {
    doc.has_header = true;
    doc.headers = doc.recs[next].fields;
    ++next;
  }
  // Index of the first data record in `recs`: 2 with preamble and header, 1 with a header only.
  // `csv_text` relies on it to pair rows with records.
  doc.data_start = next;
  for (std::size_t i = next; i < doc.recs.size(); ++i) doc.rows.push_back(doc.recs[i].fields);
  return doc;
}

std::string csv_text(const CsvDoc& doc, const std::vector<Text>& headers, const std::vector<std::vector<Text>>& rows,
                     const std::optional<std::vector<Text>>& preamble) {
  // Works on a copy, so the document can be written repeatedly. `headers` is ignored here: the
  // header record goes out as it was read.
  if (doc.lossless) {
    std::vector<Record> recs = doc.recs;
    if (preamble && !recs.empty()) update_record(recs.front(), *preamble);
    // Rows are matched to records by position, so callers must keep their order and number; rows
    // beyond the last record are not written.
    for (std::size_t i = 0; i < rows.size() && doc.data_start + i < recs.size(); ++i)
      update_record(recs[doc.data_start + i], rows[i]);
    return core::to_utf8(format_records(recs, static_cast<char32_t>(doc.delimiter)));
  }
  std::vector<core::CsvRow> out;
  core::CsvRow header_row;
  for (const Text& h : headers) header_row.push_back(core::to_utf8(core::strip(h)));
  out.push_back(std::move(header_row));
  for (const auto& row : rows) {
    core::CsvRow r;
    for (const Text& c : row) r.push_back(core::to_utf8(c));
    // Short rows are padded with empty fields to the header's width; longer rows are not cut.
    if (r.size() < headers.size()) r.resize(headers.size());
    out.push_back(std::move(r));
  }
  return core::csv_write(out);
}

// Returns nothing when a character has no place in the file's own encoding, leaving the caller to
// decide.
std::optional<std::string> encode_csv(const CsvDoc& doc, std::string_view utf8_text) {
  std::optional<std::string> body;
  if (doc.encoding == "utf-8") {
    body = std::string(utf8_text);
  } else {
    body = encode_single_byte(core::to_u32(utf8_text), doc.encoding == "cp1252");
    // When Windows-1252 was only a guess, the text is written as UTF-8 instead of failing.
    if (!body && doc.assumed_ansi) body = std::string(utf8_text);
  }
  if (!body) return std::nullopt;
  if (doc.bom) body->insert(0, "\xEF\xBB\xBF");
  return body;
}

}  // namespace kestravane::structured

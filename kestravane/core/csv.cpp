/*
 * Parses CSV text into records, writes records back as text and guesses a sample's delimiter. The
 * reader cuts the text into source lines and feeds each byte, then an end-of-line marker, to a
 * state machine that collects characters into a field and fields into a record. A record is
 * complete once the machine is back in its start state after a line, so a quoted line break just
 * pulls in another line. The writer works field by field without shared state, and the delimiter
 * guess runs the reader once per candidate.
 */
#include "kestravane/core/csv.h"

#include <map>

namespace kestravane::core {

// Only a view of the text is kept, so the caller's buffer must outlive the reader; the dialect is
// owned.
CsvReader::CsvReader(std::string_view text, CsvDialect dialect) : text_(text), d_(std::move(dialect)) {}

// Lines end after "\n", after "\r\n", or after a "\r" not followed by "\n".
bool CsvReader::next_line(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  std::size_t end = pos_;
  while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
  if (end < text_.size()) {
    // Step onto the '\n' so that a pair stays in one line: "a\r\nb" yields "a\r\n", then "b".
    if (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') ++end;
    ++end;
  }
  line = text_.substr(pos_, end - pos_);
  pos_ = end;
  ++line_num_;
  return true;
}

// With a limit of 2, "éa" fits in three bytes, and the next character throws before it is stored.
void CsvReader::add_char(char c) {
  // The limit counts characters: UTF-8 continuation bytes are not counted.
  const bool starts_char = (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  if (starts_char && field_chars_ >= d_.field_size_limit) {
    throw CsvError("field larger than field limit (" + std::to_string(d_.field_size_limit) + ")");
  }
  if (starts_char) ++field_chars_;
  field_ += c;
}

void CsvReader::save_field() {
  fields_.push_back(std::move(field_));
  // A moved-from string has an unspecified value, so it must be cleared before the next field
  // starts.
  field_.clear();
  field_chars_ = 0;
}

// One step of the reader's state machine; `c` is a byte or kEol after each
// source line. The transitions are those of CPython's _csv module.
void CsvReader::process(int c) {
  const bool quoting = d_.quoting != CsvQuoting::None;
  const bool is_nl = c == '\n' || c == '\r';
  // Without the '\0' test, a NUL byte in the data would act as an escape when no escape character
  // is set.
  const bool is_esc = d_.escapechar != '\0' && c == d_.escapechar;
  const bool is_quote = quoting && c == d_.quotechar;
  switch (state_) {
    case State::StartRecord:
      if (c == kEol) break;  // blank line: empty record
      if (is_nl) {
        state_ = State::EatCrnl;
        break;
      }
      state_ = State::StartField;
      [[fallthrough]];
    case State::StartField:
      if (is_nl || c == kEol) {
        // A line end straight after a delimiter still closes a field, so "a," gives "a" and an
        // empty field.
        save_field();
        state_ = c == kEol ? State::StartRecord : State::EatCrnl;
      } else if (is_quote) {
        state_ = State::InQuotedField;
      } else if (is_esc) {
        state_ = State::EscapedChar;
      } else if (c == ' ' && d_.skipinitialspace) {
        // skip blanks at the start of a field
      } else if (c == d_.delimiter) {
        save_field();
      } else {
        add_char(static_cast<char>(c));
        state_ = State::InField;
      }
      break;
    case State::EscapedChar:
      if (is_nl) {
        add_char(static_cast<char>(c));
        state_ = State::AfterEscapedCrnl;
        break;
      }
      // The marker arrives here only when the text ends right after the escape character; a '\n'
      // is then stored in its place.
      add_char(c == kEol ? '\n' : static_cast<char>(c));
      state_ = State::InField;
      break;
    case State::AfterEscapedCrnl:
      if (c == kEol) break;
      [[fallthrough]];
    case State::InField:
      if (is_nl || c == kEol) {
        save_field();
        state_ = c == kEol ? State::StartRecord : State::EatCrnl;
      } else if (is_esc) {
        state_ = State::EscapedChar;
      } else if (c == d_.delimiter) {
        save_field();
        state_ = State::StartField;
      } else {
        add_char(static_cast<char>(c));
      }
      break;
    case State::InQuotedField:
      // The state stays as it is, which makes next() read another source line into the same field.
      if (c == kEol) {
        // the line break itself was already added as a character
      } else if (is_esc) {
        state_ = State::EscapeInQuotedField;
      } else if (is_quote) {
        // With doubling on, the meaning of a quote depends on the following character: in "a""b"
        // the second quote waits, the third stores one quote and resumes the quoted field, giving
        // a"b.
        state_ = d_.doublequote ? State::QuoteInQuotedField : State::InField;
      } else {
        add_char(static_cast<char>(c));
      }
      break;
    case State::EscapeInQuotedField:
      add_char(c == kEol ? '\n' : static_cast<char>(c));
      state_ = State::InQuotedField;
      break;
    case State::QuoteInQuotedField:
      if (is_quote) {
        add_char(static_cast<char>(c));
        state_ = State::InQuotedField;
      } else if (c == d_.delimiter) {
        save_field();
        state_ = State::StartField;
      } else if (is_nl || c == kEol) {
        save_field();
        state_ = c == kEol ? State::StartRecord : State::EatCrnl;
      } else if (!d_.strict) {
        // Lenient mode drops the closing quote and goes on unquoted, so "a"b,c reads as ab and c.
        add_char(static_cast<char>(c));
        state_ = State::InField;
      } else {
        throw CsvError(std::string("'") + d_.delimiter + "' expected after '" + d_.quotechar + "'");
      }
      break;
    case State::EatCrnl:
      // The '\n' of a "\r\n" pair lands here after the '\r' has already saved the field; the
      // record itself ends at the marker.
      if (is_nl) break;
      if (c == kEol) {
        state_ = State::StartRecord;
        break;
      }
      throw CsvError("new-line character seen in unquoted field");
  }
}

// All per-record state is reset here and the position moves past a line before it is parsed, so a
// call after a CsvError starts afresh on the following line.
bool CsvReader::next(CsvRow& row) {
  fields_.clear();
  field_.clear();
  field_chars_ = 0;
  state_ = State::StartRecord;
  do {
    std::string_view line;
    if (!next_line(line)) {
      // End of input inside a record: lenient mode keeps what was read.
      if (!field_.empty() || state_ == State::InQuotedField) {
        if (d_.strict) throw CsvError("unexpected end of data");
        save_field();
        break;
      }
      return false;
    }
    for (char c : line) process(static_cast<unsigned char>(c));
    process(kEol);
  } while (state_ != State::StartRecord);
  row = std::move(fields_);
  fields_.clear();
  return true;
}

std::vector<CsvRow> csv_read(std::string_view text, const CsvDialect& dialect) {
  CsvReader reader(text, dialect);
  std::vector<CsvRow> rows;
  CsvRow row;
  while (reader.next(row)) rows.push_back(std::move(row));
  return rows;
}

namespace {

// The body is built apart from the output because the need for quotes may show only at a later
// character. Under Minimal, a"b becomes "a""b"; with None and a backslash escape, a,b becomes
// a\,b.
void append_field(std::string& out, std::string_view field, bool only_field, const CsvDialect& d) {
  std::string body;
  bool quoted = d.quoting == CsvQuoting::All;
  for (char c : field) {
    const bool special = c == d.delimiter || (d.escapechar != '\0' && c == d.escapechar) || c == d.quotechar ||
                         c == '\r' || c == '\n' || d.lineterminator.find(c) != std::string::npos;
    if (special) {
      bool want_escape = false;
      if (d.quoting == CsvQuoting::None) {
        want_escape = true;
      } else {
        if (c == d.quotechar) {
          // This adds the first quote of the pair; the common append below adds the second.
          if (d.doublequote) body += d.quotechar;
          else want_escape = true;
        } else if (d.escapechar != '\0' && c == d.escapechar) {
          want_escape = true;
        }
        if (!want_escape) quoted = true;
      }
      if (want_escape) {
        if (d.escapechar == '\0') throw CsvError("need to escape, but no escapechar set");
        body += d.escapechar;
      }
    }
    body += c;
  }
  // A record of one empty field is written as "" so that it does not read
  // back as a blank line.
  if (field.empty() && only_field) {
    if (d.quoting == CsvQuoting::None) throw CsvError("single empty field record must be quoted");
    quoted = true;
  }
  if (quoted) out += d.quotechar;
  out += body;
  if (quoted) out += d.quotechar;
}

}  // namespace

std::string csv_write_row(const CsvRow& row, const CsvDialect& dialect) {
  std::string out;
  for (std::size_t i = 0; i < row.size(); ++i) {
    // An empty row skips the loop and leaves just the terminator, which reads back as an empty
    // record.
    if (i) out += dialect.delimiter;
    append_field(out, row[i], row.size() == 1, dialect);
  }
  out += dialect.lineterminator;
  return out;
}

std::string csv_write(const std::vector<CsvRow>& rows, const CsvDialect& dialect) {
  std::string out;
  for (const auto& row : rows) out += csv_write_row(row, dialect);
  return out;
}

char sniff_delimiter(std::string_view sample, char fallback) {
  // A cut sample: leave out the last, possibly partial, line.
  if (!sample.empty() && sample.back() != '\n' && sample.back() != '\r') {
    const std::size_t last_break = sample.find_last_of("\r\n");
    if (last_break != std::string_view::npos) sample = sample.substr(0, last_break + 1);
  }
  char best = fallback;
  std::size_t best_score = 0;
  std::size_t best_width = 0;
  for (char candidate : {',', ';', '\t', '|'}) {
    CsvDialect dialect;
    dialect.delimiter = candidate;
    // Lifts the limit, since a wrong candidate can leave very long fields that would otherwise
    // throw.
    dialect.field_size_limit = static_cast<std::size_t>(-1);
    std::map<std::size_t, std::size_t> widths;  // field count -> records
    try {
      CsvReader reader(sample, dialect);
      CsvRow row;
      while (reader.next(row)) {
        // Blank lines carry no evidence about the delimiter and are not counted.
        if (!row.empty()) ++widths[row.size()];
      }
    } catch (const CsvError&) {
      continue;
    }
    std::size_t score = 0;
    std::size_t width = 0;
    for (const auto& [w, count] : widths) {
      // Widths {2: 3, 4: 3} give score 3 and width 4: equal counts favour the wider split.
      if (w >= 2 && (count > score || (count == score && w > width))) {
        score = count;
        width = w;
      }
    }
    // For "a;b,c;d" both ',' and ';' score 1, but ';' wins with three fields against two. On a
    // full tie the earlier candidate stays, and a zero score never replaces the fallback.
    if (score > best_score || (score == best_score && score > 0 && width > best_width)) {
      best = candidate;
      best_score = score;
      best_width = width;
    }
  }
  return best;
}

}  // namespace kestravane::core

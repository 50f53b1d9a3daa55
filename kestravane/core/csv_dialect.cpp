/*
 * Turns the raw bytes of a CSV file into UTF-8 text and guesses its field delimiter.
 * decode_csv_bytes tries encodings from strict to permissive: UTF-8 is kept only if the bytes
 * validate, Windows-1252 only if every byte is defined, and ISO-8859-1 takes what is left. The
 * single-byte decoders share append_utf8, which re-encodes one code point at a time.
 * detect_delimiter compares single bytes with ASCII characters, so multi-byte UTF-8 sequences
 * cannot be mistaken for a delimiter.
 */
#include "kestravane/core/csv_dialect.h"

#include "kestravane/core/utf.h"

namespace kestravane::core {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Windows-1252 code points for the bytes 0x80..0x9F; 0 marks the five bytes
// the code page leaves undefined, which make the decoding fail.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Handles code points up to U+FFFF, which covers the table above and U+FFFD; there is no four-byte
// branch. For example, 0x20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool decode_cp1252(std::string_view bytes, std::string& out) {
  out.clear();
  out.reserve(bytes.size() + bytes.size() / 4);
  for (unsigned char b : bytes) {
    char32_t c = b;
    if (b >= 0x80 && b <= 0x9F) {
      c = kCp1252High[b - 0x80];
      if (c == 0) return false;
    }
    append_utf8(out, c);
  }
  return true;
}

std::string decode_latin1(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (unsigned char b : bytes) append_utf8(out, b);
  return out;
}

}  // namespace

std::string decode_cp1252_lenient(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (unsigned char b : bytes) {
    char32_t c = b;
    if (b >= 0x80 && b <= 0x9F) {
      c = kCp1252High[b - 0x80];
      if (c == 0) c = 0xFFFD;
    }
    append_utf8(out, c);
  }
  return out;
}

DecodedBytes decode_csv_bytes(std::string_view bytes) {
  // substr clamps its length, so input shorter than the mark compares unequal instead of throwing.
  bool bom = bytes.substr(0, kBom.size()) == kBom;
  if (bom) bytes.remove_prefix(kBom.size());
  DecodedBytes r;
  if (is_valid_utf8(bytes)) {
    r.text.assign(bytes);
    r.encoding = "utf-8";
    r.had_bom = bom;
    return r;
  }
  if (decode_cp1252(bytes, r.text)) {
    r.encoding = "cp1252";
    return r;
  }
  // Replaces the partial text that decode_cp1252 left behind when it met an undefined byte.
  // had_bom stays false here even if a mark was removed.
  r.text = decode_latin1(bytes);
  r.encoding = "latin-1";
  return r;
}

char detect_delimiter(std::string_view text) {
  std::array<std::size_t, DELIMITERS.size()> counts{};
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      // A doubled quote inside a quoted field toggles twice and so leaves the state as it was.
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (c == '\r' || c == '\n') break;
    for (std::size_t i = 0; i < DELIMITERS.size(); ++i) {
      if (c == DELIMITERS[i]) ++counts[i];
    }
  }
  std::size_t best = 0;
  for (std::size_t i = 1; i < counts.size(); ++i) {
    // The strict comparison keeps the earlier entry on a tie: "a;b,c" counts one each and gives
    // ','.
    if (counts[i] > counts[best]) best = i;
  }
  return DELIMITERS[best];
}

}  // namespace kestravane::core

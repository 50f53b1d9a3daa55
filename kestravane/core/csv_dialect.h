// How CSV bytes become text and which field delimiter a CSV text uses.
//
// The one place for both decisions, so that a file is read the same way by
// the table pseudonymisation and by the document reader. Plain text files
// use the same decoding, so a Windows text file keeps its umlauts.
//
// Thread-safety: the functions are pure.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kestravane::core {

// The delimiters that detect_delimiter chooses from, in tie order.
inline constexpr std::array<char, 3> DELIMITERS = {',', ';', '\t'};

struct DecodedBytes {
  std::string text;      // UTF-8
  std::string encoding;  // "utf-8", "cp1252" or "latin-1"
  bool had_bom = false;  // a UTF-8 byte-order mark was removed and the rest is UTF-8
};

// Removes a leading UTF-8 byte-order mark, then decodes the rest as UTF-8,
// else as Windows-1252, else as ISO-8859-1 (which accepts every byte).
DecodedBytes decode_csv_bytes(std::string_view bytes);

// Windows-1252 text as UTF-8; the five bytes the code page leaves
// undefined become U+FFFD.
std::string decode_cp1252_lenient(std::string_view bytes);

// The delimiter counted most often on the first line (outside double
// quotes; a line break inside quotes does not end the line); ties go in the
// order of DELIMITERS, and a line without any gives ','.
char detect_delimiter(std::string_view text);

}  // namespace kestravane::core

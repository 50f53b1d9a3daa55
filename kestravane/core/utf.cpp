// UTF-8 <-> UTF-32 conversion. The decoder follows the Unicode "maximal
// subpart" practice (the same as Python's errors="replace"): a sequence is
// invalid as soon as a byte cannot continue it, and that prefix becomes one
// U+FFFD while the offending byte is examined afresh.
#include "kestravane/core/utf.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "kestravane/core/errors.h"

namespace kestravane::core {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
  char32_t cp;       // the code point when ok
  std::size_t used;  // bytes consumed (the maximal subpart when !ok)
  bool ok;
};

// Decodes one sequence starting at s[i]. Never reads past the end.
Decoded decode_one(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t need;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // no overlong forms
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return {0, 1, false};  // stray continuation byte, C0/C1, F5..FF
  }
  std::size_t used = 1;
  for (std::size_t k = 0; k < need; ++k) {
    if (i + used >= s.size()) return {0, used, false};
    const auto b = static_cast<unsigned char>(s[i + used]);
    const unsigned char min = k == 0 ? lo : 0x80;
    const unsigned char max = k == 0 ? hi : 0xBF;
    if (b < min || b > max) return {0, used, false};
    cp = (cp << 6) | (b & 0x3F);
    ++used;
  }
  return {cp, used, true};
}

// Reports a failed decode_one(s, i). The offset is that of the sequence
// that does not decode (as Python reports it); the reason says whether its
// first byte cannot start a sequence, a later byte cannot continue it, or
// the text ends inside it.
[[noreturn]] void throw_bad_utf8(std::string_view s, std::size_t i, const Decoded& d) {
  static const char* hex = "0123456789abcdef";
  const auto lead = static_cast<unsigned char>(s[i]);
  const char* why = "invalid start byte";
  if (lead >= 0xC2 && lead <= 0xF4) {
    why = i + d.used < s.size() ? "invalid continuation byte" : "unexpected end of data";
  }
  std::string msg = "invalid UTF-8 at byte offset " + std::to_string(i) + " (byte 0x";
  msg += hex[lead >> 4];
  msg += hex[lead & 0xF];
  msg += "): ";
  msg += why;
  throw EncodingError(msg);
}

bool is_scalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

[[noreturn]] void throw_bad_code_point(char32_t c, std::size_t index) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  throw EncodingError(std::string("invalid code point ") + buf + " at character offset " + std::to_string(index) +
                      " cannot be encoded as UTF-8");
}

}  // namespace

std::u32string to_u32(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {  // fast path for ASCII
      out += static_cast<char32_t>(b);
      ++i;
      continue;
    }
    const Decoded d = decode_one(utf8, i);
    if (!d.ok) throw_bad_utf8(utf8, i, d);
    out += d.cp;
    i += d.used;
  }
  return out;
}

std::u32string to_u32_lenient(std::string_view utf8, bool* replaced) {
  std::u32string out;
  out.reserve(utf8.size());
  bool any = false;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Decoded d = decode_one(utf8, i);
    if (d.ok) {
      out += d.cp;
    } else {
      out += kReplacement;
      any = true;
    }
    i += d.used;
  }
  if (replaced) *replaced = any;
  return out;
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (!is_scalar(c)) throw_bad_code_point(c, i);
    append_utf8(out, c);
  }
  return out;
}

std::string to_utf8(char32_t c) {
  if (!is_scalar(c)) throw_bad_code_point(c, 0);
  std::string out;
  append_utf8(out, c);
  return out;
}

bool is_valid_utf8(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Decoded d = decode_one(utf8, i);
    if (!d.ok) return false;
    i += d.used;
  }
  return true;
}

std::size_t utf8_length(std::string_view utf8) {
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Decoded d = decode_one(utf8, i);
    if (!d.ok) throw_bad_utf8(utf8, i, d);
    i += d.used;
    ++n;
  }
  return n;
}

}  // namespace kestravane::core

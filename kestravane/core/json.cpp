/*
 * Writes Json values as text in the layouts of Python's json.dumps and parses text back with
 * positions in the errors. json_dumps settles the separators, then one Writer walks the value
 * recursively and appends to a single string, with the string and float helpers turning leaves
 * into text. json_loads counts brackets before it hands the text to the parser, so both directions
 * keep to the same depth constant. The small readers at the end answer with an empty result where
 * a field is missing or has another type, and value_text falls back on the writer for values that
 * are not strings.
 */
#include "kestravane/core/json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/core/numbers.h"

namespace kestravane::core {

namespace {

// Deeper nesting is refused (Python's json gives up near the same depth
// with a recursion error); it keeps the recursive writer's stack bounded.
constexpr int kMaxDepth = 1000;

const char kHex[] = "0123456789abcdef";

void append_u_escape(std::string& out, unsigned unit) {
  out += "\\u";
  out += kHex[(unit >> 12) & 0xf];
  out += kHex[(unit >> 8) & 0xf];
  out += kHex[(unit >> 4) & 0xf];
  out += kHex[unit & 0xf];
}

// Decodes one UTF-8 sequence at s[i]; advances i. Throws EncodingError on
// malformed input (overlong forms, surrogates, values above U+10FFFF).
char32_t decode_utf8(std::string_view s, std::size_t& i) {
  const unsigned char c0 = static_cast<unsigned char>(s[i]);
  // i moves only on success, so the reported byte is the start of the bad sequence.
  auto fail = [&]() -> char32_t {
    throw EncodingError("invalid UTF-8 in JSON string at byte " + std::to_string(i));
  };
  if (c0 < 0x80) {
    ++i;
    return c0;
  }
  int len;
  char32_t cp;
  // The smallest code point that needs this length. It exposes overlong forms: C0 80 decodes to 0,
  // which is below 0x80.
  char32_t min;
  if ((c0 & 0xe0) == 0xc0) {
    len = 2, cp = c0 & 0x1f, min = 0x80;
  } else if ((c0 & 0xf0) == 0xe0) {
    len = 3, cp = c0 & 0x0f, min = 0x800;
  } else if ((c0 & 0xf8) == 0xf0) {
    len = 4, cp = c0 & 0x07, min = 0x10000;
  } else {
    return fail();
  }
  // Must come before the loop, which reads the continuation bytes without checking bounds.
  if (i + static_cast<std::size_t>(len) > s.size()) return fail();
  for (int k = 1; k < len; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((c & 0xc0) != 0x80) return fail();
    cp = (cp << 6) | (c & 0x3f);
  }
  if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return fail();
  i += static_cast<std::size_t>(len);
  return cp;
}

// A JSON string literal as json.dumps writes it.
void write_string(std::string& out, std::string_view s, bool ensure_ascii) {
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The continue in each case goes on with the outer while loop; only characters without a short
    // escape leave the switch.
    switch (c) {
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      case '\b': out += "\\b"; ++i; continue;
      case '\f': out += "\\f"; ++i; continue;
      default: break;
    }
    // 0x7f is ASCII but is escaped too under ensure_ascii; otherwise it is written as itself.
    if (c < 0x20 || (ensure_ascii && c == 0x7f)) {
      append_u_escape(out, c);
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      const std::size_t start = i;
      // Decoded even when the bytes are then copied unchanged, so malformed UTF-8 throws in both
      // modes.
      const char32_t cp = decode_utf8(s, i);
      if (!ensure_ascii) {
        out.append(s.substr(start, i - start));
      } else if (cp < 0x10000) {
        append_u_escape(out, cp);
      } else {
        // Surrogate pair: U+1F600 gives v = 0xf600, the high half 0xd800 + 0x3d = 0xd83d and the
        // low half 0xdc00 + 0x200 = 0xde00.
        const char32_t v = cp - 0x10000;
        append_u_escape(out, 0xd800 + (v >> 10));
        append_u_escape(out, 0xdc00 + (v & 0x3ff));
      }
    }
  }
  out += '"';
}

void write_float(std::string& out, double d) {
  // json.dumps writes float.__repr__, and NaN / Infinity / -Infinity for
  // the values JSON itself has no text for.
  if (std::isnan(d)) {
    out += "NaN";
  } else if (std::isinf(d)) {
    out += d > 0 ? "Infinity" : "-Infinity";
  } else {
    out += float_repr(d);
  }
}

// State of one json_dumps call. opt is a reference, so the options must outlive the Writer; the
// separators are copies because empty ones are replaced by defaults.
struct Writer {
  const JsonDumpOptions& opt;
  std::string item_sep;
  std::string key_sep;
  std::string out;

  // Call only with indent >= 0, as a negative one would turn into a huge count in the cast. Indent
  // 4 at depth 2 gives 8 blanks; indent 0 gives a bare line break.
  void newline(int depth) {
    out += '\n';
    out.append(static_cast<std::size_t>(opt.indent) * static_cast<std::size_t>(depth), ' ');
  }

  // The top value has depth 0, so a value inside 1000 containers is still written and one inside
  // 1001 throws.
  void write(const Json& v, int depth) {
    if (depth > kMaxDepth) throw JsonError("JSON nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    switch (v.type()) {
      case Json::value_t::null: out += "null"; break;
      case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
      case Json::value_t::number_integer: out += std::to_string(v.get<std::int64_t>()); break;
      // Kept apart from the signed case so that values above INT64_MAX keep their digits.
      case Json::value_t::number_unsigned: out += std::to_string(v.get<std::uint64_t>()); break;
      case Json::value_t::number_float: write_float(out, v.get<double>()); break;
      case Json::value_t::string: write_string(out, v.get_ref<const std::string&>(), opt.ensure_ascii); break;
      case Json::value_t::array: write_array(v, depth); break;
      case Json::value_t::object: write_object(v, depth); break;
      case Json::value_t::binary: throw JsonError("binary values cannot be written as JSON");
      case Json::value_t::discarded: throw JsonError("a discarded value cannot be written as JSON");
    }
  }

  void write_array(const Json& v, int depth) {
    // An empty array stays on one line even with an indent.
    if (v.empty()) {
      out += "[]";
      return;
    }
    out += '[';
    bool first = true;
    for (const auto& item : v) {
      if (!first) out += item_sep;
      if (opt.indent >= 0) newline(depth + 1);
      first = false;
      write(item, depth + 1);
    }
    // The closing bracket lines up with the line that opened the array, one level less than the
    // items.
    if (opt.indent >= 0) newline(depth);
    out += ']';
  }

  void write_object(const Json& v, int depth) {
    if (v.empty()) {
      out += "{}";
      return;
    }
    // Pointers into v, which stays unchanged during the call; sorting moves these and leaves the
    // object's own order alone.
    std::vector<std::pair<const std::string*, const Json*>> items;
    items.reserve(v.size());
    for (auto it = v.begin(); it != v.end(); ++it) items.emplace_back(&it.key(), &it.value());
    if (opt.sort_keys) {
      // Byte order of UTF-8 equals code point order, as Python sorts str keys.
      std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    }
    out += '{';
    bool first = true;
    for (const auto& [key, value] : items) {
      if (!first) out += item_sep;
      if (opt.indent >= 0) newline(depth + 1);
      first = false;
      write_string(out, *key, opt.ensure_ascii);
      out += key_sep;
      write(*value, depth + 1);
    }
    if (opt.indent >= 0) newline(depth);
    out += '}';
  }
};

// Line and column (1-based, in bytes) of a byte offset, as Python's
// JSONDecodeError reports them.
std::string position_text(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return "line " + std::to_string(line) + " column " + std::to_string(offset - line_start + 1) + " (char " +
         std::to_string(offset) + ")";
}

// Maximum nesting depth of the text, ignoring brackets inside strings; a
// linear pre-check so that hostile input never reaches deep recursion.
bool nesting_within_limit(std::string_view text, std::size_t* where) {
  // Bracket kinds are not matched, so unbalanced text passes here and is left to the parser to
  // refuse.
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) {
        *where = i;
        return false;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace

std::string json_dumps(const Json& value, const JsonDumpOptions& options) {
  Writer w{options, options.item_separator, options.key_separator, {}};
  // An empty separator means "use the default", so an empty one cannot be asked for. With an
  // indent the comma has no blank after it, as a line break follows.
  if (w.item_sep.empty()) w.item_sep = options.indent >= 0 ? "," : ", ";
  if (w.key_sep.empty()) w.key_sep = ": ";
  w.write(value, 0);
  // w.out is a member, not a local variable, so without the move it would be copied.
  return std::move(w.out);
}

std::string json_dumps_compact(const Json& value, bool ensure_ascii) {
  JsonDumpOptions options;
  options.ensure_ascii = ensure_ascii;
  options.item_separator = ",";
  options.key_separator = ":";
  return json_dumps(value, options);
}

Json json_loads(std::string_view text) {
  std::size_t where = 0;
  if (!nesting_within_limit(text, &where)) {
    throw JsonError("JSON nesting deeper than " + std::to_string(kMaxDepth) + " levels: " +
                    position_text(text, where));
  }
  try {
    // The parser stores a repeated key's later value at the first one's
    // place (operator[] on the ordered map), which is the documented rule.
    return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/false);
  } catch (const nlohmann::json::parse_error& e) {
    // The parser counts bytes from 1, position_text from 0.
    const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
    // nlohmann's text reads "[json.exception.parse_error.101] parse error at
    // line 1, column 2: <reason>; last read: '<input>'". Keep the reason
    // only: the input it echoes may hold personal data and must not reach
    // messages or logs.
    std::string reason = e.what();
    const std::size_t colon = reason.find(": ");
    if (colon != std::string::npos) reason = reason.substr(colon + 2);
    const std::size_t last_read = reason.find("; last read");
    if (last_read != std::string::npos) reason.resize(last_read);
    throw JsonError("Invalid JSON: " + reason + ": " + position_text(text, offset));
  } catch (const nlohmann::json::exception& e) {
    throw JsonError(std::string("Invalid JSON: ") + e.what());
  }
}

// Does no conversion, unlike field_text: for {"n": 5} this gives "" and field_text gives "5".
std::string text_field(const Json& j, const char* key) {
  if (!j.is_object()) return {};
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Strings come back without quotes or escapes, so "5" and 5 give the same text, as do null and "".
std::string value_text(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return {};
  return json_dumps_compact(v);
}

// The layout has no effect on strings and null, which never reach the writer.
std::string value_text(const Json& v, const JsonDumpOptions& layout) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return {};
  return json_dumps(v, layout);
}

std::string field_text(const Json& j, const char* key) {
  if (!j.is_object()) return {};
  const auto it = j.find(key);
  return it == j.end() ? std::string() : value_text(*it);
}

std::string field_text(const Json& j, const char* key, const JsonDumpOptions& layout) {
  if (!j.is_object()) return {};
  const auto it = j.find(key);
  return it == j.end() ? std::string() : value_text(*it, layout);
}

// Returns copies, so changes to them do not reach j. An object gives no elements either.
std::vector<Json> as_list(const Json& j) {
  std::vector<Json> out;
  if (j.is_array()) out.assign(j.begin(), j.end());
  return out;
}

}  // namespace kestravane::core

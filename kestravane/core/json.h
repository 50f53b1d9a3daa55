// JSON with insertion-ordered objects and Python's `json.dumps` layouts.
//
// Stored files (the vault's plain text, logs, exports) and the wire format
// must match what the system has always written: keys in insertion order,
// ", " and ": " separators in the compact layout, "," and ": " with an
// indent, floats in Python's repr form, and non-ASCII either escaped
// (ensure_ascii, \uXXXX with surrogate pairs) or written as itself.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::core {

using Json = nlohmann::ordered_json;

struct JsonDumpOptions {
  int indent = -1;            // < 0: one line; >= 0: newline + that many blanks per level
  bool ensure_ascii = true;   // escape every non-ASCII character
  bool sort_keys = false;
  // Separators; the defaults follow json.dumps: (", ", ": ") without an
  // indent, (",", ": ") with one. Set both to override.
  std::string item_separator;
  std::string key_separator;
};

std::string json_dumps(const Json& value, const JsonDumpOptions& options = {});

// The compact layout without blanks (",", ":"), as log lines are written.
std::string json_dumps_compact(const Json& value, bool ensure_ascii = false);

// Parses; throws JsonError with the position on bad input. NaN/Infinity
// are rejected. Duplicate keys: the last one wins, at the first one's place.
Json json_loads(std::string_view text);

// Lenient readers of stored records, whose fields may be missing or of
// another type after a hand edit or an older version:
// the string under `key`, or "" when `j` is no object, the key is missing
// or its value is not a string;
std::string text_field(const Json& j, const char* key);
// a value as text: a string as it is, null as "", any other value in its
// JSON form, compact (",", ":") with non-ASCII as itself unless `layout`
// is given;
std::string value_text(const Json& v);
std::string value_text(const Json& v, const JsonDumpOptions& layout);
// the value under `key` as value_text, or "" when `j` is no object or the
// key is missing;
std::string field_text(const Json& j, const char* key);
std::string field_text(const Json& j, const char* key, const JsonDumpOptions& layout);
// the elements of an array, or none when `j` is not an array.
std::vector<Json> as_list(const Json& j);

}  // namespace kestravane::core

/*
 * Converts stored chunks to and from JSON and finds the page span for a text offset. Writing is
 * strict about keys and their order, while reading goes through to_long and to_text, which accept
 * several JSON types for one field. Only a number that cannot be read makes from_dict throw.
 */
#include "kestravane/ingest/records.h"

#include <charconv>

#include "kestravane/core/unicode.h"

namespace kestravane::ingest {
namespace {

// Null and blank strings give 0, booleans 0 or 1, and fractions are cut toward zero, so 3.9 gives
// 3. Arrays and objects throw std::invalid_argument.
long to_long(const nlohmann::ordered_json& v) {
  if (v.is_null()) return 0;
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_number_integer() || v.is_number_unsigned()) return v.get<long>();
  if (v.is_number_float()) return static_cast<long>(v.get<double>());
  if (v.is_string()) {
    const std::string s = core::strip(v.get<std::string>());
    if (s.empty()) return 0;
    long out = 0;
    const char* first = s.data();
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over
    // first.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), out);
    // The whole string must be used up: "12" gives 12, while "12a" and "3.5" throw, as does a
    // value too large for long.
    if (ec == std::errc() && ptr == s.data() + s.size()) return out;
    throw std::invalid_argument("invalid integer: " + s);
  }
  throw std::invalid_argument("invalid integer value");
}

// Values other than strings and null become their JSON text, so the number 42 reads as "42".
std::string to_text(const nlohmann::ordered_json& v) {
  if (v.is_null()) return {};
  if (v.is_string()) return v.get<std::string>();
  return v.dump();
}

}  // namespace

// An offset in a gap between spans, or at the end of the last one, gives no span, because char_end
// is exclusive.
std::optional<PageSpan> NormalizedDoc::page_at(long offset) const {
  for (const PageSpan& s : pages) {
    if (s.char_start <= offset && offset < s.char_end) return s;
  }
  return std::nullopt;
}

// ordered_json keeps insertion order, so the order of these assignments is the order of the stored
// keys.
nlohmann::ordered_json AnonChunk::to_dict() const {
  nlohmann::ordered_json d = nlohmann::ordered_json::object();
  d["source_path"] = source_path;
  d["sha256"] = sha256;
  d["index"] = index;
  d["anon_text"] = anon_text;
  d["page"] = page;
  d["char_start"] = char_start;
  d["char_end"] = char_end;
  d["locator"] = locator;
  d["page_end"] = page_end;
  return d;
}

AnonChunk AnonChunk::from_dict(const nlohmann::ordered_json& d) {
  AnonChunk c;
  // Returns null for a missing key, which leaves the member's default in place.
  auto get = [&](const char* key) -> const nlohmann::ordered_json* {
    auto it = d.find(key);
    return it == d.end() ? nullptr : &*it;
  };
  if (auto* v = get("source_path")) c.source_path = to_text(*v);
  if (auto* v = get("sha256")) c.sha256 = to_text(*v);
  if (auto* v = get("index")) c.index = static_cast<int>(to_long(*v));
  if (auto* v = get("anon_text")) c.anon_text = to_text(*v);
  if (auto* v = get("page")) c.page = static_cast<int>(to_long(*v));
  if (auto* v = get("char_start")) c.char_start = to_long(*v);
  if (auto* v = get("char_end")) c.char_end = to_long(*v);
  if (auto* v = get("locator")) c.locator = to_text(*v);
  if (auto* v = get("page_end")) c.page_end = static_cast<int>(to_long(*v));
  return c;
}

}  // namespace kestravane::ingest

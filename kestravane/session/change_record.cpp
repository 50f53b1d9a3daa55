/*
 * Converts change records to JSON and back, and checks source names against the fixed list. Real
 * and fake text is converted to UTF-8 on writing and decoded leniently on reading. The round trip
 * is not exact: some fields are written only under a condition, and confidence loses digits.
 */
#include "kestravane/session/change_record.h"

#include <algorithm>
#include <iterator>

#include "kestravane/core/numbers.h"
#include "kestravane/core/utf.h"

namespace kestravane::session {

bool is_change_source(const std::string& source) {
  return std::find(std::begin(CHANGE_SOURCES), std::end(CHANGE_SOURCES), source) != std::end(CHANGE_SOURCES);
}

core::Json to_json(const ChangeRecord& c) {
  core::Json o = core::Json::object();
  o["real"] = core::to_utf8(c.real);
  o["fake"] = core::to_utf8(c.fake);
  o["category"] = c.category;
  o["category_key"] = c.category_key;
  o["position"] = c.position;
  o["source"] = c.source;
  // A reminted reason on a record that is not reused is dropped.
  if (c.reused) {
    o["reused"] = true;
    if (!c.reminted_reason.empty()) o["reminted_reason"] = c.reminted_reason;
  }
  if (!c.confidence_reason.empty()) o["confidence_reason"] = c.confidence_reason;
  if (c.flagged) {
    o["flagged"] = true;
    o["flag_id"] = c.flag_id;
    // Rounded to two decimals, so 0.876 becomes 0.88; an unflagged record loses its confidence.
    if (c.confidence) o["confidence"] = core::round_half_even(*c.confidence, 2);
  }
  return o;
}

ChangeRecord change_record_from_json(const core::Json& j) {
  ChangeRecord c;
  if (!j.is_object()) return c;
  // A missing key or a value of another type gives an empty string instead of an exception.
  auto str = [&](const char* k) -> std::string {
    auto it = j.find(k);
    return (it != j.end() && it->is_string()) ? it->get<std::string>() : std::string();
  };
  c.real = core::to_u32_lenient(str("real"));
  c.fake = core::to_u32_lenient(str("fake"));
  c.category = str("category");
  c.category_key = str("category_key");
  // A fractional number such as 12.0 is not an integer here and leaves -1.
  if (auto it = j.find("position"); it != j.end() && it->is_number_integer()) c.position = it->get<std::int64_t>();
  // An empty source keeps the default "regex".
  if (auto s = str("source"); !s.empty()) c.source = s;
  if (auto it = j.find("reused"); it != j.end() && it->is_boolean()) c.reused = it->get<bool>();
  c.reminted_reason = str("reminted_reason");
  c.confidence_reason = str("confidence_reason");
  if (auto it = j.find("flagged"); it != j.end() && it->is_boolean()) c.flagged = it->get<bool>();
  c.flag_id = str("flag_id");
  if (auto it = j.find("confidence"); it != j.end() && it->is_number()) c.confidence = it->get<double>();
  return c;
}

}  // namespace kestravane::session

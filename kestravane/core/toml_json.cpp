/*
 * Parses TOML text with toml++ and turns the resulting tree into Json by recursion: tables and
 * arrays convert their children through the same node function, and scalars end the descent. Dates
 * and times, which JSON has no kind for, become text built from zero-padded fields. Parse errors
 * leave as TomlError.
 */
#include "kestravane/core/toml_json.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include "kestravane/core/toml.h"

namespace kestravane::core {
namespace {

std::string two(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

std::string date_text(const toml::date& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", static_cast<int>(d.year));
  return std::string(buf) + "-" + two(d.month) + "-" + two(d.day);
}

std::string time_text(const toml::time& t) {
  std::string s = two(t.hour) + ":" + two(t.minute) + ":" + two(t.second);
  // A zero fraction is omitted; otherwise it is cut, not rounded, to six digits: 1500 ns gives
  // ".000001".
  if (t.nanosecond) {
    char buf[16];
    std::snprintf(buf, sizeof buf, ".%06u", t.nanosecond / 1000);
    s += buf;
  }
  return s;
}

// Declared ahead because it and table_to_json call each other.
Json node_to_json(const toml::node& node);

Json table_to_json(const toml::table& table) {
  Json out = Json::object();
  for (auto&& [key, value] : table) out[std::string(key.str())] = node_to_json(value);
  return out;
}

Json node_to_json(const toml::node& node) {
  if (auto v = node.as_string()) return v->get();
  if (auto v = node.as_integer()) return v->get();
  if (auto v = node.as_floating_point()) return v->get();
  if (auto v = node.as_boolean()) return v->get();
  if (auto v = node.as_date()) return date_text(v->get());
  if (auto v = node.as_time()) return time_text(v->get());
  if (auto v = node.as_date_time()) {
    const toml::date_time& dt = v->get();
    std::string s = date_text(dt.date) + "T" + time_text(dt.time);
    if (dt.offset) {
      // The sign is written first and the absolute value split, since dividing a negative offset
      // would put a minus in both fields: -90 gives "-01:30", 0 gives "+00:00".
      int minutes = dt.offset->minutes;
      s += minutes < 0 ? "-" : "+";
      minutes = std::abs(minutes);
      s += two(minutes / 60) + ":" + two(minutes % 60);
    }
    return s;
  }
  if (auto v = node.as_array()) {
    Json out = Json::array();
    for (const auto& element : *v) out.push_back(node_to_json(element));
    return out;
  }
  if (auto v = node.as_table()) return table_to_json(*v);
  // Fallback for a node matching none of the kinds above.
  return nullptr;
}

}  // namespace

Json toml_to_json(std::string_view text, std::string_view source) {
  try {
    return table_to_json(toml::parse(text, source));
  } catch (const toml::parse_error& e) {
    throw TomlError(std::string(e.description()) + ", Zeile " + std::to_string(e.source().begin.line));
  }
}

}  // namespace kestravane::core

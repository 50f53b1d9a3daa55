/*
 * Reads single values out of loosely typed JSON records without failing on a missing key or an
 * unexpected type. Each reader checks that the entry is an object, looks up the key and converts
 * what it finds; otherwise it returns a fallback, false, an empty list or no value. parse_number
 * does the text conversion for table_number.
 */
#include "kestravane/case/table_values.h"

#include <cmath>
#include <charconv>

#include "kestravane/core/numbers.h"
#include "kestravane/core/unicode.h"

namespace kestravane::cases {

std::string table_text(const core::Json& entry, const char* key, const std::string& fallback) {
  if (!entry.is_object()) return fallback;
  auto it = entry.find(key);
  // Only absent, null and nested values give the fallback; an empty string is returned as it is,
  // and a number or boolean as its JSON text.
  if (it == entry.end() || it->is_null() || it->is_array() || it->is_object()) return fallback;
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

bool json_filled(const core::Json& v) {
  if (v.is_null()) return false;
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) return v.get<long long>() != 0;
  if (v.is_number_unsigned()) return v.get<unsigned long long>() != 0;
  if (v.is_number_float()) return v.get<double>() != 0.0;
  if (v.is_string()) return !v.get<std::string>().empty();
  // Only arrays and objects get this far; they count as filled once they have an element.
  return !v.empty();
}

bool table_filled(const core::Json& entry, const char* key) {
  if (!entry.is_object()) return false;
  auto it = entry.find(key);
  return it != entry.end() && json_filled(*it);
}

std::vector<std::string> table_strings(const core::Json& entry, const char* key) {
  std::vector<std::string> out;
  if (!entry.is_object()) return out;
  auto it = entry.find(key);
  if (it == entry.end()) return out;
  // A lone string is read as a list of one.
  if (it->is_string()) {
    out.push_back(it->get<std::string>());
    return out;
  }
  if (!it->is_array()) return out;
  for (const auto& e : *it) {
    if (e.is_string()) out.push_back(e.get<std::string>());
    else if (!e.is_null() && !e.is_array() && !e.is_object()) out.push_back(e.dump());
  }
  return out;
}

std::optional<double> parse_number(std::string_view text) {
  const std::string s = core::strip(text);
  if (s.empty()) return std::nullopt;
  bool digit = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-') return std::nullopt;
  }
  if (!digit) return std::nullopt;
  std::string_view body(s);
  if (body.front() == '+') body.remove_prefix(1);
  if (body.empty() || body.front() == '+') return std::nullopt;
  double v = 0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
  // Trailing characters or a value out of range, such as "1e999", give no value.
  if (ec != std::errc() || ptr != body.data() + body.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<double> table_number(const core::Json& entry, const char* key) {
  if (!entry.is_object()) return std::nullopt;
  auto it = entry.find(key);
  if (it == entry.end()) return std::nullopt;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) return parse_number(it->get<std::string>());
  return std::nullopt;
}

std::optional<long long> table_int(const core::Json& entry, const char* key) {
  if (!entry.is_object()) return std::nullopt;
  auto it = entry.find(key);
  if (it == entry.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<long long>();
  if (it->is_number_float()) {
    const double d = it->get<double>();
    // Only whole values convert: 3.0 gives 3, 3.5 gives none. The bound lies just under 2^53, up
    // to which a double holds every whole number exactly, and keeps the cast within long long.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return static_cast<long long>(d);
    return std::nullopt;
  }
  if (it->is_string()) {
    std::int64_t v = 0;
    if (core::parse_int(it->get<std::string>(), &v)) return v;
  }
  return std::nullopt;
}

}  // namespace kestravane::cases

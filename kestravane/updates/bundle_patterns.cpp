/*
 * Loads a profile's pattern list from the current bundle and turns its usable entries into
 * BundlePattern values. Each failure on the way, from the profile name to the JSON, ends in an
 * empty list instead of an exception.
 */
#include "kestravane/updates/bundle_patterns.h"

#include "kestravane/core/files.h"
#include "kestravane/core/json.h"
#include "kestravane/updates/bundle_store.h"

namespace kestravane::updates {

namespace {

// The profile name becomes part of a path, so separators and the two dot names are refused; a zero
// byte would cut the path short in C calls.
bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

// A value of another type counts as missing, but an empty string that is present is kept.
std::string text_or(const core::Json& entry, const char* key, std::string fallback) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace

std::vector<BundlePattern> bundle_patterns(std::string_view profile) {
  std::vector<BundlePattern> out;
  if (!is_plain_file_name(profile)) return out;
  try {
    auto dir = current_bundle_dir();
    if (!dir) return out;
    auto bytes = core::read_file_if_exists(*dir / "patterns" / (std::string(profile) + ".json"));
    if (!bytes) return out;
    const core::Json list = core::json_loads(*bytes);
    if (!list.is_array()) return out;
    for (const core::Json& entry : list) {
      if (!entry.is_object()) continue;
      BundlePattern p{text_or(entry, "abbreviation", ""), text_or(entry, "description", ""),
                      text_or(entry, "value_regex", DEFAULT_VALUE_REGEX)};
      if (!p.abbreviation.empty()) out.push_back(std::move(p));
    }
  } catch (const std::exception&) {
    // Drops entries already collected, so callers get the whole list or nothing.
    out.clear();
  }
  return out;
}

}  // namespace kestravane::updates

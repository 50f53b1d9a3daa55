// A profile's abbreviation patterns from the installed data bundle: the file
// `patterns/<profile>.json` of current_bundle_dir(), a JSON list of maps
// {abbreviation, description, value_regex}. The custom-abbreviation layer
// puts them before the user's own entries.
//
// Entries count only when they are maps with a non-empty `abbreviation`; a
// missing description reads as empty and a missing value pattern as
// DEFAULT_VALUE_REGEX. No bundle, no file, a file that is not a JSON list,
// any read or parse error, or a profile name that is not a plain file name
// (user profile names are free text) give no entries.
//
// Thread-safety: reads the files afresh on every call; no shared state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestravane::updates {

// One to fifteen digits.
inline constexpr const char* DEFAULT_VALUE_REGEX = "\\d{1,15}";

struct BundlePattern {
  std::string abbreviation;
  std::string description;
  std::string value_regex = DEFAULT_VALUE_REGEX;

  bool operator==(const BundlePattern&) const = default;
};

std::vector<BundlePattern> bundle_patterns(std::string_view profile);

}  // namespace kestravane::updates

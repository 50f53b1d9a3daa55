// Custom abbreviations: a firm's own reference marks ("Mdt.-Nr. 4711")
// that every text replaces, abbreviation and value together, as one value
// of the category CUSTOM.
//
// Entries are kept per profession profile in the vault record
// `__custom_patterns__` ({profile: [{abbreviation, description,
// value_regex}], "_v": 1}). The installed data bundle may supply default
// entries per profile (updates::bundle_patterns); the user's entry with the
// same abbreviation takes the bundle entry's place. An older plain-text
// file `custom_patterns.toml` is moved into the vault once.
//
// A value pattern that does not compile never reaches the detection: such
// an entry is skipped when read (with a line on the error stream that names
// the profile, never the entry), so one bad entry cannot stop preview and
// send. Entries added here always carry the default value pattern.
//
// Changes need an open, unlocked vault (store_access.h); nothing is kept in
// memory. Reading while no vault is accessible gives the bundle's entries.
//
// Thread-safety: every change is one step under the learning lock; reading
// needs no lock (nothing is cached).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/core/regex.h"

namespace kestravane::engine::learn {

inline constexpr const char* CUSTOM_PATTERNS_FILE = "custom_patterns.toml";
// One to fifteen digits.
inline constexpr const char* DEFAULT_VALUE_REGEX = "\\d{1,15}";

struct CustomPattern {
  std::string abbreviation;
  std::string description;
  std::string value_regex = DEFAULT_VALUE_REGEX;
  bool operator==(const CustomPattern&) const = default;
};

core::Json to_json(const CustomPattern& p);

// The profile's effective entries: the bundle's first, each replaced in
// place by the user's entry with exactly the same abbreviation, then the
// user's other entries in their order. Entries whose value pattern does not
// compile are left out.
std::vector<CustomPattern> load_custom(std::string_view profile);

// Adds an entry with the default value pattern, or, when the profile has
// one with exactly this abbreviation, replaces its description by a
// non-empty new one. Refuses a blank abbreviation.
void add_pattern(std::string_view profile, std::string_view abbreviation, std::string_view description = "");
// Removes every user entry with exactly this abbreviation; false when there
// was none (a bundle entry cannot be removed).
bool remove_pattern(std::string_view profile, std::string_view abbreviation);

// The expression of an entry (Python dialect, to be compiled ignoring
// case): after the start or a non-word character, the abbreviation taken
// literally, any white space, then the value pattern, as one group.
std::u32string regex_source(const CustomPattern& p);
// regex_source compiled ignoring case; throws core::PatternError.
std::shared_ptr<const core::Regex> build_regex(const CustomPattern& p);

}  // namespace kestravane::engine::learn

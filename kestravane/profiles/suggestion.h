// Profile suggestion: when a text plainly belongs to another profession than
// the active profile, name that profession.
//
// Signals per profile are keywords found in the text (case-insensitive; a
// keyword matches not right after a letter, followed by at most five further
// letters and then no letter, so inflected forms count; letters are A-Z,
// a-z, ÄÖÜäöüß; only the first occurrence counts; a match lying wholly
// inside a longer keyword's match of the same profile is dropped) and the
// detection categories found in it. The rule is cautious: at least three
// signals, four words when no category backs them, a lead over the runner-up
// (runner-up below 70 % of the best), never out of professional secrecy
// into another kind of profile, only health out of universal, never to
// allgemein or universal, nothing for texts about pets, fiction, recipes and
// the like, and nothing the country does not offer (health in US, banking
// in TR, personal in TR).
//
// The off-topic words match as whole words only (exactly the listed form,
// case-insensitive), so "Folge" does not also block "folgende" or "Folgen".
//
// Thread-safety: pure functions over immutable tables (compiled once).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::profiles {

inline constexpr int MIN_SIGNALS = 3;
inline constexpr int MIN_WORDS_WITHOUT_CATEGORY = 4;
inline constexpr double LEAD_RATIO = 0.7;

struct ProfileSignals {
  std::string profile;
  std::vector<std::string> words;       // matched keywords (as listed), in text order
  std::vector<std::string> categories;  // category keys, in order of first appearance
  int count() const { return static_cast<int>(words.size() + categories.size()); }
};

struct Suggestion {
  std::string profile;
  int score = 0;
  std::vector<std::string> reasons;  // "word:<w>"..., then "category:<key>"...
  core::Json to_json() const;        // {"profile", "score", "reasons"}
};

// Profiles with at least one word or category: those with words in the
// order steuerberater, health, personal, lawyer, banking, versicherung, then
// those that only have categories, in order of their first category.
std::vector<ProfileSignals> signals(std::string_view text, const std::vector<std::string>& category_keys);

std::optional<Suggestion> suggest_profile(std::string_view text, std::string_view current_profile,
                                          std::string_view country = "DE",
                                          const std::vector<std::string>& category_keys = {});

// The category keys of a JSON list; entries that are not texts are skipped.
std::vector<std::string> category_keys_of(const core::Json& list);

// True when the text contains one of the off-topic words or phrases.
bool is_off_topic(std::string_view text);

}  // namespace kestravane::profiles

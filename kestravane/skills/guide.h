// SkillGuide: a reviewed drafting guide in up to five languages, offered
// while the user types (guide_suggestion.h) and, when chosen, added to the
// system prompt with the reviewed legal notes of the country.
//
// The file format: a TOML front matter between "+++" lines
//   id = "kuendigung"
//   profiles = ["lawyer", "personal"]
//   priority = 10
//   [locales.de]
//   label = "Kündigung"
//   triggers = ["kündigungsschreiben", "kündigung & mietvertrag|arbeitsvertrag"]
//   reviewed = true
//   [legal.DE]
//   lang = "de"
//   text = "Kündigungsfristen: ..."
//   reviewed = true
// and a body of language sections, each opened by a line "=== de ===".
// Legal statements (§, "Art.", %) belong only in legal blocks; a guide has
// no inputs. A guide without a Turkish body must say so with an unreviewed
// Turkish locale.
//
// A trigger is a lower-case NFC phrase (3 to 60 characters), optionally
// ending in "*" after a stem of at least 6 characters, optionally followed
// by a gate: " & " and one to twelve context words separated by "|" (the
// trigger only counts when one of them occurs in the text).
//
// Thread-safety: value types and pure functions.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::skills {

inline constexpr std::array<std::string_view, 5> GUIDE_LANGS = {"de", "en", "fr", "es", "tr"};
inline constexpr std::array<std::string_view, 2> REQUIRED_GUIDE_LANGS = {"de", "en"};
inline constexpr std::size_t _MAX_LEGAL_LEN = 4000;
inline constexpr std::size_t _TRIGGER_MIN = 3;
inline constexpr std::size_t _TRIGGER_MAX = 60;
inline constexpr std::size_t _TRIGGER_MIN_STEM = 6;

struct GuideLocale {
  std::string label;
  std::vector<std::string> triggers;  // as written, gates included
  bool reviewed = false;
};

struct LegalBlock {
  std::string country;  // one of the nine country codes
  std::string lang;
  std::string text;
  bool reviewed = false;
};

struct SkillGuide {
  std::string id;
  std::vector<std::string> profiles;
  long long priority = 0;
  std::map<std::string, GuideLocale> locales;  // by language
  std::map<std::string, std::string> bodies;   // by language
  std::vector<LegalBlock> legal;

  const GuideLocale* locale(std::string_view lang) const;
  std::string body(std::string_view lang) const;  // "" when absent
};

// The trigger's head (the text before the first " & ").
std::string trigger_head(std::string_view trigger);

// Parses one guide file; `default_id` is the file's stem. Throws
// SkillFileError with "Leitfaden {stem}: " and the broken rule.
SkillGuide parse_guide(std::string_view text, const std::string& default_id);

// Every guide of the folder (the shipped one unless given), in file-name
// order, read anew on every call. Throws the first error; refuses an id
// that differs from its file name, two guides with one id, and a trigger
// that two guides use for the same language.
std::vector<SkillGuide> load_guides(const std::filesystem::path& folder = {});

}  // namespace kestravane::skills

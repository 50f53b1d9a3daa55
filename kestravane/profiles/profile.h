// Profile: one profession profile — which detection pattern groups a call
// runs for this kind of professional user and which system prompt the AI
// gets, in the user's language and for the user's country.
//
// Built-in profiles (source "builtin") carry all six prompts and a Turkish
// label; user profiles read from TOML files (source "toml") carry only
// `system_prompt`, in whatever language the user wrote it.
//
// Thread-safety: an immutable value once built; shared as
// std::shared_ptr<const Profile> by the registry.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::profiles {

struct Profile {
  std::string name;                         // key in the registry
  std::string label;                        // German display label
  std::vector<std::string> pattern_groups;  // before expansion
  std::string system_prompt;                // German prompt (user profiles: the only one)
  int order = 100;                          // sort position
  std::string source = "builtin";           // "builtin" or "toml"
  std::string system_prompt_en;
  std::string system_prompt_tr;             // Turkish, for users in Turkey
  std::string system_prompt_tr_neutral;     // Turkish without Turkey-specific references
  std::string label_tr;
  std::string system_prompt_de_tr_neutral;  // German without Germany-specific references (country TR)
  std::string system_prompt_en_tr_neutral;  // English without Germany-specific references (country TR)

  // The system prompt for a base language code ("de", "en", "tr", ...) and
  // optionally a country code (trimmed, compared upper-cased):
  //   country TR, language not "tr": the neutral English prompt for "en",
  //     else the neutral German prompt (when non-empty);
  //   language "tr" with a Turkish prompt: the Turkish prompt for TR, else
  //     the neutral Turkish prompt (or the Turkish one when that is empty);
  //   "en" with an English prompt: the English prompt;
  //   otherwise the German prompt (so fr and es get German).
  std::string prompt_for(std::string_view lang, std::optional<std::string_view> country = std::nullopt) const;
  // The language of the prompt prompt_for picks: "tr", "en" or "de".
  std::string prompt_lang_for(std::string_view lang) const;
  // Number of detection steps the profile runs: the step rows of its groups
  // after expansion over the implication table (needs the group tables).
  int pattern_count() const;

  // Every field under its name, in declaration order.
  core::Json to_json() const;
};

// health, lawyer, steuerberater: users bound by professional secrecy.
extern const std::array<std::string_view, 3> PROFESSIONAL_SECRECY_PROFILES;
bool is_professional_secrecy(std::string_view name);

}  // namespace kestravane::profiles

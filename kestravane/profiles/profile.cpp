#include "kestravane/profiles/profile.h"

#include <algorithm>

#include "kestravane/countries/country.h"
#include "kestravane/profiles/group_tables.h"

namespace kestravane::profiles {

const std::array<std::string_view, 3> PROFESSIONAL_SECRECY_PROFILES = {"health", "lawyer", "steuerberater"};

bool is_professional_secrecy(std::string_view name) {
  return std::find(PROFESSIONAL_SECRECY_PROFILES.begin(), PROFESSIONAL_SECRECY_PROFILES.end(), name) !=
         PROFESSIONAL_SECRECY_PROFILES.end();
}

std::string Profile::prompt_for(std::string_view lang, std::optional<std::string_view> country) const {
  const std::string cc = country ? countries::normalize(*country) : std::string();
  if (cc == "TR" && lang != "tr") {
    if (lang == "en") {
      if (!system_prompt_en_tr_neutral.empty()) return system_prompt_en_tr_neutral;
    } else if (!system_prompt_de_tr_neutral.empty()) {
      return system_prompt_de_tr_neutral;
    }
  }
  if (lang == "tr" && !system_prompt_tr.empty()) {
    if (cc == "TR") return system_prompt_tr;
    return system_prompt_tr_neutral.empty() ? system_prompt_tr : system_prompt_tr_neutral;
  }
  if (lang == "en" && !system_prompt_en.empty()) return system_prompt_en;
  return system_prompt;
}

std::string Profile::prompt_lang_for(std::string_view lang) const {
  if (lang == "tr" && !system_prompt_tr.empty()) return "tr";
  if (lang == "en" && !system_prompt_en.empty()) return "en";
  return "de";
}

int Profile::pattern_count() const {
  const auto tables = group_tables();
  int total = 0;
  for (const std::string& group : tables->expand(pattern_groups)) {
    auto it = tables->pattern_counts.find(group);
    if (it != tables->pattern_counts.end()) total += it->second;
  }
  return total;
}

core::Json Profile::to_json() const {
  core::Json j = core::Json::object();
  j["name"] = name;
  j["label"] = label;
  j["pattern_groups"] = pattern_groups;
  j["system_prompt"] = system_prompt;
  j["order"] = order;
  j["source"] = source;
  j["system_prompt_en"] = system_prompt_en;
  j["system_prompt_tr"] = system_prompt_tr;
  j["system_prompt_tr_neutral"] = system_prompt_tr_neutral;
  j["label_tr"] = label_tr;
  j["system_prompt_de_tr_neutral"] = system_prompt_de_tr_neutral;
  j["system_prompt_en_tr_neutral"] = system_prompt_en_tr_neutral;
  return j;
}

}  // namespace kestravane::profiles

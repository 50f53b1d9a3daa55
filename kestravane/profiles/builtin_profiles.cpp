#include "kestravane/profiles/builtin_profiles.h"

#include "kestravane/core/toml.h"

#include <string>

#include "kestravane/core/data_files.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"
#include "kestravane/profiles/prompt_rules.h"

namespace kestravane::profiles {

const std::array<std::string_view, 8> BUILTIN_PROFILE_NAMES = {
    "universal", "lawyer", "steuerberater", "health", "banking", "versicherung", "personal", "allgemein"};

namespace {

[[noreturn]] void data_fault(const std::filesystem::path& file, const std::string& what) {
  throw core::InternalError("built-in profile " + file.filename().string() + ": " + what);
}

std::string required_text(const toml::table& t, std::string_view key, const std::filesystem::path& file) {
  auto v = t[key].value<std::string>();
  if (!v || v->empty()) data_fault(file, "missing text '" + std::string(key) + "'");
  return *v;
}

std::vector<std::string> text_list(const toml::table& t, std::string_view key, const std::filesystem::path& file) {
  const toml::array* arr = t[key].as_array();
  if (!arr) data_fault(file, "missing list '" + std::string(key) + "'");
  std::vector<std::string> out;
  for (const auto& item : *arr) {
    auto s = item.value<std::string>();
    if (!s) data_fault(file, "'" + std::string(key) + "' holds a non-text entry");
    out.push_back(*s);
  }
  return out;
}

// [neutral] <lang> = [["old", "new"], ...]; a missing list means no pairs.
std::vector<Replacement> pairs_of(const toml::table& root, std::string_view lang, const std::filesystem::path& file) {
  std::vector<Replacement> out;
  const toml::array* arr = root["neutral"][lang].as_array();
  if (!arr) return out;
  for (const auto& item : *arr) {
    const toml::array* pair = item.as_array();
    if (!pair || pair->size() != 2) data_fault(file, "neutral." + std::string(lang) + " needs [old, new] pairs");
    auto old_text = (*pair)[0].value<std::string>();
    auto new_text = (*pair)[1].value<std::string>();
    if (!old_text || !new_text) data_fault(file, "neutral." + std::string(lang) + " pair is not two texts");
    out.emplace_back(*old_text, *new_text);
  }
  return out;
}

std::string compose(const std::string& own, std::string_view lang, bool secrecy) {
  std::string prompt = own;
  prompt += common_rules(lang);
  if (secrecy) prompt += secrecy_rule(lang);
  return prompt;
}

}  // namespace

Profile load_builtin_profile(const std::filesystem::path& file) {
  toml::table root;
  try {
    root = toml::parse(core::read_file(file), file.string());
  } catch (const toml::parse_error& e) {
    data_fault(file, std::string(e.description()));
  }
  Profile p;
  p.name = required_text(root, "name", file);
  p.label = required_text(root, "label", file);
  p.label_tr = required_text(root, "label_tr", file);
  auto order = root["order"].value<int64_t>();
  if (!order) data_fault(file, "missing integer 'order'");
  p.order = static_cast<int>(*order);
  p.pattern_groups = text_list(root, "pattern_groups", file);
  p.source = "builtin";

  const toml::table* own = root["prompt"].as_table();
  if (!own) data_fault(file, "missing table [prompt]");
  const bool secrecy = is_professional_secrecy(p.name);
  p.system_prompt = compose(required_text(*own, "de", file), "de", secrecy);
  p.system_prompt_en = compose(required_text(*own, "en", file), "en", secrecy);
  p.system_prompt_tr = compose(required_text(*own, "tr", file), "tr", secrecy);

  try {
    p.system_prompt_de_tr_neutral = apply_replacements(p.system_prompt, pairs_of(root, "de", file));
    p.system_prompt_en_tr_neutral = apply_replacements(p.system_prompt_en, pairs_of(root, "en", file));
    p.system_prompt_tr_neutral = apply_replacements(p.system_prompt_tr, pairs_of(root, "tr", file));
  } catch (const core::InternalError& e) {
    data_fault(file, e.what());
  }
  return p;
}

const std::vector<Profile>& builtin_profiles() {
  static const std::vector<Profile> profiles = [] {
    std::vector<Profile> out;
    for (std::string_view name : BUILTIN_PROFILE_NAMES) {
      const auto file = core::data_file("profiles", "builtin/" + std::string(name) + ".toml");
      Profile p = load_builtin_profile(file);
      if (p.name != name) data_fault(file, "names the profile '" + p.name + "'");
      out.push_back(std::move(p));
    }
    return out;
  }();
  return profiles;
}

}  // namespace kestravane::profiles

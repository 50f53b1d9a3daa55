// The profile suggestion: profile_suggest, profile_suggest_dismiss.
//
// A dismissal lasts for the process (also for turns without a case) and,
// for a stored case, as the case flag profile_suggest_dismissed.
#include <string>
#include <vector>

#include "kestravane/app/facade.h"
#include "kestravane/profiles/registry.h"
#include "kestravane/profiles/suggestion.h"
#include "kestravane/server/envelope.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

constexpr const char* DISMISSED_FLAG = "profile_suggest_dismissed";

// The process-wide dismissal is asked first and needs no vault. The stored case flag is read only
// with a case id and an open vault.
bool dismissed(const KestraVaneAPI& api, const std::string& case_id, vault::Vault* vault) {
  if (api.profile_suggestion_dismissed(case_id)) return true;
  if (case_id.empty() || !vault) return false;
  try {
    return vault->get_case_flag(case_id, DISMISSED_FLAG);
  } catch (...) {
    // A flag that cannot be read counts as not dismissed, so the suggestion still goes ahead.
    return false;
  }
}

// The category keys the case has found so far.
std::vector<std::string> case_categories(vault::Vault* vault, const std::string& case_id) {
  std::vector<std::string> out;
  if (case_id.empty() || !vault) return out;
  try {
    // One entry is added per real value, so a category repeats when several values share it. Only
    // the category is copied, not the value.
    if (auto session = vault->load_session(case_id))
      for (const auto& [real, category] : session->real_categories) out.push_back(category);
  } catch (...) {
    return {};
  }
  return out;
}

// Both outcomes share this shape: without a suggestion, profile and label are empty and reasons is
// an empty array.
Json answer(const std::string& profile, const std::string& label, Json reasons, bool was_dismissed) {
  Json d = Json::object();
  d["profile"] = profile;
  d["label"] = label;
  d["reasons"] = std::move(reasons);
  d["dismissed"] = was_dismissed;
  return d;
}

Json profile_suggest(KestraVaneAPI& api, const Args& args) {
  const std::string text = args.text("text");
  const std::string case_id = args.text("case_id");
  // Held until the end of the call, because the helpers get only the raw pointer and another
  // request may drop the vault meanwhile.
  const auto vault = api.vault();
  // Returns before the text is examined or the case session is loaded.
  if (dismissed(api, case_id, vault.get())) return ok(answer("", "", Json::array(), true));
  const auto settings = api.settings();
  const auto suggestion =
      profiles::suggest_profile(text, settings->profile, settings->country, case_categories(vault.get(), case_id));
  if (!suggestion) return ok(answer("", "", Json::array(), false));
  const auto profile = profiles::get(suggestion->profile);
  // A suggested profile that the registry does not know is labelled with its own name.
  return ok(answer(suggestion->profile, profile ? profile->label : suggestion->profile, suggestion->reasons, false));
}

Json profile_suggest_dismiss(KestraVaneAPI& api, const Args& args) {
  const std::string case_id = args.text("case_id");
  // The process-wide mark is set before the vault is touched, so it stands even if storing the
  // case flag fails.
  api.dismiss_profile_suggestion(case_id);
  if (auto vault = api.vault(); vault && !case_id.empty()) vault->set_case_flag(case_id, DISMISSED_FLAG);
  Json d = Json::object();
  d["dismissed"] = true;
  return ok(d);
}

}  // namespace

void register_profile_suggest_methods(MethodRegistry& registry) {
  registry.add({"profile_suggest", {"text", {"case_id", ""}}, &profile_suggest});
  registry.add({"profile_suggest_dismiss", {{"case_id", ""}}, &profile_suggest_dismiss});
}

}  // namespace kestravane::app

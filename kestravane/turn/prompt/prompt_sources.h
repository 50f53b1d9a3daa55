// What the system prompt takes from other areas that a test replaces: the
// shipped drafting guides, the company knowledge projected into the case,
// and whether the provider's model gives a self-report, with the
// instruction that asks for it. shipped_sources() are the real ones.
//
// Thread-safety: the functions are callable from any request thread; the
// session passed in belongs to the calling request.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/config/settings.h"
#include "kestravane/session/session.h"
#include "kestravane/turn/case/rule_options.h"

namespace kestravane::vault {
class Vault;
}

namespace kestravane::turn {

// One drafting guide, as far as the prompt needs it.
struct DraftingGuide {
  std::string id;
  std::vector<std::string> profiles;
  std::function<bool(std::string_view country)> country_allowed;
  std::function<bool(std::string_view lang)> lang_usable;
  std::function<std::string(std::string_view lang, std::string_view country)> text;
  std::function<std::string(std::string_view lang)> label;
};

struct PromptSources {
  // The shipped guides; throws when they cannot be loaded.
  std::function<std::vector<DraftingGuide>()> load_guides;
  // Company knowledge for the query, projected into the case session (one
  // "- {snippet}" line per hit); "" when there is none.
  std::function<std::u32string(vault::Vault& vault, const std::u32string& query, session::Session& session,
                               const RuleOptions& rules)>
      project_company_knowledge;
  std::function<bool(const std::string& provider, const std::string& model, const config::Settings& settings)>
      self_report_active;
  std::string self_report_instruction_de;
  std::string self_report_instruction_en;
};

const PromptSources& shipped_sources();

}  // namespace kestravane::turn

/*
 * Connects the prompt's replaceable sources to the skills, memory and self-report code. Callers go
 * through a table of functions, which shipped_sources() fills once and then hands out as the same
 * constant object. The table holds functions rather than loaded guides or knowledge, so both are
 * fetched when asked for. Only the two self-report instructions are stored as text.
 */
#include "kestravane/turn/prompt/prompt_sources.h"

#include <memory>

#include "kestravane/api/self_report_support.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/self_report.h"
#include "kestravane/memory/brain_store.h"
#include "kestravane/memory/company_brain.h"
#include "kestravane/memory/embedder.h"
#include "kestravane/skills/guide.h"
#include "kestravane/skills/guide_suggestion.h"
#include "kestravane/vault/vault.h"

namespace kestravane::turn {
namespace {

// The guide moves into one constant object that all four closures share, so a DraftingGuide and
// its copies stay usable after the loaded list is gone.
DraftingGuide drafting_guide(skills::SkillGuide guide) {
  auto g = std::make_shared<const skills::SkillGuide>(std::move(guide));
  DraftingGuide out;
  out.id = g->id;
  out.profiles = g->profiles;
  out.country_allowed = [g](std::string_view country) { return skills::country_allowed(*g, country); };
  out.lang_usable = [g](std::string_view lang) { return skills::lang_usable(*g, lang); };
  out.text = [g](std::string_view lang, std::string_view country) { return skills::guide_text(*g, lang, country); };
  out.label = [g](std::string_view lang) { return skills::label_for(*g, lang); };
  return out;
}

std::vector<DraftingGuide> shipped_guides() {
  std::vector<DraftingGuide> out;
  for (auto& g : skills::load_guides()) out.push_back(drafting_guide(std::move(g)));
  return out;
}

// The company knowledge for the query, projected into the case session; ""
// when the knowledge base is empty or nothing fits.
std::u32string company_knowledge(vault::Vault& vault, const std::u32string& query, session::Session& session,
                                 const RuleOptions& rules) {
  // A vault with no stored knowledge counts as an empty store, which returns before the brain
  // session or the embedder is needed.
  const auto stored = vault.load_brain();
  const memory::BrainStore store = stored ? memory::store_from_json(*stored) : memory::BrainStore{};
  if (store.empty()) return U"";
  const session::Session brain = vault.load_brain_session().value_or(memory::new_brain_session());
  const auto hits = memory::search_entries(store, brain, *memory::get_brain_embedder(), core::to_utf8(query), 5);
  if (hits.empty()) return U"";
  // The hits belong to the brain session, so both sessions are passed along. The options take the
  // case session's own mode; no request mode reaches this function.
  return memory::project_into_case(hits, brain, session, rules.anonymize_options(session.mode));
}

PromptSources make_shipped_sources() {
  PromptSources s;
  s.load_guides = &shipped_guides;
  s.project_company_knowledge = &company_knowledge;
  s.self_report_active = [](const std::string& provider, const std::string& model, const config::Settings& settings) {
    return api::self_report_status(provider, model, settings).active;
  };
  s.self_report_instruction_de = std::string(engine::self_report::PROMPT_ADDITION_DE);
  s.self_report_instruction_en = std::string(engine::self_report::PROMPT_ADDITION_EN);
  return s;
}

}  // namespace

const PromptSources& shipped_sources() {
  // Built on the first call; the language guarantees a single initialisation even when request
  // threads race here.
  static const PromptSources sources = make_shipped_sources();
  return sources;
}

}  // namespace kestravane::turn

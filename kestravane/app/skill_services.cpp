/*
 * Fills in the service functions that the preview and the send call, so those callers reach the
 * skills and memory areas through plain function objects. Guides are loaded, wrapped one by one
 * and handed out as closures over a shared guide. Company knowledge goes from the vault through a
 * search into the case session that the caller passes in. The last step sets a process-wide probe
 * in the skill registry, separate from the services object.
 */
#include "kestravane/app/skill_services.h"

#include <memory>

#include "kestravane/api/ollama_setup.h"
#include "kestravane/core/utf.h"
#include "kestravane/memory/brain_store.h"
#include "kestravane/memory/company_brain.h"
#include "kestravane/memory/embedder.h"
#include "kestravane/skills/guide.h"
#include "kestravane/skills/guide_suggestion.h"
#include "kestravane/skills/skill_registry.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

// The guide moves into one shared, constant object, and each closure holds a reference to it.
// Copies of the result therefore share one guide, which lives as long as the last closure.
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

// The company knowledge for the query, projected into the case session; ""
// when the knowledge base is empty or nothing fits.
std::u32string company_knowledge(vault::Vault& vault, const std::u32string& query, session::Session& session,
                                 const RuleOptions& rules) {
  const auto stored = vault.load_brain();
  const memory::BrainStore store = stored ? memory::store_from_json(*stored) : memory::BrainStore{};
  if (store.empty()) return U"";
  // A vault without a stored knowledge session gets a fresh one, which stays local and is not
  // saved here.
  const session::Session brain = vault.load_brain_session().value_or(memory::new_brain_session());
  const auto hits = memory::search_entries(store, brain, *memory::get_brain_embedder(), core::to_utf8(query), 5);
  if (hits.empty()) return U"";
  // The projection uses the case session's own mode together with the turn's rules.
  return memory::project_into_case(hits, brain, session, rules.anonymize_options(session.mode));
}

}  // namespace

void install_skill_services(NeighbourServices& services) {
  services.load_guides = [] {
    std::vector<DraftingGuide> out;
    for (auto& g : skills::load_guides()) out.push_back(drafting_guide(std::move(g)));
    return out;
  };
  services.suggest_guide = [](std::u32string_view text, std::string_view profile, std::string_view country,
                              std::string_view lang) -> std::optional<std::string> {
    // Loads the guides anew on each call and hands back only the id.
    const auto g = skills::suggest_guide(text, profile, country, lang, skills::load_guides());
    if (!g) return std::nullopt;
    return g->id;
  };
  services.project_company_knowledge = &company_knowledge;
  services.embedder = [](const std::vector<std::string>& texts) {
    return memory::get_embedder()->embed_utf8(texts);
  };
  // A local-only skill needs the runtime to answer and to hold the model it
  // would use for the configured name.
  namespace local = api::ollama_setup;
  skills::set_local_runtime_probe(
      {[](const std::string& model) {
         // The running check comes first, so a stopped runtime is never asked for its models. An
         // empty name is passed on as no value.
         return local::is_running() && local::model_present(local::resolve_model(model.empty() ? std::nullopt
                                                                                                : std::optional(model)));
       },
       [] { return local::recommended_model(); }});
}

}  // namespace kestravane::app

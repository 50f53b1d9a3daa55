// The protection preview: anonymize_preview.
//
// Shows exactly what a send would carry: the pseudonymised text, the
// replacements and where they stand in the typed text, leak findings in any
// part of the system prompt, review hints and the prompt hash that the
// send must present. The preview stores the case's session, so the
// surrogates shown are the ones that will be sent. It never calls a
// provider and never refuses for a leak.
#include <mutex>
#include <optional>

#include "kestravane/app/case_store.h"
#include "kestravane/app/facade.h"
#include "kestravane/app/leak_scan.h"
#include "kestravane/app/prompt_parts.h"
#include "kestravane/app/rule_sources.h"
#include "kestravane/config/local_runtime.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/guard/highlight.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/profiles/registry.h"
#include "kestravane/server/envelope.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

// The hash a leak message names first ("Hash 1a2b3c4d" / "Hashes ...").
std::string first_leak_hash(const std::string& message) {
  // The pattern is compiled once, on the first call. Only the first match counts and the group
  // leaves out the word before it, so "Hashes 1a2b3c4d, 5e6f7a8b" gives "1a2b3c4d". A message
  // without such a hash gives an empty string.
  static const auto re = core::Regex::compile(std::string_view(R"(Hash(?:es)? ([0-9a-f]{8}))"));
  if (auto m = re->search(core::to_u32_lenient(message))) return core::to_utf8(m->group(1));
  return "";
}

Json changes_json(const std::vector<session::ChangeRecord>& changes) {
  Json out = Json::array();
  for (const auto& c : changes) out.push_back(session::to_json(c));
  return out;
}

// Offsets refer to the text passed in, so callers must hand over the typed text and not the
// pseudonymised one.
Json spans_json(std::u32string_view text, const std::vector<session::ChangeRecord>& changes) {
  Json out = Json::array();
  for (const auto& s : engine::compute_spans(text, changes)) out.push_back(engine::to_json(s));
  return out;
}

// Returns every real value the session knows, including those from earlier turns of a stored case,
// not just the ones found in the current text.
std::vector<std::u32string> real_values(const session::Session& session) {
  std::vector<std::u32string> out;
  out.reserve(session.real_to_fake.size());
  for (const auto& [real, fake] : session.real_to_fake) out.push_back(real);
  return out;
}

// Starts from an object so that a session without statistics yields {} and not null.
Json statistics_json(const session::Session& session) {
  Json out = Json::object();
  for (const auto& [key, n] : session.statistics) out[key] = n;
  return out;
}

// Order matters here: the session is loaded, used to build the prompt, extended by pseudonymising
// the text, scanned, and only then stored. Refusals return before the store, so they leave the
// saved case as it was.
Json anonymize_preview(KestraVaneAPI& api, const Args& args) {
  const std::u32string text = core::to_u32(args.text("text"));
  const std::string profile = args.text("profile");
  const std::string case_id = args.text("case_id");
  const std::string mode = args.text("mode");
  const std::string lang = args.text("lang");
  const std::string guide_id = args.text("guide_id");
  const std::string provider_arg = args.text("provider");
  const auto settings = api.settings();

  // 1.-3.
  if (!profiles::get(profile)) return err("Unbekanntes Profil: " + profile);
  // May be null: the preview also works without an open vault, but then no prompt parts are built.
  // The shared pointer keeps this vault alive for the whole call.
  std::shared_ptr<vault::Vault> vault = api.vault();
  const RuleOptions rules = rule_options_for(api, vault.get(), profile, case_id);

  // 4. the protected section
  std::unique_lock<std::mutex> case_lock;
  // Declared outside the condition so that the lock lasts until return and covers load, change and
  // store as one unit. send_to_ai takes the same lock, so the two cannot overwrite each other's
  // session. Without a case id nothing is stored and no lock is taken.
  if (!case_id.empty()) case_lock = std::unique_lock<std::mutex>(api.case_lock(case_id));

  session::Session session = load_or_new_session(api, vault.get(), case_id);
  // Read before the work starts, so that the store step can tell a new case from one deleted in
  // the meantime.
  const bool was_stored = vault && !case_id.empty() && case_is_stored(*vault, case_id);
  if (!case_id.empty()) {
    const std::string conflict = countries::session_country_conflict(session.country, countries::active());
    if (!conflict.empty()) return err(conflict);
    // A differing mode is refused only once pairs exist. A stored case with an empty real_to_fake
    // map may still be previewed in another mode.
    if (mode != session.mode && !session.real_to_fake.empty())
      return err("Mandant '" + case_id + "' wurde im Modus '" + session.mode +
                 "' erstellt. Neuen Mandanten anlegen um den Modus zu wechseln.");
  }
  const std::string country = prompt_country(*settings, session);

  std::vector<PromptPart> parts;
  api::AllowSet allow;
  std::optional<LeakFinding> knowledge_leak;
  try {
    // Without a vault no prompt is assembled, so the guide is prepared here just to let a
    // GuideRefusal reach the handler below; the result is dropped.
    if (!guide_id.empty() && !vault) guide_prepare(api.services(), guide_id, profile, lang, country);
    if (vault) {
      PromptRequest request;
      request.profile = profile;
      request.lang = lang;
      request.client_id = args.text("client_id");
      request.use_company_brain = args.flag("use_company_brain");
      request.extra_instruction = core::to_u32(args.text("system_prompt"));
      request.query = text;
      request.rules = rules;
      request.use_letterhead = args.flag("use_letterhead");
      request.provider = provider_arg;
      request.guide_id = guide_id;
      // Works on the same session as the later pseudonymising and comes before it, as in
      // send_to_ai, where the prompt is built ahead of the send gate.
      PromptBuild build = build_effective_system({*settings, api.services()}, *vault, session, request);
      parts = std::move(build.parts);
      allow = std::move(build.allow);
    }
  } catch (const GuideRefusal& refusal) {
    return refusal.envelope();
  } catch (const engine::LeakError& leak) {
    // Becomes a finding instead of a failure. The exception left parts and allow empty, so this
    // finding later stands in for the scan, which would have no parts to look at.
    knowledge_leak = LeakFinding{"firmenwissen", part_label("firmenwissen", lang), first_leak_hash(leak.what())};
  }

  // 11.-12.
  session::AnonymizeResult result = anonymize_with(text, session, mode, rules);
  // Must precede the scan, the store and the reads of real_to_fake below, so that they all see the
  // same final set of pairs.
  api.services().retire_released_pairs(session);

  // 13.
  std::vector<LeakFinding> leaks;
  if (knowledge_leak) leaks.push_back(*knowledge_leak);
  else leaks = leak_scan(parts, session, allow, lang, result.text);
  if (!case_id.empty()) {
    // The vault is fetched again because it may have been closed since the start. A case stored at
    // the start but gone now is not written again; one that was not stored then is created. Leak
    // findings do not prevent the store.
    if (auto now = api.vault(); now && (!was_stored || case_is_stored(*now, case_id)))
      store_case_session(*now, case_id, session);
  }

  // 14.
  const std::string anonymized = core::to_utf8(result.text);
  const std::vector<std::u32string> replaced = real_values(session);
  Json data = Json::object();
  data["anonymized"] = anonymized;
  data["changes"] = changes_json(result.changes);
  // Hashes the very string returned as "anonymized", not the system prompt. The caller passes it
  // back as expected_hash, which send_to_ai hands to its gate.
  data["prompt_hash"] = KestraVaneAPI::prompt_hash(anonymized);
  data["unreviewed_documents"] = vault && !case_id.empty() ? api.services().unreviewed_documents(*vault, case_id)
                                                           : Json::array();
  Json leak_list = Json::array();
  for (const auto& l : leaks) leak_list.push_back(l.to_json());
  // Holds just the first finding, while "leaks" holds the full list: two findings give the first
  // here and both there, none gives null and [].
  data["leak"] = leaks.empty() ? Json(nullptr) : leaks.front().to_json();
  data["leaks"] = std::move(leak_list);
  data["spans"] = spans_json(text, result.changes);
  data["text_lang"] = result.text_lang;
  data["assisted_ever"] = session.assisted_ever;
  data["has_mappings"] = !session.real_to_fake.empty();
  data["stats"] = statistics_json(session);
  data["dpo_flags"] = session.dpo_flags;
  data["dpo_flags_dropped"] = session.dpo_flags_dropped;
  data["combination_risks"] = result.combination_risks;
  data["unresolved_candidates"] = api.services().unresolved_candidates(session, text, replaced);
  data["context_hints"] = api.services().context_hints(text, result.changes, replaced);
  const std::string provider = core::lower(provider_arg.empty() ? settings->provider : provider_arg);
  // Ollama alone is not enough: a cloud model served through it counts as not local. The name was
  // lowercased above, so "Ollama" matches too.
  data["provider_local"] = provider == "ollama" && !config::is_cloud_model(settings->model_for("ollama"));
  if (guide_id.empty()) {
    Json suggestion = guide_suggestion(api.services(), text, profile, country, lang);
    // The key is left out when there is no suggestion, so readers must test for its presence.
    if (!suggestion.is_null()) data["skill_suggestion"] = std::move(suggestion);
  }
  return ok(data);
}

}  // namespace

// Parameters shared with send_to_ai keep the same defaults, except provider, which is empty here
// and null there. Keep them aligned, or a preview and a send that both rely on defaults would
// differ.
void register_preview_methods(MethodRegistry& registry) {
  registry.add({"anonymize_preview",
                {"text",
                 "profile",
                 {"case_id", ""},
                 {"mode", "fake"},
                 {"client_id", ""},
                 {"use_company_brain", false},
                 {"lang", "de"},
                 {"system_prompt", ""},
                 {"use_letterhead", true},
                 {"provider", ""},
                 {"guide_id", ""}},
                &anonymize_preview});
}

}  // namespace kestravane::app

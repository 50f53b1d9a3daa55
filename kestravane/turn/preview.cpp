/*
 * Runs a turn up to the point of sending and reports what would go out. One local session carries
 * the state: it is loaded under the case lock, changed by the prompt assembly, the
 * pseudonymisation and the retirement of released values, and then written back. The result is
 * filled from that changed session and from the anonymiser's output, so the order of these steps
 * matters. Refusals return early, before the session is stored.
 */
#include "kestravane/turn/preview.h"

#include <mutex>
#include <optional>

#include "kestravane/config/local_runtime.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/profiles/registry.h"
#include "kestravane/turn/case/case_documents.h"
#include "kestravane/turn/case/case_store.h"
#include "kestravane/turn/case/retired_mappings.h"
#include "kestravane/turn/case/rule_sources.h"
#include "kestravane/turn/prompt/leak_scan.h"
#include "kestravane/turn/prompt/prompt_parts.h"
#include "kestravane/turn/prompt/prompt_sources.h"
#include "kestravane/turn/prompt/review_hints.h"
#include "kestravane/turn/prompt/send_gate.h"
#include "kestravane/turn/turn_steps.h"
#include "kestravane/vault/vault.h"

namespace kestravane::turn {
namespace {

// Called after released pairs are retired, so the list reflects the mappings as they stand at the
// end of the turn.
std::vector<std::u32string> real_values(const session::Session& session) {
  std::vector<std::u32string> out;
  out.reserve(session.real_to_fake.size());
  for (const auto& [real, fake] : session.real_to_fake) out.push_back(real);
  return out;
}

// What the preview shows of the system prompt: its parts and allow set, or
// nothing without an open vault (a chosen guide is still checked). A guide
// that does not fit refuses; company knowledge that still holds a real value
// is a leak finding of its part.
struct PreviewPrompt {
  // Stays empty when there is no vault or when the assembly ended in a leak, because the exception
  // skips the assignment.
  PromptBuild build;
  std::optional<LeakFinding> knowledge_leak;
};

std::variant<PreviewPrompt, Refusal> assemble_preview_prompt(const TurnRequest& request, const std::u32string& text,
                                                             const RuleOptions& rules, const config::Settings& settings,
                                                     vault::Vault* vault, session::Session& session,
                                                     const std::string& country) {
  PreviewPrompt out;
  try {
    if (!request.guide_id.empty() && !vault)
      guide_prepare(shipped_sources(), request.guide_id, request.profile, request.lang, country);
    if (vault)
      out.build = build_effective_system({settings, shipped_sources()}, *vault, session,
                                         prompt_request(request, text, rules));
  } catch (const GuideRefusal& refusal) {
    // The gate goes along with the message, so the caller learns which check refused.
    return Refusal{refusal.message(), refusal.gate()};
  } catch (const engine::LeakError& leak) {
    // The first digest stands for the whole leak; if the error carries none, the finding is still
    // reported, with an empty hash.
    out.knowledge_leak =
        LeakFinding{"firmenwissen", part_label("firmenwissen", request.lang), leak.digests().empty() ? std::string() : leak.digests().front()};
  }
  return out;
}

}  // namespace

Outcome<PreviewResult> preview(TurnHost& host, const TurnRequest& request) {
  const std::u32string text = core::to_u32(request.text);
  const auto settings = host.settings();
  if (!profiles::get(request.profile)) return Refusal{"Unbekanntes Profil: " + request.profile};
  std::shared_ptr<vault::Vault> vault = host.vault();
  const RuleOptions rules = rule_options_for(vault.get(), request.profile, request.case_id);

  // The case, under its lock.
  std::unique_lock<std::mutex> case_lock;
  // Without a case the lock object owns no mutex and its destructor does nothing. With one it is
  // held until the function returns, so loading, changing and storing the session form one step
  // for other requests on that case.
  if (!request.case_id.empty()) case_lock = std::unique_lock<std::mutex>(host.case_lock(request.case_id));
  session::Session session = load_or_new_session(vault.get(), request.case_id);
  // Noted before any work, because the store step below needs it to tell a new case from one
  // deleted in the meantime.
  const bool was_stored = vault && !request.case_id.empty() && case_is_stored(*vault, request.case_id);
  // Checked before the session is changed, so a request that does not fit the case leaves no trace
  // in it.
  if (auto refusal = case_conflict(session, request)) return *refusal;
  const std::string country = prompt_country(*settings, session);

  auto assembled = assemble_preview_prompt(request, text, rules, *settings, vault.get(), session, country);
  if (auto* refusal = std::get_if<Refusal>(&assembled)) return std::move(*refusal);
  const PreviewPrompt& prompt = std::get<PreviewPrompt>(assembled);

  // The text as it would go out, with the released values retired.
  session::AnonymizeResult result = anonymize_with(text, session, request.mode, rules);
  retire_released_pairs(session);

  PreviewResult out;
  // A knowledge leak leaves no assembled parts to scan, so that finding is reported alone.
  if (prompt.knowledge_leak) out.leaks.push_back(*prompt.knowledge_leak);
  else out.leaks = leak_scan(prompt.build.parts, session, prompt.build.allow, request.lang, result.text);
  // Stored in the vault open now, unless the case was deleted meanwhile.
  if (!request.case_id.empty()) {
    // The host is asked for the vault again because another may be open by now. A case that was
    // never stored is saved as new; one that was stored but is gone now is not written, as that
    // would bring a deleted case back.
    if (auto now = host.vault(); now && (!was_stored || case_is_stored(*now, request.case_id)))
      store_case_session(*now, request.case_id, session);
  }

  const std::vector<std::u32string> replaced = real_values(session);
  out.anonymized = core::to_utf8(result.text);
  // The hash is taken over the UTF-8 text shown to the user, so the line above has to run first.
  out.prompt_hash = prompt_hash(out.anonymized);
  if (vault && !request.case_id.empty()) out.unreviewed_documents = unreviewed_documents(*vault, request.case_id);
  // The spans need the change list, which the next line moves out of result.
  out.spans = engine::compute_spans(text, result.changes);
  out.changes = std::move(result.changes);
  out.text_lang = result.text_lang;
  out.assisted_ever = session.assisted_ever;
  out.has_mappings = !session.real_to_fake.empty();
  for (const auto& [key, n] : session.statistics) out.statistics.emplace_back(key, n);
  out.dpo_flags = session.dpo_flags;
  out.dpo_flags_dropped = session.dpo_flags_dropped;
  out.combination_risks = std::move(result.combination_risks);
  out.unresolved_candidates = unresolved_candidates(session, text, replaced);
  // Reads the changes from out, since result no longer holds them.
  out.context_hints = context_hints(text, out.changes, replaced);
  const std::string provider = core::lower(request.provider.empty() ? settings->provider : request.provider);
  // Local means both the local runtime and a model that is not a cloud one. The provider was
  // lowercased above, so "Ollama" in a request counts too.
  out.provider_local = provider == "ollama" && !config::is_cloud_model(settings->model_for("ollama"));
  if (request.guide_id.empty())
    out.guide_offer = guide_suggestion(shipped_sources(), text, request.profile, country, request.lang);
  return out;
}

}  // namespace kestravane::turn

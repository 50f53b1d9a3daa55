// The send: send_to_ai, one chat turn of the user with an AI provider.
//
// Checks that the send may happen at all (open vault, text, guide, key,
// reasoning support, local model), builds the client, and then, under the
// case's lock (the empty case id for turns without a case), loads the
// session, assembles the system prompt, passes the send gate, routes the
// turn by its intent and, for chat and drafting, sends the pseudonymised
// message with the windowed history after a leak scan of every prompt part.
// The answer comes back restored; the self-report lines are split off, a
// wrong reply language is retried once, and the session, the history, the
// case's summary line and the template candidates are stored before the
// lock is released, so a case deleted meanwhile is never written again.
// The answer checks run after the lock.
#include <mutex>
#include <optional>

#include "kestravane/agents/intent.h"
#include "kestravane/api/history_sanitizer.h"
#include "kestravane/api/history_window.h"
#include "kestravane/api/thinking.h"
#include "kestravane/app/case_store.h"
#include "kestravane/app/case_turn.h"
#include "kestravane/app/facade.h"
#include "kestravane/app/leak_scan.h"
#include "kestravane/app/letter_finishing.h"
#include "kestravane/app/local_model_block.h"
#include "kestravane/app/prompt_parts.h"
#include "kestravane/app/reply_language_retry.h"
#include "kestravane/app/rule_sources.h"
#include "kestravane/app/send_gate.h"
#include "kestravane/audit/audit_log.h"
#include "kestravane/core/clock.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/guard/highlight.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/restore/residual_fakes.h"
#include "kestravane/lexicon/lang.h"
#include "kestravane/profiles/prompt_rules.h"
#include "kestravane/profiles/registry.h"
#include "kestravane/server/envelope.h"
#include "kestravane/server/error_envelope.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

using core::to_u32;
using core::to_utf8;

// Everything a turn works with once the checks before the lock passed.
struct Turn {
  Turn(KestraVaneAPI& a, std::shared_ptr<vault::Vault> v, std::u32string typed)
      : api(a), settings(a.settings()), vault(std::move(v)), text(std::move(typed)) {}

  KestraVaneAPI& api;
  std::shared_ptr<const config::Settings> settings;
  std::shared_ptr<vault::Vault> vault;
  std::u32string text;
  std::string profile, provider, model, case_id, mode, lang, agent, expected_hash, guide_id, client_id;
  std::u32string extra_instruction;
  bool use_company_brain = false, use_letterhead = true, thinking = false;
  core::Json history_arg;
  RuleOptions rules;
  std::vector<core::Json> mcp_servers;
  std::unique_ptr<api::ChatClient> client;
  bool existed_at_start = false;

  const NeighbourServices& services() const { return api.services(); }
  bool en() const { return lang == "en"; }
};

// Whether the case may be written: a case that was stored when the turn
// began and is gone now was deleted meanwhile and is not written again.
bool may_store(const Turn& t) {
  return !t.case_id.empty() && (!t.existed_at_start || case_is_stored(*t.vault, t.case_id));
}

void store_session(const Turn& t, session::Session& session) {
  if (may_store(t)) store_case_session(*t.vault, t.case_id, session);
}

std::string session_or_active_country(const session::Session& session) {
  return core::upper(session.country.empty() ? countries::active() : session.country);
}

void add_quality_notice(const Turn& t, const session::Session& session, Json& data) {
  if (t.provider == "ollama" && session_or_active_country(session) == "TR") data["quality_notice"] = "tr_local_model";
}

std::vector<std::u32string> protected_values(const session::Session& session) {
  std::vector<std::u32string> out;
  for (const auto& [real, fake] : session.real_to_fake) out.push_back(fake);
  for (const auto& [fake, real] : session.retired) out.push_back(fake);
  return out;
}

std::vector<std::string> utf8_all(const std::vector<std::u32string>& values) {
  std::vector<std::string> out;
  for (const auto& v : values) out.push_back(to_utf8(v));
  return out;
}

// The conversation so far: the case's stored history when it is kept, else
// what the caller sent.
std::vector<api::Message> turn_history(const Turn& t, const session::Session& session) {
  std::vector<api::Message> out;
  if (!t.case_id.empty() && t.settings->history_persist_enabled) {
    std::vector<api::Message> stored;
    for (const Json& m : t.vault->load_case_history(t.case_id)) {
      if (!m.is_object()) continue;
      api::Message msg;
      msg.role = m.value("role", "user");
      msg.content = core::to_u32_lenient(m.value("content", ""));
      if (!session.history_rewrites.empty()) msg.content = api::_apply_history_rewrites(msg.content, session);
      stored.push_back(std::move(msg));
    }
    // A question whose answer came back blank is left out with it.
    for (std::size_t i = 0; i < stored.size(); ++i) {
      if (stored[i].role == "user" && i + 1 < stored.size() && stored[i + 1].role == "assistant" &&
          core::strip(stored[i + 1].content).empty()) {
        ++i;
        continue;
      }
      out.push_back(std::move(stored[i]));
    }
    return out;
  }
  if (!t.history_arg.is_array()) return out;
  for (const Json& m : t.history_arg) {
    if (!m.is_object()) continue;
    api::Message msg;
    msg.role = m.contains("role") && m["role"].is_string() ? m["role"].get<std::string>() : "user";
    msg.content = to_u32(core::text_field(m, "content"));
    out.push_back(std::move(msg));
  }
  return out;
}

agents::Intent turn_intent(const Turn& t, const session::Session& session) {
  if (t.agent == "auto") {
    if (!t.guide_id.empty()) return agents::Intent::DRAFT;
    const bool has_index = !t.case_id.empty() && !t.vault->load_documents(t.case_id).empty();
    return agents::classify_intent(std::u32string_view(t.text), has_index, session_or_active_country(session) == "TR");
  }
  if (t.agent == "draft") return agents::Intent::DRAFT;
  if (t.agent == "ask") return agents::Intent::ASK_MEMORY;
  if (t.agent == "invoice") return agents::Intent::EXTRACT_INVOICE;
  return agents::Intent::CHAT;
}

// The parts for a plain chat turn: no self-report, the chat-intent note
// before the closing language instruction (or at the end).
void make_chat_parts(const Turn& t, PromptBuild& build) {
  auto& parts = build.parts;
  parts.erase(std::remove_if(parts.begin(), parts.end(), [](const PromptPart& p) { return p.key == "selbstauskunft"; }),
              parts.end());
  PromptPart note{std::string(CHAT_INTENT_PART), to_u32(profiles::chat_intent_note(t.lang)), true};
  auto at = std::find_if(parts.begin(), parts.end(), [](const PromptPart& p) { return p.key == "sprache"; });
  parts.insert(at, note);
  build.allow.push_back(note.text);
}

bool has_part(const std::vector<PromptPart>& parts, std::string_view key) {
  return std::any_of(parts.begin(), parts.end(), [&](const PromptPart& p) { return p.key == key; });
}

std::u32string system_without(const std::vector<PromptPart>& parts, std::string_view key) {
  std::vector<PromptPart> kept;
  for (const auto& p : parts)
    if (p.key != key) kept.push_back(p);
  return join_parts(kept);
}

std::u32string profile_prompt_for_documents(const Turn& t, const session::Session& session) {
  const std::string text_lang = lexicon::detect(t.text);
  std::optional<std::string> reply;
  if (text_lang != "other") reply = lexicon::response_language(t.text);
  return profile_system_prompt(t.profile, t.lang, text_lang, reply, country_kw(*t.settings, t.lang, session));
}

// A send the leak scan refused is audited as blocked, like one the
// client's tripwire refuses; nothing was sent.
void audit_blocked(const Turn& t) {
  audit::AuditEntry entry;
  entry.ts = core::clock().time();
  entry.status = "blocked";
  entry.endpoint = t.client->endpoint_label();
  entry.case_id = t.case_id;
  try {
    audit::AuditLog().add(entry);
  } catch (...) {
    // A failure to write the audit entry does not change the refusal.
  }
}

Json leak_refusal(const Turn& t, const std::vector<LeakFinding>& findings) {
  audit_blocked(t);
  std::vector<std::string> named;
  for (const auto& f : findings)
    named.push_back(t.en() ? "'" + f.part_label + "' part (Hash " + f.hash + ")"
                           : "Baustein '" + f.part_label + "' (Hash " + f.hash + ")");
  const std::string count = std::to_string(findings.size());
  const std::string parts = core::join(", ", named);
  return err(t.en() ? "Outbound payload still contains " + count + " real value(s): " + parts +
                          " — send blocked (fail-closed). Check those parts for a real value that was not pseudonymized."
                    : "Ausgehende Daten enthalten " + count + " echte(n) Wert(e): " + parts +
                          " — Senden blockiert (fail-closed). Bitte diese Bausteine auf nicht pseudonymisierte echte "
                          "Werte prüfen.");
}

// What goes to the provider besides the system prompt: with history, the
// windowed history and the new message (multi-message chat); without, only
// the new message (single chat).
struct Outgoing {
  std::vector<api::Message> messages;  // empty: single chat
  Json window_stats = nullptr;
};

Outgoing outgoing_for(const Turn& t, const session::Session& session, const std::vector<api::Message>& history,
                      const std::u32string& system_prompt) {
  Outgoing out;
  if (history.empty()) return out;
  const auto reserved =
      static_cast<std::int64_t>(system_prompt.size() + t.text.size()) + t.settings->max_tokens * 3;
  const auto budget = api::budget_chars_for(t.provider, t.settings->ollama_num_ctx, reserved);
  auto [windowed, stats] = api::window_history(history, budget, protected_values(session));
  out.messages = std::move(windowed);
  out.messages.push_back({"user", t.text, ""});
  out.window_stats = stats.to_json();
  return out;
}

// What every provider call of the turn carries: the session, the rules, the
// connector servers, the case and the allow set.
api::ChatOptions chat_options(const Turn& t, const std::shared_ptr<session::Session>& session,
                              const api::AllowSet& allow) {
  api::ChatOptions o;
  o.session = session;
  o.pattern_groups = t.rules.pattern_groups;
  o.custom_patterns = t.rules.custom_patterns;
  o.learned_patterns = t.rules.learned;
  o.dynamic_categories = t.rules.user_categories;
  o.mcp_servers = t.mcp_servers;
  o.case_id = t.case_id;
  o.allow = allow;
  return o;
}

// One provider call of the turn; a leak stores the session (surrogates
// minted on the way are kept) and goes on to the guard.
api::ChatResult call_provider(const Turn& t, const std::shared_ptr<session::Session>& session, const Outgoing& out,
                              const std::u32string& system_prompt, const api::AllowSet& allow) {
  api::ChatOptions o = chat_options(t, session, allow);
  o.system_prompt = system_prompt;
  o.thinking = t.thinking;
  try {
    if (out.messages.empty()) {
      o.mode = t.mode;
      return t.client->chat(t.text, o);
    }
    return t.client->chat_multi(out.messages, o);
  } catch (const engine::LeakError&) {
    store_session(t, *session);
    throw;
  }
}

void split_answers(const Turn& t, api::ChatResult& r, std::optional<SelfReport>* report) {
  r.anonymized_response = t.services().split_self_report(r.anonymized_response).first;
  auto [rest, found] = t.services().split_self_report(r.deanonymized_response);
  r.deanonymized_response = std::move(rest);
  if (report) *report = std::move(found);
}

Json changes_json(const std::vector<session::ChangeRecord>& changes) {
  Json out = Json::array();
  for (const auto& c : changes) out.push_back(session::to_json(c));
  return out;
}

Json residual_json(const std::vector<engine::ResidualHit>& hits) {
  Json out = Json::array();
  for (const auto& h : hits) {
    Json j = Json::object();
    j["value"] = to_utf8(h.value);
    j["kind"] = h.kind;
    j["start"] = h.start;
    j["context"] = to_utf8(h.context);
    out.push_back(std::move(j));
  }
  return out;
}

Json mcp_json(const std::vector<api::McpToolCall>& calls) {
  Json out = Json::array();
  for (const auto& c : calls) out.push_back(Json{{"server_name", c.server_name}, {"tool_name", c.tool_name}});
  return out;
}

std::vector<std::string> letterhead_values(const config::CompanyProfile& p) {
  std::vector<std::string> out = {p.company_name, p.address, p.phone, p.email, p.footer_text};
  if (p.custom_fields.is_object())
    for (const auto& [k, v] : p.custom_fields.items()) out.push_back(v.is_string() ? v.get<std::string>() : v.dump());
  return out;
}

// Steps 11 to 37 of the turn (the caller holds the case's lock for the
// part marked below).
Json run_turn(Turn& t) {
  std::unique_lock<std::mutex> case_lock(t.api.case_lock(t.case_id));

  // 11. the session
  auto session = std::make_shared<session::Session>(load_or_new_session(t.api, t.vault.get(), t.case_id));
  if (!t.case_id.empty()) {
    if (t.existed_at_start && !case_is_stored(*t.vault, t.case_id))
      return err("Mandant '" + t.case_id + "' nicht gefunden.");
    const std::string conflict = countries::session_country_conflict(session->country, countries::active());
    if (!conflict.empty()) return err(conflict);
  }
  if (t.mode != session->mode && !session->real_to_fake.empty())
    return err("Mandant '" + t.case_id + "' wurde im Modus '" + session->mode +
               "' erstellt. Neuen Mandanten anlegen um den Modus zu wechseln.");

  // 12.-13. the system prompt
  PromptBuild build;
  try {
    PromptRequest request;
    request.profile = t.profile;
    request.lang = t.lang;
    request.client_id = t.client_id;
    request.use_company_brain = t.use_company_brain;
    request.extra_instruction = t.extra_instruction;
    request.query = t.text;
    request.rules = t.rules;
    request.use_letterhead = t.use_letterhead;
    request.provider = t.provider;
    request.guide_id = t.guide_id;
    build = build_effective_system({*t.settings, t.services()}, *t.vault, *session, request);
  } catch (const GuideRefusal& refusal) {
    return refusal.envelope();
  } catch (const engine::LeakError&) {
    store_session(t, *session);
    throw;
  }

  // 14. the send gate
  if (auto refusal = send_gate(t.text, *session, t.expected_hash, t.mode, t.rules, t.lang,
                               t.settings->require_preview_before_send))
    return *refusal;

  // 15.-17. history, intent, chat parts
  const std::vector<api::Message> history = turn_history(t, *session);
  const agents::Intent intent = turn_intent(t, *session);
  if (intent == agents::Intent::CHAT) make_chat_parts(t, build);
  const std::u32string system_prompt = join_parts(build.parts);

  // 18. questions over the case's documents
  const bool has_index = !t.case_id.empty() && !t.vault->load_documents(t.case_id).empty();
  if (intent == agents::Intent::ASK_MEMORY && has_index) {
    try {
      Json data = t.services().answer_over_case_docs(*t.vault, t.case_id, t.text, *session, *t.client, t.rules,
                                                     profile_prompt_for_documents(t, *session));
      data["intent"] = "ask_memory";
      add_quality_notice(t, *session, data);
      return ok(data);
    } catch (...) {
      return server::err_from_exception(std::current_exception(), "send_to_ai");
    }
  }
  // 19. invoices
  if (intent == agents::Intent::EXTRACT_INVOICE) {
    Json data;
    try {
      data = t.services().extract_invoice(t.text, *session, *t.client, profile_prompt_for_documents(t, *session),
                                          t.rules);
    } catch (...) {
      return server::err_from_exception(std::current_exception(), "send_to_ai");
    }
    store_session(t, *session);
    Json out = Json::object();
    out["intent"] = "extract_invoice";
    out["invoice"] = data.value("invoice", Json::object());
    out["validation"] = data.value("validation", Json::object());
    add_quality_notice(t, *session, out);
    return ok(out);
  }

  // 20. leak scan over every part
  if (auto findings = leak_scan(build.parts, *session, build.allow, t.lang); !findings.empty())
    return leak_refusal(t, findings);

  // 21. the provider call
  const Outgoing outgoing = outgoing_for(t, *session, history, system_prompt);
  api::ChatResult result = call_provider(t, session, outgoing, system_prompt, build.allow);

  // 22.-24. self-report split, retry without the instruction, blank answers
  const bool blank_before = core::strip(result.anonymized_response).empty();
  std::optional<SelfReport> report;
  split_answers(t, result, &report);
  if (core::strip(result.anonymized_response).empty() && !blank_before && has_part(build.parts, "selbstauskunft")) {
    std::optional<api::ChatResult> retry;
    try {
      retry = call_provider(t, session, outgoing, system_without(build.parts, "selbstauskunft"), build.allow);
    } catch (const engine::LeakError&) {
      throw;
    } catch (...) {
    }
    if (retry) {
      std::optional<SelfReport> retry_report;
      api::ChatResult candidate = *retry;
      split_answers(t, candidate, &retry_report);
      if (!core::strip(candidate.anonymized_response).empty()) {
        result = std::move(candidate);
        report = std::move(retry_report);
      }
    }
  }
  if (core::strip(result.anonymized_response).empty()) {
    store_session(t, *session);
    return err(t.en() ? "The model did not return an answer — please send again."
                      : "Das Modell hat keine Antwort geliefert — bitte erneut senden.");
  }

  // 25. the self-report counts only for models that give it reliably
  if (!t.services().self_report_active(t.provider, t.model, *t.settings)) report.reset();

  // 26. reply language
  Json reply_language = nullptr;
  const auto profile = profiles::get(t.profile);
  const std::string base_lang = profile ? profile->prompt_lang_for(t.lang) : "de";
  if (auto expectation = lexicon::reply_expectation(std::u32string_view(t.text), base_lang)) {
    ReplyLanguageOutcome outcome = retry_reply_language(
        *t.client, std::move(result), *expectation, history, chat_options(t, session, build.allow),
        protected_values(*session),
        t.settings->reply_language_retry_enabled, session_or_active_country(*session) == "TR",
        t.services().split_self_report);
    result = std::move(outcome.result);
    reply_language = std::move(outcome.record);
  }

  // 27.-29. session, history, corpus
  const std::string intent_value = agents::to_string(intent);
  if (may_store(t)) {
    store_case_session(*t.vault, t.case_id, *session);
    if (t.settings->history_persist_enabled)
      t.vault->append_case_history_pair(t.case_id, to_utf8(result.anonymized_prompt), to_utf8(result.anonymized_response),
                                        intent_value, utf8_all(protected_values(*session)));
  }
  try {
    CorpusTurn corpus{&result, t.case_id, t.profile, t.provider, t.mode, t.lang, intent_value, !history.empty()};
    t.services().collect_corpus_turn(*t.vault, corpus);
  } catch (...) {
    // Collection never fails a send.
  }

  // 30. letter finishing
  const config::CompanyProfile letterhead = t.settings->company_profile();
  std::u32string finished =
      apply_placeholders(result.deanonymized_response, t.use_letterhead ? &letterhead : nullptr, t.lang);
  if (t.use_letterhead) finished = ensure_signature(finished, &letterhead, t.lang);

  // 35.-36. the case's summary line and template candidates, still inside
  // the lock so a deleted case is not written again
  Json template_suggestion = Json{{"similar", false}, {"similarity", 0.0}};
  if (may_store(t)) {
    record_case_turn(*t.vault, t.case_id, to_utf8(t.text), to_utf8(finished));
    if (intent == agents::Intent::DRAFT)
      template_suggestion = track_template_candidate(*t.vault, t.profile, to_utf8(t.text),
                                                     to_utf8(result.anonymized_prompt), t.case_id,
                                                     t.services().embedder);
  }
  case_lock.unlock();

  // 31.-34. answer checks
  const AnswerFindings findings =
      t.services().check_answer(finished, t.text, *session, letterhead_values(letterhead), report);
  const auto residual = engine::find_residual_fakes(finished, session.get());

  // 37. the answer
  Json data = Json::object();
  data["intent"] = intent_value;
  data["anonymized_prompt"] = to_utf8(result.anonymized_prompt);
  data["anonymized_response"] = to_utf8(result.anonymized_response);
  data["deanonymized_response"] = to_utf8(finished);
  data["changes"] = changes_json(result.changes);
  data["reply_language"] = reply_language;
  data["history_window"] = outgoing.window_stats;
  Json spans = Json::array();
  for (const auto& s : engine::compute_spans(t.text, result.changes)) spans.push_back(engine::to_json(s));
  data["spans"] = std::move(spans);
  data["usage"] = api::usage_json(result.usage);
  data["provider"] = t.provider;
  data["combination_risks"] = result.combination_risks;
  data["regurgitation_hits"] = result.regurgitation_hits;
  data["invented"] = findings.invented;
  data["citations"] = findings.citations;
  data["residual_fakes"] = residual_json(residual);
  data["dpo_flags"] = session->dpo_flags;
  data["dpo_flags_dropped"] = session->dpo_flags_dropped;
  data["mcp_tool_calls"] = mcp_json(result.mcp_tool_calls);
  data["template_suggestion"] = template_suggestion;
  data["self_report"] = findings.self_report;
  add_quality_notice(t, *session, data);
  return ok(data);
}

Json send_to_ai(KestraVaneAPI& api, const Args& args) {
  // 1. the vault
  auto vault = require_vault(api);
  Turn t(api, std::move(vault), to_u32(args.text("text")));
  t.lang = args.text("lang");
  // 2. the text
  if (core::strip(t.text).empty())
    return err(t.en() ? "The message is empty — please enter some text first."
                      : "Die Nachricht ist leer — bitte zuerst einen Text eingeben.");
  // 3. a guide fits only automatic routing and drafting
  t.agent = args.text("agent");
  t.guide_id = args.text("guide_id");
  if (!t.guide_id.empty() && t.agent != "auto" && t.agent != "draft")
    return err(t.en() ? "A guide can only be used with automatic or drafting mode. Nothing was sent."
                      : "Ein Leitfaden passt nur zur automatischen Auswahl oder zum Entwurf. Es wurde nichts gesendet.",
               Json{{"gate", "guide_unavailable"}});
  // 4. the provider, 5. its key
  const std::string given = args.text("provider");
  t.provider = core::lower(given.empty() ? t.settings->provider : given);
  const std::string key = t.vault->get_api_key(t.provider).value_or("");
  if (key.empty() && api::provider_needs_key(t.provider))
    return err("Kein API-Schlüssel für " + api::provider_label(t.provider) +
               " hinterlegt. Bitte in den Einstellungen unter API-Keys eintragen.");
  // 6. extended reasoning
  t.model = t.settings->model_for(t.provider);
  t.thinking = args.flag("thinking");
  if (t.thinking && !api::supports_thinking(t.provider, t.model))
    return err(api::unsupported_reason(t.provider, t.model, t.lang));
  // 7. the detection rules
  t.profile = args.text("profile");
  t.case_id = args.text("case_id");
  t.rules = rule_options_for(api, t.vault.get(), t.profile, t.case_id);
  api.services().assert_pattern_groups_for_case(*t.vault, t.case_id, t.rules.pattern_groups, t.profile);
  // 8. connector servers
  t.mcp_servers = api.services().active_mcp_servers(*t.vault, t.case_id, t.provider, *t.settings);
  // 9. the local model
  if (t.provider == "ollama") {
    const Json readiness = api.services().local_model_readiness(t.model);
    if (readiness.value("state", "") != "ready")
      return err(local_model_block_message(readiness, t.lang),
                 Json{{"gate", "local_model_unavailable"}, {"readiness", readiness}});
  }
  // 10. the client (refuses cloud providers in local AI mode)
  api::GetClientArgs client_args;
  client_args.model = t.model;
  client_args.max_tokens = t.settings->max_tokens;
  client_args.ai_mode = t.settings->ai_mode;
  client_args.num_ctx = t.settings->ollama_num_ctx;
  t.client = api::get_client(t.provider, key, client_args, api.client_factory());

  t.mode = args.text("mode");
  t.client_id = args.text("client_id");
  t.extra_instruction = to_u32(args.text("system_prompt"));
  t.use_company_brain = args.flag("use_company_brain");
  t.use_letterhead = args.flag("use_letterhead");
  t.expected_hash = args.text("expected_hash");
  t.history_arg = args.json("history");
  t.existed_at_start = !t.case_id.empty() && case_is_stored(*t.vault, t.case_id);
  return run_turn(t);
}

}  // namespace

void register_send_methods(MethodRegistry& registry) {
  registry.add({"send_to_ai",
                {"text",
                 "profile",
                 {"provider", nullptr},
                 {"case_id", ""},
                 {"system_prompt", ""},
                 {"mode", "fake"},
                 {"client_id", ""},
                 {"use_company_brain", false},
                 {"history", nullptr},
                 {"lang", "de"},
                 {"agent", "auto"},
                 {"expected_hash", ""},
                 {"thinking", false},
                 {"use_letterhead", true},
                 {"guide_id", ""}},
                &send_to_ai});
}

}  // namespace kestravane::app

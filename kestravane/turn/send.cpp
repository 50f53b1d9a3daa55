#include "kestravane/turn/send.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "kestravane/agents/intent.h"
#include "kestravane/api/history_sanitizer.h"
#include "kestravane/api/history_window.h"
#include "kestravane/api/ollama_setup.h"
#include "kestravane/api/self_report_support.h"
#include "kestravane/api/thinking.h"
#include "kestravane/audit/audit_log.h"
#include "kestravane/core/clock.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/corpus/corpus_collector.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/lexicon/lang.h"
#include "kestravane/profiles/prompt_rules.h"
#include "kestravane/profiles/registry.h"
#include "kestravane/turn/answer/answer_checks.h"
#include "kestravane/turn/answer/letter_finishing.h"
#include "kestravane/turn/answer/reply_language_retry.h"
#include "kestravane/turn/case/case_context.h"
#include "kestravane/turn/case/case_documents.h"
#include "kestravane/turn/case/case_store.h"
#include "kestravane/turn/case/case_turn.h"
#include "kestravane/turn/case/mcp_connectors.h"
#include "kestravane/turn/case/rule_sources.h"
#include "kestravane/turn/local_model_block.h"
#include "kestravane/turn/prompt/leak_scan.h"
#include "kestravane/turn/prompt/prompt_parts.h"
#include "kestravane/turn/prompt/prompt_sources.h"
#include "kestravane/turn/prompt/send_gate.h"
#include "kestravane/turn/turn_steps.h"
#include "kestravane/vault/vault.h"

namespace kestravane::turn {
namespace {

using core::Json;
using core::to_u32;
using core::to_utf8;

// Everything a send works with once the checks before the case's lock passed.
struct Send {
  Send(TurnHost& h, const TurnRequest& r, std::shared_ptr<vault::Vault> v)
      : host(h), request(r), settings(h.settings()), vault(std::move(v)) {}

  TurnHost& host;
  const TurnRequest& request;
  std::shared_ptr<const config::Settings> settings;
  std::shared_ptr<vault::Vault> vault;
  std::u32string text;
  std::string provider, key, model;
  RuleOptions rules;
  std::vector<Json> mcp_servers;
  std::unique_ptr<api::ChatClient> client;
  bool existed_at_start = false;

  const std::string& case_id() const { return request.case_id; }
  const std::string& lang() const { return request.lang; }
  bool en() const { return request.lang == "en"; }
};

// ---- before the case's lock ----------------------------------------------------------------

std::optional<Refusal> refuse_empty_text(const Send& s) {
  if (!core::strip(s.text).empty()) return std::nullopt;
  return Refusal{s.en() ? "The message is empty — please enter some text first."
                        : "Die Nachricht ist leer — bitte zuerst einen Text eingeben."};
}

// A guide fits only automatic routing and drafting.
std::optional<Refusal> refuse_guide_outside_drafting(const Send& s) {
  const TurnRequest& r = s.request;
  if (r.guide_id.empty() || r.agent == "auto" || r.agent == "draft") return std::nullopt;
  return Refusal{s.en() ? "A guide can only be used with automatic or drafting mode. Nothing was sent."
                        : "Ein Leitfaden passt nur zur automatischen Auswahl oder zum Entwurf. Es wurde nichts "
                          "gesendet.",
                 "guide_unavailable"};
}

// The provider (the settings' one unless the request names one) and its key.
std::optional<Refusal> choose_provider(Send& s) {
  s.provider = core::lower(s.request.provider.empty() ? s.settings->provider : s.request.provider);
  s.key = s.vault->get_api_key(s.provider).value_or("");
  if (!s.key.empty() || !api::provider_needs_key(s.provider)) return std::nullopt;
  return Refusal{"Kein API-Schlüssel für " + api::provider_label(s.provider) +
                 " hinterlegt. Bitte in den Einstellungen unter API-Keys eintragen."};
}

// Extended reasoning only where the provider's model has it.
std::optional<Refusal> refuse_unsupported_thinking(Send& s) {
  s.model = s.settings->model_for(s.provider);
  if (!s.request.thinking || api::supports_thinking(s.provider, s.model)) return std::nullopt;
  return Refusal{api::unsupported_reason(s.provider, s.model, s.lang())};
}

// The detection rules; throws a user error when the case's type needs
// pattern groups the profile lacks.
void gather_rules(Send& s) {
  s.rules = rule_options_for(s.vault.get(), s.request.profile, s.case_id());
  assert_pattern_groups_for_case(*s.vault, s.case_id(), s.rules.pattern_groups, s.request.profile);
}

std::optional<Refusal> refuse_local_model_not_ready(const Send& s) {
  if (s.provider != "ollama") return std::nullopt;
  const Json readiness = api::ollama_setup::readiness(s.model);
  if (readiness.value("state", "") == "ready") return std::nullopt;
  return Refusal{local_model_block_message(readiness, s.lang()), "local_model_unavailable", readiness};
}

// Throws for a cloud provider in local AI mode.
void make_client(Send& s) {
  api::GetClientArgs args;
  args.model = s.model;
  args.max_tokens = s.settings->max_tokens;
  args.ai_mode = s.settings->ai_mode;
  args.num_ctx = s.settings->ollama_num_ctx;
  s.client = api::get_client(s.provider, s.key, args, s.host.client_factory());
}

// ---- the case ------------------------------------------------------------------------------

// Whether the case may be written: a case that was stored when the turn
// began and is gone now was deleted meanwhile and is not written again.
bool may_store(const Send& s) {
  return !s.case_id().empty() && (!s.existed_at_start || case_is_stored(*s.vault, s.case_id()));
}

void store_session(const Send& s, session::Session& session) {
  if (may_store(s)) store_case_session(*s.vault, s.case_id(), session);
}

std::string session_or_active_country(const session::Session& session) {
  return core::upper(session.country.empty() ? countries::active() : session.country);
}

std::string quality_notice(const Send& s, const session::Session& session) {
  return s.provider == "ollama" && session_or_active_country(session) == "TR" ? "tr_local_model" : "";
}

// A case deleted since the turn began, or one that does not fit the request.
std::optional<Refusal> refuse_case(const Send& s, const session::Session& session) {
  if (!s.case_id().empty() && s.existed_at_start && !case_is_stored(*s.vault, s.case_id()))
    return Refusal{"Mandant '" + s.case_id() + "' nicht gefunden."};
  return case_conflict(session, s.request);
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

// ---- the prompt ----------------------------------------------------------------------------

// The system prompt's parts, or the refusal of a guide that does not fit.
// Company knowledge that still holds a real value stores the session (the
// surrogates minted on the way are kept) and throws on.
std::variant<PromptBuild, Refusal> assemble_prompt(const Send& s, session::Session& session) {
  try {
    PromptRequest request = prompt_request(s.request, s.text, s.rules);
    request.provider = s.provider;
    return build_effective_system({*s.settings, shipped_sources()}, *s.vault, session, request);
  } catch (const GuideRefusal& refusal) {
    return Refusal{refusal.message(), refusal.gate()};
  } catch (const engine::LeakError&) {
    store_session(s, session);
    throw;
  }
}

// The conversation so far: the case's stored history when it is kept, else
// what the caller sent.
std::vector<api::Message> turn_history(const Send& s, const session::Session& session) {
  std::vector<api::Message> out;
  if (!s.case_id().empty() && s.settings->history_persist_enabled) {
    std::vector<api::Message> stored;
    for (const Json& m : s.vault->load_case_history(s.case_id())) {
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
  if (!s.request.history.is_array()) return out;
  for (const Json& m : s.request.history) {
    if (!m.is_object()) continue;
    api::Message msg;
    msg.role = m.contains("role") && m["role"].is_string() ? m["role"].get<std::string>() : "user";
    msg.content = to_u32(core::text_field(m, "content"));
    out.push_back(std::move(msg));
  }
  return out;
}

agents::Intent turn_intent(const Send& s, const session::Session& session) {
  const std::string& agent = s.request.agent;
  if (agent == "auto") {
    if (!s.request.guide_id.empty()) return agents::Intent::DRAFT;
    const bool has_index = !s.case_id().empty() && !s.vault->load_documents(s.case_id()).empty();
    return agents::classify_intent(std::u32string_view(s.text), has_index,
                                   session_or_active_country(session) == "TR");
  }
  if (agent == "draft") return agents::Intent::DRAFT;
  if (agent == "ask") return agents::Intent::ASK_MEMORY;
  if (agent == "invoice") return agents::Intent::EXTRACT_INVOICE;
  return agents::Intent::CHAT;
}

// The parts for a plain chat turn: no self-report, the chat-intent note
// before the closing language instruction (or at the end).
void make_chat_parts(const Send& s, PromptBuild& build) {
  auto& parts = build.parts;
  parts.erase(std::remove_if(parts.begin(), parts.end(), [](const PromptPart& p) { return p.key == "selbstauskunft"; }),
              parts.end());
  PromptPart note{std::string(CHAT_INTENT_PART), to_u32(profiles::chat_intent_note(s.lang())), true};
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

// ---- the turns with answers of their own -----------------------------------------------------

std::u32string profile_prompt_for_documents(const Send& s, const session::Session& session) {
  const std::string text_lang = lexicon::detect(s.text);
  std::optional<std::string> reply;
  if (text_lang != "other") reply = lexicon::response_language(s.text);
  return profile_system_prompt(s.request.profile, s.lang(), text_lang, reply,
                               country_kw(*s.settings, s.lang(), session));
}

// A question over the case's documents, answered from them (the answer
// stores the session).
SendResult answer_from_documents(const Send& s, session::Session& session) {
  SendResult out;
  out.intent = "ask_memory";
  out.answer = DocumentAnswer{answer_over_case_docs(*s.vault, s.case_id(), s.text, session, *s.client, s.rules,
                                                    profile_prompt_for_documents(s, session))};
  out.quality_notice = quality_notice(s, session);
  return out;
}

SendResult answer_with_invoice(const Send& s, session::Session& session) {
  const Json data =
      extract_invoice(s.text, session, *s.client, profile_prompt_for_documents(s, session), s.rules);
  store_session(s, session);
  SendResult out;
  out.intent = "extract_invoice";
  out.answer = InvoiceAnswer{data.value("invoice", Json::object()), data.value("validation", Json::object())};
  out.quality_notice = quality_notice(s, session);
  return out;
}

// ---- the provider call -----------------------------------------------------------------------

// A send the leak scan refused is audited as blocked, like one the
// client's tripwire refuses; nothing was sent.
void audit_blocked(const Send& s) {
  audit::AuditEntry entry;
  entry.ts = core::clock().time();
  entry.status = "blocked";
  entry.endpoint = s.client->endpoint_label();
  entry.case_id = s.case_id();
  try {
    audit::AuditLog().add(entry);
  } catch (...) {
    // A failure to write the audit entry does not change the refusal.
  }
}

Refusal leak_refusal(const Send& s, const std::vector<LeakFinding>& findings) {
  audit_blocked(s);
  std::vector<std::string> named;
  for (const auto& f : findings)
    named.push_back(s.en() ? "'" + f.part_label + "' part (Hash " + f.hash + ")"
                           : "Baustein '" + f.part_label + "' (Hash " + f.hash + ")");
  const std::string count = std::to_string(findings.size());
  const std::string parts = core::join(", ", named);
  Refusal refusal{s.en() ? "Outbound payload still contains " + count + " real value(s): " + parts +
                              " — send blocked (fail-closed). Check those parts for a real value that was not "
                              "pseudonymized."
                        : "Ausgehende Daten enthalten " + count + " echte(n) Wert(e): " + parts +
                              " — Senden blockiert (fail-closed). Bitte diese Bausteine auf nicht pseudonymisierte "
                              "echte Werte prüfen."};
  // The hashes also as data: a caller looks the values up without reading the message.
  for (const auto& f : findings) refusal.leak_digests.push_back(f.hash);
  return refusal;
}

// What goes to the provider besides the system prompt: with history, the
// windowed history and the new message (multi-message chat); without, only
// the new message (single chat).
struct Outgoing {
  std::vector<api::Message> messages;  // empty: single chat
  Json window_stats = nullptr;
};

Outgoing outgoing_for(const Send& s, const session::Session& session, const std::vector<api::Message>& history,
                      const std::u32string& system_prompt) {
  Outgoing out;
  if (history.empty()) return out;
  const auto reserved =
      static_cast<std::int64_t>(system_prompt.size() + s.text.size()) + s.settings->max_tokens * 3;
  const auto budget = api::budget_chars_for(s.provider, s.settings->ollama_num_ctx, reserved);
  auto [windowed, stats] = api::window_history(history, budget, protected_values(session));
  out.messages = std::move(windowed);
  out.messages.push_back({"user", s.text, ""});
  out.window_stats = stats.to_json();
  return out;
}

// What every provider call of the turn carries: the session, the rules, the
// connector servers, the case and the allow set.
api::ChatOptions chat_options(const Send& s, const std::shared_ptr<session::Session>& session,
                              const api::AllowSet& allow) {
  api::ChatOptions o;
  o.session = session;
  o.pattern_groups = s.rules.pattern_groups;
  o.custom_patterns = s.rules.custom_patterns;
  o.learned_patterns = s.rules.learned;
  o.dynamic_categories = s.rules.user_categories;
  o.mcp_servers = s.mcp_servers;
  o.case_id = s.case_id();
  o.allow = allow;
  return o;
}

// One provider call of the turn; a leak stores the session (surrogates
// minted on the way are kept) and goes on to the guard.
api::ChatResult call_provider(const Send& s, const std::shared_ptr<session::Session>& session, const Outgoing& out,
                              const std::u32string& system_prompt, const api::AllowSet& allow) {
  api::ChatOptions o = chat_options(s, session, allow);
  o.system_prompt = system_prompt;
  o.thinking = s.request.thinking;
  try {
    if (out.messages.empty()) {
      o.mode = s.request.mode;
      return s.client->chat(s.text, o);
    }
    return s.client->chat_multi(out.messages, o);
  } catch (const engine::LeakError&) {
    store_session(s, *session);
    throw;
  }
}

// The self-report lines split off both answers; the report of the restored one.
void split_answers(api::ChatResult& r, std::optional<SelfReport>& report) {
  r.anonymized_response = split_self_report(r.anonymized_response).first;
  auto [rest, found] = split_self_report(r.deanonymized_response);
  r.deanonymized_response = std::move(rest);
  report = std::move(found);
}

struct Answered {
  api::ChatResult result;
  std::optional<SelfReport> report;
};

// The provider's answer with the self-report split off. An answer that
// came back blank only once the self-report lines were split off is asked
// for once more without the self-report instruction; the second answer is
// taken when it is not blank.
Answered ask_provider(const Send& s, const std::shared_ptr<session::Session>& session, const Outgoing& outgoing,
                      const PromptBuild& build, const std::u32string& system_prompt) {
  Answered a{call_provider(s, session, outgoing, system_prompt, build.allow), std::nullopt};
  const bool blank_before = core::strip(a.result.anonymized_response).empty();
  split_answers(a.result, a.report);
  if (!core::strip(a.result.anonymized_response).empty() || blank_before || !has_part(build.parts, "selbstauskunft"))
    return a;
  std::optional<api::ChatResult> retry;
  try {
    retry = call_provider(s, session, outgoing, system_without(build.parts, "selbstauskunft"), build.allow);
  } catch (const engine::LeakError&) {
    throw;
  } catch (...) {
  }
  if (!retry) return a;
  std::optional<SelfReport> retry_report;
  split_answers(*retry, retry_report);
  if (!core::strip(retry->anonymized_response).empty()) {
    a.result = std::move(*retry);
    a.report = std::move(retry_report);
  }
  return a;
}

// The answer in the language the request expects: one retry when it came
// back in another; the check's record, or null when the text sets no
// expectation.
Json check_reply_language(const Send& s, const std::shared_ptr<session::Session>& session,
                          const std::vector<api::Message>& history, const api::AllowSet& allow,
                          api::ChatResult& result) {
  const auto profile = profiles::get(s.request.profile);
  const std::string base_lang = profile ? profile->prompt_lang_for(s.lang()) : "de";
  auto expectation = lexicon::reply_expectation(std::u32string_view(s.text), base_lang);
  if (!expectation) return nullptr;
  ReplyLanguageOutcome outcome = retry_reply_language(
      *s.client, std::move(result), *expectation, history, chat_options(s, session, allow), protected_values(*session),
      s.settings->reply_language_retry_enabled, session_or_active_country(*session) == "TR");
  result = std::move(outcome.result);
  return std::move(outcome.record);
}

// ---- after the answer ------------------------------------------------------------------------

// The session and the history of the case, and the opt-in corpus entry.
void keep_turn(const Send& s, session::Session& session, const api::ChatResult& result, const std::string& intent,
               bool with_history) {
  if (may_store(s)) {
    store_case_session(*s.vault, s.case_id(), session);
    if (s.settings->history_persist_enabled)
      s.vault->append_case_history_pair(s.case_id(), to_utf8(result.anonymized_prompt),
                                        to_utf8(result.anonymized_response), intent,
                                        utf8_all(protected_values(session)));
  }
  try {
    corpus::TurnRecord r;
    r.anonymized_prompt = result.anonymized_prompt;
    r.anonymized_response = result.anonymized_response;
    r.changes = &result.changes;
    r.regurgitation_count = result.regurgitation_hits.size();
    r.session = result.session.get();
    r.case_id = s.case_id();
    r.profile = s.request.profile;
    r.provider = s.provider;
    r.mode = s.request.mode;
    r.lang = s.lang();
    r.intent = intent;
    r.with_history = with_history;
    // The setting is read now: it may change while the backend runs.
    corpus::collect_turn(*s.vault, s.host.settings()->anon_corpus_enabled, r);
  } catch (...) {
    // Collection never fails a send.
  }
}

std::vector<std::string> letterhead_values(const config::CompanyProfile& p) {
  std::vector<std::string> out = {p.company_name, p.address, p.phone, p.email, p.footer_text};
  if (p.custom_fields.is_object())
    for (const auto& [k, v] : p.custom_fields.items()) out.push_back(v.is_string() ? v.get<std::string>() : v.dump());
  return out;
}

// The restored answer with the letterhead's placeholders filled and its
// signature added.
std::u32string finish_letter(const Send& s, const api::ChatResult& result, const config::CompanyProfile& letterhead) {
  std::u32string finished = apply_placeholders(result.deanonymized_response,
                                               s.request.use_letterhead ? &letterhead : nullptr, s.lang());
  if (s.request.use_letterhead) finished = ensure_signature(finished, &letterhead, s.lang());
  return finished;
}

// The case's summary line and, for a draft, its template candidate; still
// inside the lock, so a deleted case is not written again.
Json record_case(const Send& s, const api::ChatResult& result, const std::u32string& finished,
                 agents::Intent intent) {
  Json template_suggestion = Json{{"similar", false}, {"similarity", 0.0}};
  if (!may_store(s)) return template_suggestion;
  record_case_turn(*s.vault, s.case_id(), to_utf8(s.text), to_utf8(finished));
  if (intent == agents::Intent::DRAFT)
    template_suggestion = track_template_candidate(*s.vault, s.request.profile, to_utf8(s.text),
                                                   to_utf8(result.anonymized_prompt), s.case_id());
  return template_suggestion;
}

// ---- the turn under the case's lock ----------------------------------------------------------

Outcome<SendResult> run_turn(Send& s) {
  std::unique_lock<std::mutex> case_lock(s.host.case_lock(s.case_id()));

  auto session = std::make_shared<session::Session>(load_or_new_session(s.vault.get(), s.case_id()));
  if (auto refusal = refuse_case(s, *session)) return *refusal;

  auto assembled = assemble_prompt(s, *session);
  if (auto* refusal = std::get_if<Refusal>(&assembled)) return std::move(*refusal);
  PromptBuild build = std::move(std::get<PromptBuild>(assembled));

  if (auto refusal = send_gate(s.text, *session, s.request.expected_hash, s.request.mode, s.rules, s.lang(),
                               s.settings->require_preview_before_send))
    return Refusal{refusal->message, refusal->gate};

  const std::vector<api::Message> history = turn_history(s, *session);
  const agents::Intent intent = turn_intent(s, *session);
  if (intent == agents::Intent::CHAT) make_chat_parts(s, build);
  const std::u32string system_prompt = join_parts(build.parts);

  const bool has_index = !s.case_id().empty() && !s.vault->load_documents(s.case_id()).empty();
  if (intent == agents::Intent::ASK_MEMORY && has_index) return answer_from_documents(s, *session);
  if (intent == agents::Intent::EXTRACT_INVOICE) return answer_with_invoice(s, *session);

  if (auto findings = leak_scan(build.parts, *session, build.allow, s.lang()); !findings.empty())
    return leak_refusal(s, findings);

  const Outgoing outgoing = outgoing_for(s, *session, history, system_prompt);
  auto [result, report] = ask_provider(s, session, outgoing, build, system_prompt);
  if (core::strip(result.anonymized_response).empty()) {
    store_session(s, *session);
    return Refusal{s.en() ? "The model did not return an answer — please send again."
                          : "Das Modell hat keine Antwort geliefert — bitte erneut senden."};
  }
  // The self-report counts only for models that give it reliably.
  if (!api::self_report_status(s.provider, s.model, *s.settings).active) report.reset();

  Json reply_language = check_reply_language(s, session, history, build.allow, result);
  const std::string intent_value = agents::to_string(intent);
  keep_turn(s, *session, result, intent_value, !history.empty());
  const config::CompanyProfile letterhead = s.settings->company_profile();
  std::u32string finished = finish_letter(s, result, letterhead);
  Json template_suggestion = record_case(s, result, finished, intent);
  case_lock.unlock();

  ChatAnswer answer;
  answer.findings = check_answer(finished, s.text, *session, letterhead_values(letterhead), report);
  answer.residual_fakes = engine::find_residual_fakes(finished, session.get());
  answer.anonymized_prompt = std::move(result.anonymized_prompt);
  answer.anonymized_response = std::move(result.anonymized_response);
  answer.spans = engine::compute_spans(s.text, result.changes);
  answer.changes = std::move(result.changes);
  answer.answer = std::move(finished);
  answer.reply_language = std::move(reply_language);
  answer.history_window = outgoing.window_stats;
  answer.usage = std::move(result.usage);
  answer.provider = s.provider;
  answer.combination_risks = std::move(result.combination_risks);
  answer.regurgitation_hits = std::move(result.regurgitation_hits);
  answer.dpo_flags = session->dpo_flags;
  answer.dpo_flags_dropped = session->dpo_flags_dropped;
  answer.mcp_tool_calls = std::move(result.mcp_tool_calls);
  answer.template_suggestion = std::move(template_suggestion);
  SendResult out;
  out.intent = intent_value;
  out.answer = std::move(answer);
  out.quality_notice = quality_notice(s, *session);
  return out;
}

}  // namespace

Outcome<SendResult> send(TurnHost& host, const TurnRequest& request) {
  Send s(host, request, require_vault(host));
  s.text = to_u32(request.text);
  if (auto refusal = refuse_empty_text(s)) return *refusal;
  if (auto refusal = refuse_guide_outside_drafting(s)) return *refusal;
  if (auto refusal = choose_provider(s)) return *refusal;
  if (auto refusal = refuse_unsupported_thinking(s)) return *refusal;
  gather_rules(s);
  s.mcp_servers = active_mcp_servers_for(*s.vault, s.case_id(), s.provider, *s.settings);
  if (auto refusal = refuse_local_model_not_ready(s)) return *refusal;
  make_client(s);
  s.existed_at_start = !s.case_id().empty() && case_is_stored(*s.vault, s.case_id());
  return run_turn(s);
}

}  // namespace kestravane::turn

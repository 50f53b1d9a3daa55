/*
 * Translates between the bridge's JSON and the turn's own types, in both directions. Arguments are
 * copied into a TurnRequest, with one shared part for preview and send and a few extra fields for
 * the send. On the way back, an outcome is either a refusal, which becomes a failure envelope, or
 * a result, whose parts are written key by key into the data of a success envelope. No state is
 * kept between calls; a turn is run here just inside answer_as, which also turns exceptions into
 * answers.
 */
#include "kestravane/app/chat/turn_answers.h"

#include "kestravane/core/utf.h"
#include "kestravane/app/error_codes.h"

namespace kestravane::app {
namespace {

using core::to_utf8;

Json changes_json(const std::vector<session::ChangeRecord>& changes) {
  Json out = Json::array();
  for (const auto& c : changes) out.push_back(session::to_json(c));
  return out;
}

Json spans_json(const std::vector<engine::HighlightSpan>& spans) {
  Json out = Json::array();
  for (const auto& s : spans) out.push_back(engine::to_json(s));
  return out;
}

// The value and its context are converted to UTF-8 for the answer, while the start is passed on as
// the engine counted it and not recomputed for the converted text.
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

// Names the server and the tool of a call; nothing else about the call is put into the answer.
Json mcp_json(const std::vector<api::McpToolCall>& calls) {
  Json out = Json::array();
  for (const auto& c : calls) out.push_back(Json{{"server_name", c.server_name}, {"tool_name", c.tool_name}});
  return out;
}

Json preview_data(const turn::PreviewResult& r) {
  Json data = Json::object();
  data["anonymized"] = r.anonymized;
  data["changes"] = changes_json(r.changes);
  data["prompt_hash"] = r.prompt_hash;
  data["unreviewed_documents"] = r.unreviewed_documents;
  Json leaks = Json::array();
  for (const auto& l : r.leaks) leaks.push_back(l.to_json());
  // The first leak again on its own, or null when there is none: with two leaks, "leak" holds the
  // first and "leaks" both.
  data["leak"] = r.leaks.empty() ? Json(nullptr) : r.leaks.front().to_json();
  data["leaks"] = std::move(leaks);
  data["spans"] = spans_json(r.spans);
  data["text_lang"] = r.text_lang;
  data["assisted_ever"] = r.assisted_ever;
  data["has_mappings"] = r.has_mappings;
  // Starting from an object makes empty statistics appear as {} and not as null.
  Json stats = Json::object();
  for (const auto& [key, n] : r.statistics) stats[key] = n;
  data["stats"] = std::move(stats);
  data["dpo_flags"] = r.dpo_flags;
  data["dpo_flags_dropped"] = r.dpo_flags_dropped;
  data["combination_risks"] = r.combination_risks;
  data["unresolved_candidates"] = r.unresolved_candidates;
  data["context_hints"] = r.context_hints;
  data["provider_local"] = r.provider_local;
  // The key is left out when there is no offer, so a reader has to test for its presence.
  if (r.guide_offer) data["skill_suggestion"] = Json{{"id", r.guide_offer->id}, {"label", r.guide_offer->label}};
  return data;
}

// The intent is handed in because it belongs to the SendResult and not to the chat answer. The
// three texts are the prompt as pseudonymised, the reply as received and the reply with the real
// values put back; they are converted to UTF-8 here.
Json chat_data(const std::string& intent, const turn::ChatAnswer& a) {
  Json data = Json::object();
  data["intent"] = intent;
  data["anonymized_prompt"] = to_utf8(a.anonymized_prompt);
  data["anonymized_response"] = to_utf8(a.anonymized_response);
  data["deanonymized_response"] = to_utf8(a.answer);
  data["changes"] = changes_json(a.changes);
  data["reply_language"] = a.reply_language;
  data["history_window"] = a.history_window;
  data["spans"] = spans_json(a.spans);
  data["usage"] = api::usage_json(a.usage);
  data["provider"] = a.provider;
  data["combination_risks"] = a.combination_risks;
  data["regurgitation_hits"] = a.regurgitation_hits;
  data["invented"] = a.findings.invented;
  data["citations"] = a.findings.citations;
  data["residual_fakes"] = residual_json(a.residual_fakes);
  data["dpo_flags"] = a.dpo_flags;
  data["dpo_flags_dropped"] = a.dpo_flags_dropped;
  data["mcp_tool_calls"] = mcp_json(a.mcp_tool_calls);
  data["template_suggestion"] = a.template_suggestion;
  data["self_report"] = a.findings.self_report;
  return data;
}

// The answer is one of three kinds, and the kind decides the shape of the data. The intent is
// present in each of them, so the caller can tell which keys to expect.
Json send_data(const turn::SendResult& r) {
  Json data;
  if (const auto* chat = std::get_if<turn::ChatAnswer>(&r.answer)) {
    data = chat_data(r.intent, *chat);
  } else if (const auto* documents = std::get_if<turn::DocumentAnswer>(&r.answer)) {
    // The record itself becomes the data, and the intent is set afterwards, so it replaces a key
    // of that name in the record.
    data = documents->record;
    data["intent"] = r.intent;
  } else {
    // Reached when the two kinds above do not match. A further kind added to the variant without
    // its own branch would make std::get throw std::bad_variant_access here.
    const auto& invoice = std::get<turn::InvoiceAnswer>(r.answer);
    data = Json::object();
    data["intent"] = r.intent;
    data["invoice"] = invoice.invoice;
    data["validation"] = invoice.validation;
  }
  // Added after the branches so that it applies to whichever kind of answer was built, and left
  // out when empty.
  if (!r.quality_notice.empty()) data["quality_notice"] = r.quality_notice;
  return data;
}

// The arguments both methods declare.
turn::TurnRequest common_request(const Args& args) {
  // Both methods have to declare the names read here. Agent, hash, thinking and history are not
  // set, because the preview does not take them.
  turn::TurnRequest r;
  r.text = args.text("text");
  r.profile = args.text("profile");
  r.case_id = args.text("case_id");
  r.mode = args.text("mode");
  r.lang = args.text("lang");
  r.provider = args.text("provider");
  r.client_id = args.text("client_id");
  // The caller's system_prompt goes into the field extra_instruction.
  r.extra_instruction = args.text("system_prompt");
  r.use_company_brain = args.flag("use_company_brain");
  r.use_letterhead = args.flag("use_letterhead");
  r.guide_id = args.text("guide_id");
  return r;
}

}  // namespace

turn::TurnRequest preview_request(const Args& args) { return common_request(args); }

// Starts from the same fields as the preview, so text and options shared by the two are read in
// one way, and then adds what the send alone takes.
turn::TurnRequest send_request(const Args& args) {
  turn::TurnRequest r = common_request(args);
  r.agent = args.text("agent");
  r.expected_hash = args.text("expected_hash");
  r.thinking = args.flag("thinking");
  r.history = args.json("history");
  return r;
}

// Keys are added just for the parts the refusal carries. A leak sets its code and digests here
// directly; a refusal with a gate alone gets no code at this point, and with_error_code can take
// it from the gate.
Json refusal_answer(const turn::Refusal& refusal) {
  Json extra = Json::object();
  if (!refusal.gate.empty()) extra["gate"] = refusal.gate;
  if (!refusal.readiness.is_null()) extra["readiness"] = refusal.readiness;
  if (!refusal.leak_digests.empty()) {
    extra["code"] = std::string(CODE_LEAK_BLOCKED);
    extra["params"] = Json{{"digests", refusal.leak_digests}};
  }
  return err(refusal.message, extra);
}

// The refusal is tested first, so std::get below is reached with a result in the variant.
Json preview_answer(const turn::Outcome<turn::PreviewResult>& outcome) {
  if (const auto* refusal = std::get_if<turn::Refusal>(&outcome)) return refusal_answer(*refusal);
  return ok(preview_data(std::get<turn::PreviewResult>(outcome)));
}

Json send_answer(const turn::Outcome<turn::SendResult>& outcome) {
  if (const auto* refusal = std::get_if<turn::Refusal>(&outcome)) return refusal_answer(*refusal);
  return ok(send_data(std::get<turn::SendResult>(outcome)));
}

// The callable covers the turn and the building of its answer, so a fault in either is answered
// under the given name. The exception has to be picked up inside the handler, as
// std::current_exception returns null outside one.
Json answer_as(std::string_view method, const std::function<Json()>& turn) {
  try {
    return turn();
  } catch (...) {
    return error_answer(std::current_exception(), method);
  }
}

}  // namespace kestravane::app

// One turn of the user with an AI provider: what the user asks for, what the
// protection preview shows of it and what the send brings back.
//
// The preview (preview.h) and the send (send.h) take the same TurnRequest;
// the send reads the fields marked as its own as well. Either answers its
// result or a Refusal: a turn stopped by one of its checks before anything
// was sent (an empty text, an unknown profile, a case of another country, a
// guide that does not fit, a send without the confirmed preview, a leak, a
// local model that is not ready, ...). Faults are thrown.
//
// The records that other areas hand out as JSON (review flags, combination
// risks, the answer over a case's documents, the invoice) stay JSON here.
//
// Thread-safety: plain value types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kestravane/api/provider.h"
#include "kestravane/core/json.h"
#include "kestravane/engine/guard/highlight.h"
#include "kestravane/engine/restore/residual_fakes.h"
#include "kestravane/session/change_record.h"
#include "kestravane/turn/answer/answer_checks.h"
#include "kestravane/turn/prompt/leak_scan.h"
#include "kestravane/turn/prompt/prompt_parts.h"

namespace kestravane::turn {

struct TurnRequest {
  std::string text;  // the typed text, UTF-8 as given
  std::string profile;
  std::string case_id;  // empty: a turn without a case
  std::string mode = "fake";
  std::string lang = "de";  // the interface language
  std::string provider;     // empty: the settings' provider
  std::string client_id;
  std::string extra_instruction;  // the caller's own system instruction
  bool use_company_brain = false;
  bool use_letterhead = true;
  std::string guide_id;

  // The send's own.
  std::string agent = "auto";  // "auto", "draft", "ask", "invoice"; anything else chats
  std::string expected_hash;   // the prompt hash of the confirmed preview
  bool thinking = false;
  core::Json history = nullptr;  // [{role, content}] of the caller, used when the case keeps no history
};

// A turn its checks stopped; nothing was sent.
struct Refusal {
  explicit Refusal(std::string message, std::string gate = "", core::Json readiness = nullptr)
      : message(std::move(message)), gate(std::move(gate)), readiness(std::move(readiness)) {}
  std::string message;
  std::string gate;                // "" or the gate that refused ("preview_required", ...)
  core::Json readiness = nullptr;  // the local model's readiness record, when that refused
  // The 8-digit hashes of the real values a leak check found ("leak_blocked"
  // with these as `params.digests`); empty for every other refusal.
  std::vector<std::string> leak_digests;
};

template <class Result>
using Outcome = std::variant<Result, Refusal>;

struct PreviewResult {
  std::string anonymized;  // the text as the provider would get it
  std::vector<session::ChangeRecord> changes;
  std::string prompt_hash;  // what the send must present
  core::Json unreviewed_documents = core::Json::array();  // [{source, file_name}]
  std::vector<LeakFinding> leaks;
  std::vector<engine::HighlightSpan> spans;  // in the typed text
  std::string text_lang;
  bool assisted_ever = false;
  bool has_mappings = false;
  std::vector<std::pair<std::string, std::int64_t>> statistics;  // category key -> count
  std::vector<core::Json> dpo_flags;
  std::size_t dpo_flags_dropped = 0;
  std::vector<core::Json> combination_risks;
  core::Json unresolved_candidates = core::Json::array();  // [{id, value, category_guess}]
  core::Json context_hints = core::Json::array();          // [{kind, start, end}]
  bool provider_local = false;
  std::optional<GuideOffer> guide_offer;  // only without a chosen guide
};

// The answer of a chat or drafting turn.
struct ChatAnswer {
  std::u32string anonymized_prompt;
  std::u32string anonymized_response;
  std::u32string answer;  // restored and finished as a letter
  std::vector<session::ChangeRecord> changes;
  core::Json reply_language = nullptr;  // the reply-language check, or null
  core::Json history_window = nullptr;  // what the history window kept, or null without history
  std::vector<engine::HighlightSpan> spans;
  api::Usage usage;
  std::string provider;
  std::vector<core::Json> combination_risks;
  std::vector<core::Json> regurgitation_hits;
  AnswerFindings findings;
  std::vector<engine::ResidualHit> residual_fakes;
  std::vector<core::Json> dpo_flags;
  std::size_t dpo_flags_dropped = 0;
  std::vector<api::McpToolCall> mcp_tool_calls;
  core::Json template_suggestion;  // {similar, similarity}
};

// The answer over the case's documents: {answer, sources, refs, chunks_used, mode}.
struct DocumentAnswer {
  core::Json record;
};

struct InvoiceAnswer {
  core::Json invoice;
  core::Json validation;
};

struct SendResult {
  std::string intent;  // "ask_memory", "extract_invoice", or the chat turn's intent
  std::variant<ChatAnswer, DocumentAnswer, InvoiceAnswer> answer;
  std::string quality_notice;  // "" or "tr_local_model"
};

}  // namespace kestravane::turn

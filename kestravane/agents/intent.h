// Intent classification of chat messages.
//
// Every message sent with automatic routing is sorted into one of four
// intents before anything is sent: an ordinary chat turn, a drafting turn,
// a question over the case's documents, or an invoice extraction. The
// classification is lexical (regular expressions over the typed text):
// German and English rules always, Turkish rules in addition when the case
// (or the active) country is TR. It calls no model and keeps no state.
//
// The Turkish building blocks (_tr_fold, _tr_is_draft, _DRAFT_REQUEST_TR,
// _strip_attachments) are shared with the guide suggestion.
//
// Thread-safety: pure functions; the patterns are compiled once and are
// immutable.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kestravane/core/regex.h"

namespace kestravane::agents {

enum class Intent { CHAT, EXTRACT_INVOICE, ASK_MEMORY, DRAFT };

// "chat", "extract_invoice", "ask_memory", "draft".
std::string to_string(Intent intent);
// The member for a value string; nullopt-free: an unknown value is CHAT.
Intent intent_from_string(std::string_view value);

Intent classify_intent(std::u32string_view text, bool has_index = false, bool tr = false);
Intent classify_intent(std::string_view utf8_text, bool has_index = false, bool tr = false);

// The text without attachment blocks ("[Anhang 1]" ... "[Ende Anhang 1]",
// in any of the five interface languages), trimmed.
std::u32string _strip_attachments(std::u32string_view text);
// "İ" -> "i", "I" -> "ı", then the whole text lower-cased.
std::u32string _tr_fold(std::u32string_view text);
// The Turkish draft test over the text and its Turkish fold.
bool _tr_is_draft(std::u32string_view t, std::u32string_view t_tr);
// The Turkish second-person request pattern (applied to a folded text).
const std::shared_ptr<const core::Regex>& _DRAFT_REQUEST_TR();

}  // namespace kestravane::agents

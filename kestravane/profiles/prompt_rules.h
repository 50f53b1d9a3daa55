// The fixed texts around the profession prompts: the rules appended to every
// built-in prompt, the secrecy rule of the professional-secrecy profiles, the
// two notes the API facade adds to a request, and the replacement step that
// derives the neutral prompt variants.
//
// Every text is sent to the AI as it stands. The rule texts begin with one
// space because they are appended directly after a profile's own text.
//
// Thread-safety: constants and pure functions.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestravane::profiles {

// Appended to every built-in prompt in the prompt's language.
extern const std::string_view COMMON_RULES;
extern const std::string_view COMMON_RULES_EN;
extern const std::string_view COMMON_RULES_TR;

// Appended after the common rules for lawyer, steuerberater and health.
extern const std::string_view SECRECY_RULE;
extern const std::string_view SECRECY_RULE_EN;
extern const std::string_view SECRECY_RULE_TR;

// The common rules / secrecy rule for "de", "en" or "tr" (others: German).
std::string_view common_rules(std::string_view lang);
std::string_view secrecy_rule(std::string_view lang);

// Note for a chat message that is a follow-up rather than a document
// request: "tr" Turkish, "en" English, any other code German.
std::string_view chat_intent_note(std::string_view lang);
// Data-minimisation part of the facade's system prompt; same languages.
std::string_view data_min_note(std::string_view lang);

using Replacement = std::pair<std::string, std::string>;

// Applies the pairs in order. Each old text must occur exactly once in the
// text as it stands at that point; otherwise core::InternalError "neutral
// prompt replacement must match exactly once, found Nx: 'old'". Used at
// start-up to build the neutral prompts, so a wrong pair stops the start.
std::string apply_replacements(std::string text, const std::vector<Replacement>& pairs);

}  // namespace kestravane::profiles

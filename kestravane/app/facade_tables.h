// Fixed tables and constants of the API facade, shared by its methods.
// Immutable; safe from any thread.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace kestravane::app {

// Case ids of chat containers begin with this; the newest ones are kept.
inline constexpr std::string_view CHAT_CASE_PREFIX = "~chat~";
inline constexpr int CHAT_CASE_KEEP = 10;
// Case ids beginning with this are the vault's own stores.
inline constexpr std::string_view HIDDEN_CASE_PREFIX = "__";
// Longest attachment text taken into a message.
inline constexpr std::size_t ATTACHMENT_MAX_CHARS = 120000;

// Profession profile -> template group; profiles not listed use "business".
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 7> PROFILE_TEMPLATE_MAP = {{
    {"lawyer", "lawyer"},
    {"steuerberater", "steuerberater"},
    {"personal", "personal"},
    {"health", "business"},
    {"banking", "business"},
    {"allgemein", "business"},
    {"universal", "business"},
}};
inline constexpr std::string_view DEFAULT_TEMPLATE_GROUP = "business";

// Skill agent -> chat intent.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> SKILL_AGENT_INTENTS = {{
    {"chat", "chat"},
    {"drafting", "draft"},
    {"retrieval_qa", "ask"},
    {"extraction", "invoice"},
}};

inline constexpr std::array<std::string_view, 4> CLOUD_PROVIDERS = {"claude", "openai", "gemini", "mistral"};

inline constexpr std::string_view CLOUD_MODE_REFUSAL =
    "Cloud-Modus aktiv: Hier sind nur Cloud-Anbieter waehlbar. Fuer die lokale KI (Ollama) bitte oben in den "
    "Lokal-Modus wechseln.";

std::string_view template_group_for(std::string_view profile);

}  // namespace kestravane::app

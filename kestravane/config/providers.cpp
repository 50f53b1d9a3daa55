/*
 * Holds the fixed provider table, built on the first call, and finds entries by a linear scan over
 * exact, case-sensitive ids.
 */
#include "kestravane/config/providers.h"

namespace kestravane::config {

const std::vector<ProviderInfo>& PROVIDERS() {
  static const std::vector<ProviderInfo> table = {
      {"claude", "Claude (Anthropic)", "claude-sonnet-4-6", "", false},
      {"openai", "ChatGPT (OpenAI)", "gpt-4o", "", false},
      {"gemini", "Google Gemini", "gemini-3.5-flash-lite", "", false},
      {"mistral", "Mistral AI (Sitz Frankreich)", "mistral-large-latest", std::string(MISTRAL_BASE_URL), false},
      {"ollama", "Ollama (lokal, offline)", "gemma3:4b", "", true},
  };
  return table;
}

const ProviderInfo* find_provider(std::string_view id) {
  for (const ProviderInfo& p : PROVIDERS()) {
    // The pointer refers into the static table, so callers must not free it.
    if (p.id == id) return &p;
  }
  return nullptr;
}

}  // namespace kestravane::config

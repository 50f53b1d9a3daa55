// The provider table: the five AI providers in the order they are listed
// everywhere (user-interface lists, error texts of the client factory), with
// label, default model, whether a key is needed and, for Mistral, the base
// address of its OpenAI-compatible API.
//
// The table lives here, below the AI clients, because the settings read it
// (default model per provider, whether a name is a provider).
//
// Thread-safety: the table is immutable after static initialisation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestravane::config {

struct ProviderInfo {
  std::string id;             // "claude", "openai", "gemini", "mistral", "ollama"
  std::string label;          // shown to the user
  std::string default_model;  // used when the user chose no model
  std::string base_url;       // only Mistral: its OpenAI-compatible API (path /v1)
  bool keyless = false;       // true only for the local runtime
};

// The table in its fixed order.
const std::vector<ProviderInfo>& PROVIDERS();

// The entry with exactly this id, or nullptr.
const ProviderInfo* find_provider(std::string_view id);

// The Mistral API host; the path /v1 is fixed.
inline constexpr std::string_view MISTRAL_BASE_URL = "https://api.mistral.ai/v1";

}  // namespace kestravane::config

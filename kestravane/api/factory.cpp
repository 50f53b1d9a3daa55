/*
 * Turns a provider name into a chat client. The name is lowercased and looked up in the provider
 * table, local mode is enforced, then model, pseudonymizer, audit sink and base URL are settled
 * before one client class is constructed. Values carried by the factory options win over the
 * defaults. The two small lookups read the same table and give a fallback for an unknown name,
 * where get_client throws.
 */
#include "kestravane/api/cloud_clients.h"
#include "kestravane/api/ollama_client.h"
#include "kestravane/api/provider.h"
#include "kestravane/config/providers.h"
#include "kestravane/core/unicode.h"

namespace kestravane::api {
namespace {

std::optional<std::string> base_url_for(const ClientFactoryOptions& f, const std::string& id) {
  auto it = f.base_urls.find(id);
  if (it == f.base_urls.end()) return std::nullopt;
  return it->second;
}

}  // namespace

// An unknown provider counts as needing a key, since false takes a table entry marked keyless.
bool provider_needs_key(std::string_view provider) {
  const auto* entry = config::find_provider(core::lower(provider));
  return !(entry && entry->keyless);
}

// Passes the name on without lowercasing it, unlike the other functions here; a name that is not
// found comes back as its own label.
std::string provider_label(std::string_view provider) {
  const auto* entry = config::find_provider(provider);
  return entry ? entry->label : std::string(provider);
}

std::unique_ptr<ChatClient> get_client(const std::string& provider, const std::string& api_key,
                                       const GetClientArgs& args, const ClientFactoryOptions& factory) {
  const std::string id = core::lower(provider);
  const auto* entry = config::find_provider(id);
  if (!entry) {
    std::vector<std::string> ids;
    for (const auto& p : config::PROVIDERS()) ids.push_back(p.id);
    throw core::UserError("Unbekannter Provider: '" + provider + "'. Erlaubt: " + core::join(", ", ids));
  }
  // Checked before any client is built, so a violation leaves no client holding the key.
  if (args.ai_mode == "local" && !entry->keyless) throw LocalModeViolation(std::string(LOCAL_MODE_MESSAGE));
  // An empty model string counts as absent.
  const std::string model = args.model && !args.model->empty() ? *args.model : entry->default_model;
  Pseudonymizer p = factory.pseudonymizer ? *factory.pseudonymizer : production_pseudonymizer();
  const AuditSink audit = factory.audit ? factory.audit : default_audit_sink();

  if (id == "claude") {
    return std::make_unique<ClaudeClient>(api_key, model, args.max_tokens, std::move(p), audit,
                                          base_url_for(factory, id).value_or(std::string(ANTHROPIC_BASE_URL)),
                                          factory.transport);
  }
  if (id == "openai") {
    return std::make_unique<OpenAIClient>(api_key, model, args.max_tokens, std::move(p), audit,
                                          base_url_for(factory, id), "openai.chat.completions", factory.transport);
  }
  if (id == "mistral") {
    // Shares the OpenAI client; the table's base URL is passed because that client is not told
    // otherwise which host to use.
    return std::make_unique<OpenAIClient>(api_key, model, args.max_tokens, std::move(p), audit,
                                          base_url_for(factory, id).value_or(entry->base_url),
                                          "mistral.chat.completions", factory.transport);
  }
  if (id == "gemini") {
    return std::make_unique<GeminiClient>(api_key, model, args.max_tokens, std::move(p), audit,
                                          base_url_for(factory, id).value_or(std::string(GEMINI_BASE_URL)),
                                          factory.transport);
  }
  // Every table entry without a branch above ends here, so a provider added to the table alone
  // would get this client.
  return std::make_unique<OllamaClient>(api_key, model, args.max_tokens, std::move(p), audit,
                                        base_url_for(factory, id), args.num_ctx);
}

}  // namespace kestravane::api

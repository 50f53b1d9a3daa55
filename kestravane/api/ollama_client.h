// OllamaClient: the chat client for a local model runtime that speaks the
// Ollama HTTP API (POST /api/chat, GET /api/tags).
//
// It is the only client allowed in local AI mode, so no text may leave the
// device through it: the base address must be a loopback address (checked
// on every assignment, and pinned at connect time by LocalRuntimeHttp), the
// model may not be one of the runtime's cloud models (which the runtime
// forwards to its maker's service), and a redirect is never followed.
// chat, chat_multi and generate_raw stream the answer as JSON lines and
// publish the running character count in the generation progress;
// generate_structured asks for the JSON schema through the runtime's
// `format` field and is not streamed.
//
// Failures of a request become LocalRuntimeError with the German texts the
// user sees (not reachable, refused, model missing, no answer in time);
// refusals of the address or the model are core::UserError raised when the
// client is made.
//
// Thread-safety: one client per request on one thread (ChatClient);
// is_available may be called from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kestravane/api/local_runtime_http.h"
#include "kestravane/api/provider.h"

namespace kestravane::api {

// A failed request to the local runtime, with its German text.
class LocalRuntimeError : public core::ServiceError {
 public:
  using core::ServiceError::ServiceError;
};

// "Das Modell '{model}' ist bei der lokalen KI (Ollama) nicht installiert. ..."
std::string model_missing_message(std::string_view model);
inline constexpr std::string_view LOCAL_UNREACHABLE_MESSAGE =
    "Die lokale KI (Ollama) ist nicht erreichbar. Prüfen Sie unter Einstellungen → KI-Anbieter, ob Ollama "
    "installiert ist und läuft.";
inline constexpr std::string_view LOCAL_TIMEOUT_MESSAGE =
    "Die lokale KI hat nicht innerhalb von 120 Sekunden geantwortet. Ein grosses Modell wird beim ersten Aufruf "
    "geladen - bitte noch einmal versuchen.";

// The address unchanged when it holds "://", else "http://" in front.
std::string normalize_ollama_url(std::string_view address);

class OllamaClient final : public ChatClient {
 public:
  // `api_key` is ignored. Without a base URL the runtime's default address
  // (config::default_base_url()) is used. Throws core::UserError for an
  // address outside loopback or a cloud model.
  OllamaClient(const std::string& api_key, std::string model, std::int64_t max_tokens = 4096,
               Pseudonymizer p = production_pseudonymizer(), AuditSink audit = {},
               std::optional<std::string> base_url = std::nullopt, std::optional<std::int64_t> num_ctx = std::nullopt);

  std::string endpoint_label() const override { return "ollama.chat"; }
  std::string kind() const override { return "ollama"; }
  bool system_prompt_screened_first() const override { return true; }

  // Both refuse what the constructor refuses.
  void set_model(std::string model);
  void set_base_url(const std::string& base_url);
  const std::string& base_url() const { return base_url_; }
  std::optional<std::int64_t> num_ctx() const { return num_ctx_; }

  // The time-outs of later requests (connect and idle); tests shorten them.
  void set_limits(const LocalRequestLimits& limits) { limits_ = limits; }

  // True when the runtime at the address (default: the default address)
  // answers GET /api/tags with 200 within the time-out. False without any
  // request for an address outside loopback; every failure gives false.
  static bool is_available(std::optional<std::string> base_url = std::nullopt, double timeout_seconds = 1.5);

 protected:
  ProviderAnswer send_chat(const std::vector<Message>& messages, const std::string& system_prompt, bool single,
                           bool thinking, const std::vector<core::Json>& mcp_servers) override;
  ProviderAnswer send_raw(const std::string& prompt, const std::string& system_prompt) override;
  StructuredResult send_structured(const std::string& prompt, const core::Json& schema,
                                   const std::string& schema_name, const std::string& system_prompt) override;

 private:
  core::Json request(const core::Json& messages, bool stream) const;
  // Streams the request; the final record with message.content joined.
  core::Json post_streamed(const core::Json& request) const;
  core::Json post_whole(const core::Json& request) const;
  [[noreturn]] void fail(const LocalHttpError& error) const;

  std::string base_url_;
  std::optional<std::int64_t> num_ctx_;
  LocalRequestLimits limits_;
};

}  // namespace kestravane::api

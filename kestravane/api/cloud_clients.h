// The three cloud chat clients, each speaking one provider web API over
// HttpTransport:
//   ClaudeClient  - Anthropic Messages API (system prompt, forced tool use
//                   for structured output, extended thinking, connector
//                   servers through the MCP beta);
//   OpenAIClient  - OpenAI Chat Completions (JSON-schema response format,
//                   reasoning effort); with another base URL and endpoint
//                   label it also serves Mistral;
//   GeminiClient  - Google Gemini generateContent (system instruction,
//                   response schema, thinking configuration).
// The chat order lives in ChatClient; these classes only build requests
// and read answers.
//
// Thread-safety: one client per request on one thread.
#pragma once

#include <optional>
#include <string>

#include "kestravane/api/http_transport.h"
#include "kestravane/api/provider.h"

namespace kestravane::api {

inline constexpr std::string_view MCP_BETA_FLAG = "mcp-client-2025-11-20";
inline constexpr std::string_view ANTHROPIC_VERSION = "2023-06-01";
inline constexpr std::string_view CLAUDE_STRUCTURED_TOOL_DESCRIPTION =
    "Gib das Ergebnis ausschliesslich ueber dieses Tool zurueck.";

inline constexpr std::string_view ANTHROPIC_BASE_URL = "https://api.anthropic.com";
inline constexpr std::string_view OPENAI_BASE_URL = "https://api.openai.com/v1";
inline constexpr std::string_view GEMINI_BASE_URL = "https://generativelanguage.googleapis.com/v1beta";

// Client-component defaults where the caller sets nothing.
TransportOptions default_transport_options(std::string_view kind);

class ClaudeClient final : public ChatClient {
 public:
  ClaudeClient(const std::string& api_key, std::string model, std::int64_t max_tokens, Pseudonymizer p,
               AuditSink audit = {}, std::string base_url = std::string(ANTHROPIC_BASE_URL),
               std::optional<TransportOptions> transport = std::nullopt);
  std::string endpoint_label() const override { return "messages"; }
  std::string kind() const override { return "claude"; }

 protected:
  ProviderAnswer send_chat(const std::vector<Message>& messages, const std::string& system_prompt, bool single,
                           bool thinking, const std::vector<core::Json>& mcp_servers) override;
  ProviderAnswer send_raw(const std::string& prompt, const std::string& system_prompt) override;
  StructuredResult send_structured(const std::string& prompt, const core::Json& schema,
                                   const std::string& schema_name, const std::string& system_prompt) override;

 private:
  core::Json post(const core::Json& request, bool beta) const;
  std::string api_key_;
  std::string base_url_;
  HttpTransport http_;
};

class OpenAIClient final : public ChatClient {
 public:
  OpenAIClient(const std::string& api_key, std::string model, std::int64_t max_tokens, Pseudonymizer p,
               AuditSink audit = {}, std::optional<std::string> base_url = std::nullopt,
               std::string endpoint = "openai.chat.completions",
               std::optional<TransportOptions> transport = std::nullopt);
  std::string endpoint_label() const override { return endpoint_; }
  std::string kind() const override { return "openai"; }
  bool supports_limit_requests() const override { return true; }
  ChatClient& limit_requests(double timeout_seconds, int max_retries) override;
  const std::string& base_url() const { return base_url_; }

 protected:
  ProviderAnswer send_chat(const std::vector<Message>& messages, const std::string& system_prompt, bool single,
                           bool thinking, const std::vector<core::Json>& mcp_servers) override;
  ProviderAnswer send_raw(const std::string& prompt, const std::string& system_prompt) override;
  StructuredResult send_structured(const std::string& prompt, const core::Json& schema,
                                   const std::string& schema_name, const std::string& system_prompt) override;

 private:
  core::Json base_request(const std::string& system_prompt) const;
  ProviderAnswer post(const core::Json& request) const;
  std::string api_key_;
  std::string base_url_;
  std::string endpoint_;
  HttpTransport http_;
};

// Request limits of the Gemini client: time-out in milliseconds and, when
// retries are wanted, the number of attempts.
struct GeminiRequestOptions {
  std::int64_t timeout_ms = 0;
  std::optional<int> attempts;
};

class GeminiClient final : public ChatClient {
 public:
  GeminiClient(const std::string& api_key, std::string model, std::int64_t max_tokens, Pseudonymizer p,
               AuditSink audit = {}, std::string base_url = std::string(GEMINI_BASE_URL),
               std::optional<TransportOptions> transport = std::nullopt);
  std::string endpoint_label() const override { return "gemini.generate_content"; }
  std::string kind() const override { return "gemini"; }
  bool supports_limit_requests() const override { return true; }
  ChatClient& limit_requests(double timeout_seconds, int max_retries) override;
  const std::optional<GeminiRequestOptions>& request_options() const { return request_options_; }

 protected:
  ProviderAnswer send_chat(const std::vector<Message>& messages, const std::string& system_prompt, bool single,
                           bool thinking, const std::vector<core::Json>& mcp_servers) override;
  ProviderAnswer send_raw(const std::string& prompt, const std::string& system_prompt) override;
  StructuredResult send_structured(const std::string& prompt, const core::Json& schema,
                                   const std::string& schema_name, const std::string& system_prompt) override;

 private:
  // The generation config in its documented (snake_case) form, in order.
  core::Json config(const std::string& system_prompt) const;
  ProviderAnswer post(const core::Json& contents, const core::Json& config) const;
  std::string api_key_;
  std::string base_url_;
  std::optional<GeminiRequestOptions> request_options_;
  HttpTransport http_;
};

// Parses `text` ("{}" when empty) as a JSON object; anything else gives an
// empty object.
core::Json parse_object_or_empty(const std::string& text);

}  // namespace kestravane::api

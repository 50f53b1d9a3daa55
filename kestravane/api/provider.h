// The AI-provider interface: result records, the chat client with its fixed
// chat order, and the factory that makes one client per request.
//
// Chat order (chat and chat_multi, the same for every provider):
//   1. pseudonymise the new user message against the case session (earlier
//      messages go through the history sanitiser);
//   2. leak tripwire over every outgoing message, then the system prompt;
//   3. one audit entry: "protected"/"clean" once the tripwire passed,
//      "blocked" when it refused the send (an entry never calls a blocked
//      request protected);
//   4. send (the provider-specific part, implemented by each client);
//   5. regurgitation check on the raw answer, hits appended to the session;
//   6. restore the real values in the answer.
// generate_raw / generate_structured send what they are given (callers
// pseudonymise and run the tripwire themselves) and only audit.
//
// Thread-safety: a client belongs to one request on one thread. The session
// passed in is changed without a lock; the caller holds the case's lock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/api/http_transport.h"
#include "kestravane/api/pseudonymizer.h"
#include "kestravane/audit/audit_log.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/json.h"
#include "kestravane/session/change_record.h"
#include "kestravane/session/session.h"

namespace kestravane::api {

inline constexpr std::string_view LOCAL_MODE_MESSAGE =
    "Lokal-Modus aktiv: Keine KI-Anfrage verlaesst den Mac. Cloud-Anbieter (Claude/OpenAI/Gemini/Mistral) sind "
    "gesperrt, solange dieser Modus eingeschaltet ist. Bitte in den Einstellungen in den Cloud-Modus wechseln oder "
    "Ollama verwenden.";

// Raised only by get_client: a cloud provider asked for in local AI mode.
class LocalModeViolation : public core::UserError {
 public:
  using core::UserError::UserError;
};

using Usage = std::map<std::string, std::int64_t>;  // input_tokens, output_tokens

struct McpToolCall {
  std::string server_name;
  std::string tool_name;
  bool operator==(const McpToolCall&) const = default;
};

struct ChatResult {
  std::u32string original_prompt;
  std::u32string anonymized_prompt;
  std::u32string anonymized_response;
  std::u32string deanonymized_response;
  std::shared_ptr<session::Session> session;
  std::vector<session::ChangeRecord> changes;
  Usage usage;
  std::vector<core::Json> regurgitation_hits;
  std::vector<McpToolCall> mcp_tool_calls;
  std::vector<core::Json> combination_risks;
};

struct RawResult {
  std::string text;
  Usage usage;
};

struct StructuredResult {
  core::Json data = core::Json::object();  // always an object
  std::string raw_text;
  Usage usage;
};

// A conversation message: role "user" or "assistant", and its content.
struct Message {
  std::string role;
  std::u32string content;
  std::string intent;  // stored case histories only ("draft" for a drafted document)
  bool operator==(const Message&) const = default;
};

// The named arguments of chat / chat_multi.
struct ChatOptions {
  std::shared_ptr<session::Session> session;  // absent: a fresh session
  std::optional<std::string> mode;            // chat: "fake" when absent; chat_multi: the session's
  std::u32string system_prompt;
  std::optional<std::vector<std::string>> pattern_groups;
  std::vector<engine::CustomPatternRule> custom_patterns;
  std::vector<engine::LearnedEntry> learned_patterns;
  std::vector<core::Json> dynamic_categories;
  std::vector<core::Json> mcp_servers;  // Claude only: {type:"url", url, name[, authorization_token]}
  std::string case_id;
  std::optional<AllowSet> allow;
  bool thinking = false;
};

// Where audit entries go; the default appends to audit.log.jsonl.
using AuditSink = std::function<void(const audit::AuditEntry&)>;
AuditSink default_audit_sink();

// What a provider answered to one request.
struct ProviderAnswer {
  std::string text;
  Usage usage;
  std::vector<McpToolCall> mcp_tool_calls;
};

class ChatClient {
 public:
  ChatClient(std::string model, std::int64_t max_tokens, Pseudonymizer pseudonymizer, AuditSink audit);
  virtual ~ChatClient() = default;
  ChatClient(const ChatClient&) = delete;
  ChatClient& operator=(const ChatClient&) = delete;

  ChatResult chat(const std::u32string& user_text, ChatOptions options = {});
  ChatResult chat_multi(const std::vector<Message>& messages_raw, ChatOptions options = {});
  RawResult generate_raw(const std::string& prompt, const std::string& system_prompt = "",
                         const std::string& case_id = "");
  StructuredResult generate_structured(const std::string& prompt, const core::Json& schema,
                                       const std::string& schema_name = "result",
                                       const std::string& system_prompt = "", const std::string& case_id = "");

  // Sets the time-out and retries of later requests; false (and nothing
  // changes) for clients that do not offer it.
  virtual bool supports_limit_requests() const { return false; }
  virtual ChatClient& limit_requests(double timeout_seconds, int max_retries);

  const std::string& model() const { return model_; }
  std::int64_t max_tokens() const { return max_tokens_; }
  virtual std::string endpoint_label() const = 0;
  virtual std::string kind() const = 0;  // "claude", "openai", "gemini", "ollama"
  // True when the system prompt goes out as the first message, and so is
  // the first text the leak tripwire checks.
  virtual bool system_prompt_screened_first() const { return false; }

 protected:
  // One chat request: outgoing messages (pseudonymised), the system prompt
  // (may be empty). `single` is true for chat (no earlier turns).
  virtual ProviderAnswer send_chat(const std::vector<Message>& messages, const std::string& system_prompt,
                                   bool single, bool thinking, const std::vector<core::Json>& mcp_servers) = 0;
  virtual ProviderAnswer send_raw(const std::string& prompt, const std::string& system_prompt) = 0;
  // data must be an object (empty when nothing usable came back).
  virtual StructuredResult send_structured(const std::string& prompt, const core::Json& schema,
                                           const std::string& schema_name, const std::string& system_prompt) = 0;

  std::string model_;
  std::int64_t max_tokens_;

 private:
  void audit(const std::string& status, std::int64_t replaced, const std::string& endpoint,
             const std::string& case_id, std::vector<std::string> categories) const;
  void screen(const std::vector<Message>& outgoing, const std::u32string& system_prompt,
              const session::Session& session, const ChatOptions& options,
              const std::vector<session::ChangeRecord>& changes);
  ChatResult finish(const std::u32string& original, const std::vector<Message>& outgoing, bool single, ChatOptions& options,
                    std::shared_ptr<session::Session> session, session::AnonymizeResult* anon);
  const Pseudonymizer& checked() const;

  Pseudonymizer pseudonymizer_;
  AuditSink audit_;
};

// How get_client builds clients. Everything here is a construction
// parameter, never a user setting: tests point base URLs at fake servers.
struct ClientFactoryOptions {
  std::map<std::string, std::string> base_urls;  // provider id -> base URL override
  std::optional<TransportOptions> transport;     // replaces each client's defaults
  std::optional<Pseudonymizer> pseudonymizer;    // default: production_pseudonymizer()
  AuditSink audit;                               // default: default_audit_sink()
};

struct GetClientArgs {
  std::optional<std::string> model;
  std::int64_t max_tokens = 4096;
  std::string ai_mode;                 // required: "local" or "cloud"
  std::optional<std::int64_t> num_ctx;  // local runtime context size
};

std::unique_ptr<ChatClient> get_client(const std::string& provider, const std::string& api_key,
                                       const GetClientArgs& args, const ClientFactoryOptions& factory = {});

bool provider_needs_key(std::string_view provider);
std::string provider_label(std::string_view provider);

// JSON forms for the facade.
core::Json to_json(const ChatResult& r);
core::Json usage_json(const Usage& u);

}  // namespace kestravane::api

/*
 * Turns chat turns, single prompts and schema-bound requests into the JSON of three provider APIs
 * and reads text, token counts and tool calls back out of the answers. The send methods of a
 * client build a request and hand it to that client's post, which adds the key header and sends it
 * through HttpTransport. A body that is no JSON object throws a ProviderError, while a missing
 * field inside a valid body leaves empty text or a zero count. OpenAIClient also serves Mistral,
 * told apart by endpoint_.
 */
#include "kestravane/api/cloud_clients.h"

#include "kestravane/api/thinking.h"
#include "kestravane/core/numbers.h"
#include "kestravane/core/utf.h"

namespace kestravane::api {
namespace {

// Callers append paths that begin with a slash, so a base ending in "v1//" is cut to "v1" to avoid
// doubled slashes.
std::string trim_slash(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// The answer body as JSON; a body that is not a JSON object is the
// provider's fault, reported as a bad response.
core::Json parse_body(const std::string& service, const HttpTransport& http, const HttpResponse& response) {
  try {
    // A parse failure is swallowed here so that it ends in the same throw as valid JSON of the
    // wrong shape, such as an array.
    core::Json j = core::json_loads(response.body);
    if (j.is_object()) return j;
  } catch (const std::exception&) {
  }
  throw ProviderError(ProviderErrorKind::bad_response, response.status, "",
                      service + ": Antwort des Anbieters ist kein gueltiges JSON-Objekt");
}

// Gives 0 when the object is null, the key is missing or the value is no integer, so an odd usage
// block never costs the caller the answer.
std::int64_t int_at(const core::Json& obj, const char* key) {
  if (obj.is_object() && obj.contains(key) && obj[key].is_number_integer()) return obj[key].get<std::int64_t>();
  return 0;
}

core::Json messages_json(const std::vector<Message>& messages) {
  core::Json out = core::Json::array();
  for (const auto& m : messages) out.push_back({{"role", m.role}, {"content", core::to_utf8(m.content)}});
  return out;
}

}  // namespace

TransportOptions default_transport_options(std::string_view kind) {
  TransportOptions o;
  o.timeout_seconds = 600.0;
  // Gemini starts with no retries, the others with two. A constructor given its own
  // TransportOptions uses those as a whole; the two are not merged.
  o.max_retries = kind == "gemini" ? 0 : 2;
  return o;
}

// The lenient counterpart of parse_body, for text the model wrote: broken JSON or a non-object
// becomes an empty object instead of an exception. The OpenAI and Gemini callers keep the text in
// raw_text, so it is not lost.
core::Json parse_object_or_empty(const std::string& text) {
  try {
    core::Json j = core::json_loads(text.empty() ? "{}" : text);
    if (j.is_object()) return j;
  } catch (const std::exception&) {
  }
  return core::Json::object();
}

// ---------------------------------------------------------------- Claude

ClaudeClient::ClaudeClient(const std::string& api_key, std::string model, std::int64_t max_tokens, Pseudonymizer p,
                           AuditSink audit, std::string base_url, std::optional<TransportOptions> transport)
    : ChatClient(std::move(model), max_tokens, std::move(p), std::move(audit)),
      api_key_(api_key),
      base_url_(trim_slash(std::move(base_url))),
      http_("Anthropic", transport.value_or(default_transport_options("claude")), {api_key}) {}

core::Json ClaudeClient::post(const core::Json& request, bool beta) const {
  Headers headers{{"x-api-key", api_key_}, {"anthropic-version", std::string(ANTHROPIC_VERSION)}};
  // The beta header goes out only with a request that carries mcp_servers; send_raw and
  // send_structured pass false.
  if (beta) headers.emplace_back("anthropic-beta", std::string(MCP_BETA_FLAG));
  const HttpResponse r = http_.post_json(base_url_ + "/v1/messages", headers, core::json_dumps_compact(request));
  return parse_body("Anthropic", http_, r);
}

namespace {
Usage claude_usage(const core::Json& body) {
  const core::Json u = body.contains("usage") ? body["usage"] : core::Json::object();
  return {{"input_tokens", int_at(u, "input_tokens")}, {"output_tokens", int_at(u, "output_tokens")}};
}
// Returns a reference into body, or to a static empty array when there is no content list. The
// body must therefore outlive the use of the result; do not pass a temporary.
const core::Json& claude_content(const core::Json& body) {
  static const core::Json empty = core::Json::array();
  return body.contains("content") && body["content"].is_array() ? body["content"] : empty;
}
}  // namespace

ProviderAnswer ClaudeClient::send_chat(const std::vector<Message>& messages, const std::string& system_prompt, bool,
                                       bool thinking, const std::vector<core::Json>& mcp_servers) {
  core::Json req = {{"model", model_}, {"max_tokens", max_tokens_}};
  // This API takes the system prompt as a field of its own beside the messages, not as a message
  // with a system role.
  if (!system_prompt.empty()) req["system"] = system_prompt;
  req["messages"] = messages_json(messages);
  if (thinking) apply_thinking("claude", model_, max_tokens_, req);
  const bool beta = !mcp_servers.empty();
  if (beta) req["mcp_servers"] = mcp_servers;
  const core::Json body = post(req, beta);

  ProviderAnswer a;
  // An answer can hold several blocks. Text blocks are joined in order without a separator, an MCP
  // call is noted by server and tool name only, and other kinds, such as thinking blocks, are
  // skipped.
  for (const auto& block : claude_content(body)) {
    if (!block.is_object()) continue;
    const std::string type = block.value("type", "");
    if (type == "text" && block.contains("text") && block["text"].is_string()) {
      a.text += block["text"].get<std::string>();
    } else if (type == "mcp_tool_use") {
      a.mcp_tool_calls.push_back({block.value("server_name", ""), block.value("name", "")});
    }
  }
  a.usage = claude_usage(body);
  return a;
}

// Sends one user prompt without thinking or MCP servers and reads only the first content block,
// where send_chat joins the text blocks. If the first block has no text, the answer text stays
// empty.
ProviderAnswer ClaudeClient::send_raw(const std::string& prompt, const std::string& system_prompt) {
  core::Json req = {{"model", model_}, {"max_tokens", max_tokens_}};
  if (!system_prompt.empty()) req["system"] = system_prompt;
  req["messages"] = core::Json::array({{{"role", "user"}, {"content", prompt}}});
  const core::Json body = post(req, false);
  ProviderAnswer a;
  const auto& content = claude_content(body);
  if (!content.empty() && content[0].is_object() && content[0].contains("text") && content[0]["text"].is_string()) {
    a.text = content[0]["text"].get<std::string>();
  }
  a.usage = claude_usage(body);
  return a;
}

// Gets structured data by offering a single tool whose input schema is the wanted schema. The
// model's arguments for that tool are the result; the tool itself is never run.
StructuredResult ClaudeClient::send_structured(const std::string& prompt, const core::Json& schema,
                                               const std::string& schema_name, const std::string& system_prompt) {
  core::Json req = {{"model", model_}, {"max_tokens", max_tokens_}};
  if (!system_prompt.empty()) req["system"] = system_prompt;
  req["messages"] = core::Json::array({{{"role", "user"}, {"content", prompt}}});
  req["tools"] = core::Json::array({{{"name", schema_name},
                                     {"description", std::string(CLAUDE_STRUCTURED_TOOL_DESCRIPTION)},
                                     {"input_schema", schema}}});
  // Naming the tool obliges the model to call it rather than answer in prose.
  req["tool_choice"] = {{"type", "tool"}, {"name", schema_name}};
  const core::Json body = post(req, false);
  StructuredResult r;
  for (const auto& block : claude_content(body)) {
    // The first tool_use block decides. If its input is no object, or there is no such block, data
    // keeps its initial value; raw_text is not filled on this path.
    if (block.is_object() && block.value("type", "") == "tool_use") {
      if (block.contains("input") && block["input"].is_object()) r.data = block["input"];
      break;
    }
  }
  r.usage = claude_usage(body);
  return r;
}

// ---------------------------------------------------------------- OpenAI / Mistral

OpenAIClient::OpenAIClient(const std::string& api_key, std::string model, std::int64_t max_tokens, Pseudonymizer p,
                           AuditSink audit, std::optional<std::string> base_url, std::string endpoint,
                           std::optional<TransportOptions> transport)
    : ChatClient(std::move(model), max_tokens, std::move(p), std::move(audit)),
      api_key_(api_key),
      base_url_(trim_slash(base_url.value_or(std::string(OPENAI_BASE_URL)))),
      endpoint_(std::move(endpoint)),
      http_(endpoint_ == "mistral.chat.completions" ? "Mistral" : "OpenAI",
            transport.value_or(default_transport_options("openai")), {api_key}) {}

// Changes the transport of this client in place, so the limits hold for later requests too. A
// negative retry count becomes 0.
ChatClient& OpenAIClient::limit_requests(double timeout_seconds, int max_retries) {
  TransportOptions o = http_.options();
  o.timeout_seconds = timeout_seconds;
  o.max_retries = std::max(0, max_retries);
  http_.set_options(o);
  return *this;
}

core::Json OpenAIClient::base_request(const std::string& system_prompt) const {
  core::Json req = {{"model", model_}, {"max_tokens", max_tokens_}};
  req["messages"] = core::Json::array();
  // Here the system prompt is the first message of the list. The send methods append theirs
  // afterwards, which keeps it in front.
  if (!system_prompt.empty()) req["messages"].push_back({{"role", "system"}, {"content", system_prompt}});
  return req;
}

ProviderAnswer OpenAIClient::post(const core::Json& request) const {
  const HttpResponse r = http_.post_json(base_url_ + "/chat/completions", {{"Authorization", "Bearer " + api_key_}},
                                         core::json_dumps_compact(request));
  const core::Json body = parse_body(endpoint_ == "mistral.chat.completions" ? "Mistral" : "OpenAI", http_, r);
  ProviderAnswer a;
  // Only the first choice is read. Each level is checked before it is entered, so an empty list or
  // a null content gives empty text rather than an exception.
  if (body.contains("choices") && body["choices"].is_array() && !body["choices"].empty()) {
    const auto& c0 = body["choices"][0];
    if (c0.is_object() && c0.contains("message") && c0["message"].is_object()) {
      const auto& msg = c0["message"];
      if (msg.contains("content") && msg["content"].is_string()) a.text = msg["content"].get<std::string>();
    }
  }
  const core::Json u = body.contains("usage") ? body["usage"] : core::Json::object();
  // The provider's names for the token counts are mapped to the pair the other clients report, so
  // callers need not know which API answered.
  a.usage = {{"input_tokens", int_at(u, "prompt_tokens")}, {"output_tokens", int_at(u, "completion_tokens")}};
  return a;
}

ProviderAnswer OpenAIClient::send_chat(const std::vector<Message>& messages, const std::string& system_prompt, bool,
                                       bool thinking, const std::vector<core::Json>&) {
  core::Json req = base_request(system_prompt);
  // The temporary array lives until the loop ends, so its elements can be moved into the request.
  // The unnamed last parameter means that MCP servers are not sent on this path.
  for (auto& m : messages_json(messages)) req["messages"].push_back(std::move(m));
  if (thinking) apply_thinking("openai", model_, max_tokens_, req);
  return post(req);
}

ProviderAnswer OpenAIClient::send_raw(const std::string& prompt, const std::string& system_prompt) {
  core::Json req = base_request(system_prompt);
  req["messages"].push_back({{"role", "user"}, {"content", prompt}});
  return post(req);
}

StructuredResult OpenAIClient::send_structured(const std::string& prompt, const core::Json& schema,
                                               const std::string& schema_name, const std::string& system_prompt) {
  core::Json req = base_request(system_prompt);
  req["messages"].push_back({{"role", "user"}, {"content", prompt}});
  // The schema travels as a response format, so the result comes back as JSON inside the ordinary
  // message text and has to be parsed from there.
  req["response_format"] = {{"type", "json_schema"}, {"json_schema", {{"name", schema_name}, {"schema", schema}}}};
  ProviderAnswer a = post(req);
  StructuredResult r;
  // Empty text is stored as "{}", so raw_text and data describe the same empty object.
  r.raw_text = a.text.empty() ? "{}" : a.text;
  r.data = parse_object_or_empty(r.raw_text);
  r.usage = std::move(a.usage);
  return r;
}

// ---------------------------------------------------------------- Gemini

GeminiClient::GeminiClient(const std::string& api_key, std::string model, std::int64_t max_tokens, Pseudonymizer p,
                           AuditSink audit, std::string base_url, std::optional<TransportOptions> transport)
    : ChatClient(std::move(model), max_tokens, std::move(p), std::move(audit)),
      api_key_(api_key),
      base_url_(trim_slash(std::move(base_url))),
      http_("Google Gemini", transport.value_or(default_transport_options("gemini")), {api_key}) {}

// Stores the limits for post to apply and leaves http_ unchanged. A new call replaces the earlier
// limits as a whole.
ChatClient& GeminiClient::limit_requests(double timeout_seconds, int max_retries) {
  GeminiRequestOptions o;
  // Kept in whole milliseconds: 1.5 seconds becomes 1500, and post divides by 1000 again.
  o.timeout_ms = static_cast<std::int64_t>(core::round_half_even(timeout_seconds * 1000.0));
  // attempts includes the first try, so 2 retries make 3 attempts. With 0 or less it stays unset,
  // and post then keeps the retry count the transport already has.
  if (max_retries > 0) o.attempts = max_retries + 1;
  request_options_ = o;
  return *this;
}

// Uses the snake_case names, to which the send methods add their own entries; wire_config
// translates them just before sending.
core::Json GeminiClient::config(const std::string& system_prompt) const {
  core::Json c = {{"max_output_tokens", max_tokens_}};
  if (!system_prompt.empty()) c["system_instruction"] = system_prompt;
  return c;
}

namespace {

// The documented configuration names, as the REST wire format spells them.
core::Json wire_config(const core::Json& config, core::Json* system_instruction) {
  static const std::vector<std::pair<const char*, const char*>> names = {
      {"max_output_tokens", "maxOutputTokens"},   {"response_mime_type", "responseMimeType"},
      {"response_schema", "responseSchema"},      {"thinking_config", "thinkingConfig"},
      {"thinking_budget", "thinkingBudget"},      {"thinking_level", "thinkingLevel"}};
  auto rename = [&](const std::string& key) {
    for (const auto& [from, to] : names) {
      if (key == from) return std::string(to);
    }
    // A key outside the table keeps its spelling, so a new option needs an entry above if its wire
    // name differs.
    return key;
  };
  core::Json out = core::Json::object();
  for (auto it = config.begin(); it != config.end(); ++it) {
    // The system prompt belongs beside generationConfig in the request, not inside it, so it
    // leaves through the pointer. Without one the target is not touched, and post recognises that
    // by its null value.
    if (it.key() == "system_instruction") {
      *system_instruction = {{"parts", core::Json::array({{{"text", it.value()}}})}};
    } else if (it.key() == "thinking_config") {
      // Only this entry is renamed one level down. Doing the same to every nested object would
      // also rewrite schema properties that happen to share a name with the table.
      core::Json inner = core::Json::object();
      for (auto jt = it.value().begin(); jt != it.value().end(); ++jt) inner[rename(jt.key())] = jt.value();
      out["thinkingConfig"] = std::move(inner);
    } else {
      out[rename(it.key())] = it.value();  // the schema itself is passed through untouched
    }
  }
  return out;
}

core::Json user_contents(const std::string& text) {
  return core::Json::array({{{"role", "user"}, {"parts", core::Json::array({{{"text", text}}})}}});
}

}  // namespace

ProviderAnswer GeminiClient::post(const core::Json& contents, const core::Json& config) const {
  core::Json system_instruction;
  core::Json generation = wire_config(config, &system_instruction);
  core::Json req = {{"contents", contents}};
  if (!system_instruction.is_null()) req["systemInstruction"] = system_instruction;
  req["generationConfig"] = std::move(generation);

  // The limits are set on a copy, because post is const and http_ must keep its own options.
  HttpTransport http = http_;
  if (request_options_) {
    TransportOptions o = http.options();
    o.timeout_seconds = static_cast<double>(request_options_->timeout_ms) / 1000.0;
    // Turns attempts back into retries: 3 attempts allow 2 retries after the first try.
    if (request_options_->attempts) o.max_retries = *request_options_->attempts - 1;
    http.set_options(o);
  }
  // The model is named in the path here, not in the request body as with the other two clients.
  const std::string url = base_url_ + "/models/" + model_ + ":generateContent";
  const HttpResponse r = http.post_json(url, {{"x-goog-api-key", api_key_}}, core::json_dumps_compact(req));
  const core::Json body = parse_body("Google Gemini", http, r);

  ProviderAnswer a;
  if (body.contains("candidates") && body["candidates"].is_array() && !body["candidates"].empty()) {
    const auto& c0 = body["candidates"][0];
    if (c0.is_object() && c0.contains("content") && c0["content"].is_object() && c0["content"].contains("parts") &&
        c0["content"]["parts"].is_array()) {
      for (const auto& part : c0["content"]["parts"]) {
        // Parts flagged as thought hold the model's reasoning and must not be mixed into the
        // answer. The remaining text parts are joined in order.
        if (!part.is_object() || part.value("thought", false)) continue;
        if (part.contains("text") && part["text"].is_string()) a.text += part["text"].get<std::string>();
      }
    }
  }
  const core::Json u = body.contains("usageMetadata") ? body["usageMetadata"] : core::Json::object();
  a.usage = {{"input_tokens", int_at(u, "promptTokenCount")}, {"output_tokens", int_at(u, "candidatesTokenCount")}};
  return a;
}

ProviderAnswer GeminiClient::send_chat(const std::vector<Message>& messages, const std::string& system_prompt,
                                       bool single, bool thinking, const std::vector<core::Json>&) {
  core::Json contents;
  // A single turn is sent as a user message whatever its role says; with more messages the roles
  // are translated below.
  if (single && messages.size() == 1) {
    contents = user_contents(core::to_utf8(messages.front().content));
  } else {
    contents = core::Json::array();
    for (const auto& m : messages) {
      // This API calls the assistant's side "model"; any other role is sent as "user".
      contents.push_back({{"role", m.role == "assistant" ? "model" : "user"},
                          {"parts", core::Json::array({{{"text", core::to_utf8(m.content)}}})}});
    }
  }
  core::Json c = config(system_prompt);
  // Thinking settings go into the configuration rather than the finished request, so that
  // wire_config can rename them.
  if (thinking) apply_thinking("gemini", model_, max_tokens_, c);
  return post(contents, c);
}

ProviderAnswer GeminiClient::send_raw(const std::string& prompt, const std::string& system_prompt) {
  return post(user_contents(prompt), config(system_prompt));
}

StructuredResult GeminiClient::send_structured(const std::string& prompt, const core::Json& schema,
                                               const std::string&, const std::string& system_prompt) {
  core::Json c = config(system_prompt);
  // The MIME type asks for bare JSON and the schema fixes its shape. The schema name is not used,
  // since this request has no field for it.
  c["response_mime_type"] = "application/json";
  c["response_schema"] = schema;
  ProviderAnswer a = post(user_contents(prompt), c);
  StructuredResult r;
  r.raw_text = a.text.empty() ? "{}" : a.text;
  r.data = parse_object_or_empty(r.raw_text);
  r.usage = std::move(a.usage);
  return r;
}

}  // namespace kestravane::api

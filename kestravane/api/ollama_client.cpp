/*
 * Talks to a local Ollama runtime for chat, raw and structured requests. Each send function turns
 * its messages into JSON, has request() build the body and posts it to /api/chat: chat and raw
 * prompts are streamed and report progress, structured ones wait for the whole answer. Both ways
 * end in one record from which answer_of takes text and token counts. HTTP failures pass through
 * fail(), which turns them into messages for the user. The setters refuse cloud models and
 * addresses outside loopback before they store anything.
 */
#include "kestravane/api/ollama_client.h"

#include "kestravane/api/cloud_clients.h"
#include "kestravane/api/generation_progress.h"
#include "kestravane/config/local_runtime.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::api {
namespace {

constexpr std::size_t DETAIL_MAX_CHARS = 300;

std::string trim_slashes(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

std::int64_t count_at(const core::Json& obj, const char* key) {
  // A missing or non-integer count becomes 0, so an answer without usage figures is still
  // accepted.
  if (obj.is_object() && obj.contains(key) && obj[key].is_number_integer()) return obj[key].get<std::int64_t>();
  return 0;
}

std::string content_of(const core::Json& record) {
  if (!record.is_object() || !record.contains("message")) return "";
  const core::Json& m = record["message"];
  if (!m.is_object() || !m.contains("content") || !m["content"].is_string()) return "";
  return m["content"].get<std::string>();
}

ProviderAnswer answer_of(const core::Json& record) {
  ProviderAnswer a;
  a.text = content_of(record);
  a.usage = {{"input_tokens", count_at(record, "prompt_eval_count")},
             {"output_tokens", count_at(record, "eval_count")}};
  return a;
}

// The `error` text of an error body, whitespace collapsed, cut to 300.
std::string error_detail(const std::string& body) {
  std::string detail;
  // A body that is not JSON leaves detail empty, and fail() then shows the status code in its
  // place. An error that is not a string is shown as compact JSON.
  try {
    const core::Json j = core::json_loads(body);
    if (j.is_object() && j.contains("error")) {
      detail = j["error"].is_string() ? j["error"].get<std::string>() : core::json_dumps_compact(j["error"]);
    }
  } catch (const std::exception&) {
  }
  std::u32string u = core::to_u32_lenient(core::collapse_whitespace(core::strip(detail)));
  // Cut as UTF-32, so the limit counts code points and no UTF-8 sequence is split in the middle.
  if (u.size() > DETAIL_MAX_CHARS) u.resize(DETAIL_MAX_CHARS);
  return core::to_utf8(u);
}

core::Json messages_json(const std::vector<Message>& messages, const std::string& system_prompt) {
  core::Json out = core::Json::array();
  // The system prompt has to be the first message; an empty one adds no message at all.
  if (!system_prompt.empty()) out.push_back({{"role", "system"}, {"content", system_prompt}});
  for (const auto& m : messages) out.push_back({{"role", m.role}, {"content", core::to_utf8(m.content)}});
  return out;
}

}  // namespace

std::string model_missing_message(std::string_view model) {
  return "Das Modell '" + std::string(model) +
         "' ist bei der lokalen KI (Ollama) nicht installiert. Bitte unter Einstellungen -> KI-Anbieter das Modell "
         "laden oder ein installiertes Modell waehlen.";
}

// Leaves trailing slashes alone, so callers trim them first; the paths added later start with "/".
std::string normalize_ollama_url(std::string_view address) {
  std::string url(address);
  if (url.find("://") == std::string::npos) url = "http://" + url;
  return url;
}

OllamaClient::OllamaClient(const std::string& /*api_key*/, std::string model, std::int64_t max_tokens,
                           Pseudonymizer p, AuditSink audit, std::optional<std::string> base_url,
                           std::optional<std::int64_t> num_ctx)
    : ChatClient("", max_tokens, std::move(p), std::move(audit)), num_ctx_(num_ctx) {
  // Going through the setters gives the constructor the same checks: a cloud model or an address
  // outside loopback throws, and no client comes into being.
  set_model(std::move(model));
  set_base_url(base_url.value_or(config::default_base_url()));
}

void OllamaClient::set_model(std::string model) {
  // Checked before the assignment, so the previous model stays in place when this throws.
  if (config::is_cloud_model(model)) throw core::UserError(config::cloud_model_message(model));
  model_ = std::move(model);
}

void OllamaClient::set_base_url(const std::string& base_url) {
  const std::string trimmed = trim_slashes(base_url);
  if (!config::is_loopback_url(trimmed)) throw core::UserError(not_loopback_message(trimmed));
  base_url_ = normalize_ollama_url(trimmed);
}

bool OllamaClient::is_available(std::optional<std::string> base_url, double timeout_seconds) {
  const std::string base = trim_slashes(base_url.value_or(config::default_base_url()));
  if (!config::is_loopback_url(base)) return false;
  LocalRequestLimits limits;
  // The two limits apply separately, to connecting and to each wait for data, so the call can take
  // longer than timeout_seconds in total.
  limits.connect_timeout_seconds = timeout_seconds;
  limits.idle_timeout_seconds = timeout_seconds;
  try {
    return local_get(normalize_ollama_url(base), "/api/tags", limits).status == 200;
  } catch (const std::exception&) {
    return false;
  }
}

// Throws on every path; post_whole and post_streamed rely on this and go on after their catch
// block as if the request had succeeded.
void OllamaClient::fail(const LocalHttpError& error) const {
  switch (error.kind()) {
    case LocalHttpFailure::http_status: {
      const std::string detail = error_detail(error.body());
      // A missing model is recognised by status 404 or by the words "not found" in the error text,
      // whatever their case and whatever the status.
      if (error.status() == 404 || core::lower(detail).find("not found") != std::string::npos)
        throw LocalRuntimeError(model_missing_message(model_));
      std::string text = "Die lokale KI (Ollama) hat die Anfrage abgelehnt";
      text += detail.empty() ? " (HTTP " + std::to_string(error.status()) + ")" : ": " + detail;
      throw LocalRuntimeError(text + ". Bitte unter Einstellungen -> KI-Anbieter pruefen.");
    }
    case LocalHttpFailure::unreachable:
      throw LocalRuntimeError(std::string(LOCAL_UNREACHABLE_MESSAGE));
    case LocalHttpFailure::idle_timeout:
      throw LocalRuntimeError(std::string(LOCAL_TIMEOUT_MESSAGE));
    case LocalHttpFailure::host_refused:
      throw core::UserError(error.what());
    // Redirects, cancellation and other failures keep their type, so callers can still tell them
    // apart by kind().
    default:
      throw error;
  }
}

core::Json OllamaClient::request(const core::Json& messages, bool stream) const {
  core::Json options = core::Json::object();
  options["num_predict"] = max_tokens_;
  // 0 is treated like an unset value: the option is left out and the runtime uses its own context
  // size.
  if (num_ctx_ && *num_ctx_ != 0) options["num_ctx"] = *num_ctx_;
  core::Json r = core::Json::object();
  r["model"] = model_;
  r["messages"] = messages;
  r["stream"] = stream;
  r["keep_alive"] = config::keep_alive();
  r["options"] = std::move(options);
  return r;
}

core::Json OllamaClient::post_whole(const core::Json& request) const {
  LocalHttpAnswer answer;
  try {
    answer = local_post_json(base_url_, "/api/chat", core::json_dumps_compact(request), limits_);
  } catch (const LocalHttpError& e) {
    fail(e);
  }
  try {
    core::Json j = core::json_loads(answer.body);
    // Valid JSON that is not an object falls through to the same error as unreadable text.
    if (j.is_object()) return j;
  } catch (const std::exception&) {
  }
  throw LocalRuntimeError("Die lokale KI (Ollama) hat keine lesbare Antwort geliefert.");
}

// Joins the pieces of a streamed answer and returns a record shaped like an unstreamed one, so
// answer_of can read both. on_line skips blank and unreadable lines and always returns true, so it
// never ends the request itself.
core::Json OllamaClient::post_streamed(const core::Json& request) const {
  std::string text;
  std::int64_t chars = 0;
  core::Json final_record = core::Json::object();
  auto on_line = [&](std::string_view raw) {
    const std::string line = core::to_utf8(core::strip(core::to_u32_lenient(std::string(raw))));
    if (line.empty()) return true;
    core::Json j;
    try {
      j = core::json_loads(line);
    } catch (const std::exception&) {
      return true;
    }
    if (!j.is_object()) return true;
    const std::string piece = content_of(j);
    if (!piece.empty()) {
      text += piece;
      // Progress counts code points, not bytes: an "ä" adds 1 although it takes two bytes in
      // UTF-8.
      chars += static_cast<std::int64_t>(core::to_u32_lenient(piece).size());
      generation_progress::update(chars);
    }
    // The record marked done carries the token counts. It is kept after its own piece has been
    // added, so text in it is not lost.
    if (j.contains("done") && j["done"].is_boolean() && j["done"].get<bool>()) final_record = j;
    return true;
  };
  generation_progress::begin();
  // Ends the progress display on every way out, also when fail() throws.
  struct EndProgress {
    ~EndProgress() { generation_progress::end(); }
  } end_progress;
  try {
    local_post_lines(base_url_, "/api/chat", core::json_dumps_compact(request), limits_, on_line);
  } catch (const LocalHttpError& e) {
    fail(e);
  }
  if (!final_record.contains("message") || !final_record["message"].is_object())
    final_record["message"] = core::Json::object();
  // The done record holds at most its own piece, so its content is replaced by the joined text.
  final_record["message"]["content"] = text;
  return final_record;
}

ProviderAnswer OllamaClient::send_chat(const std::vector<Message>& messages, const std::string& system_prompt, bool,
                                       bool, const std::vector<core::Json>&) {
  return answer_of(post_streamed(request(messages_json(messages, system_prompt), true)));
}

ProviderAnswer OllamaClient::send_raw(const std::string& prompt, const std::string& system_prompt) {
  const std::vector<Message> messages{{"user", core::to_u32_lenient(prompt), ""}};
  return answer_of(post_streamed(request(messages_json(messages, system_prompt), true)));
}

// Not streamed, because the JSON is of use only as a whole; progress is therefore not reported.
// Temperature 0 and a fixed seed make equal prompts give answers as equal as the runtime allows,
// and format binds the answer to the schema. The schema name is not used. raw_text keeps the
// model's text beside the parsed data.
StructuredResult OllamaClient::send_structured(const std::string& prompt, const core::Json& schema,
                                               const std::string&, const std::string& system_prompt) {
  const std::vector<Message> messages{{"user", core::to_u32_lenient(prompt), ""}};
  core::Json r = request(messages_json(messages, system_prompt), false);
  r["options"]["temperature"] = 0;
  r["options"]["seed"] = 7;
  r["format"] = schema;
  const ProviderAnswer a = answer_of(post_whole(r));
  StructuredResult out;
  out.data = parse_object_or_empty(a.text);
  out.raw_text = a.text;
  out.usage = a.usage;
  return out;
}

}  // namespace kestravane::api

/*
 * Carries a chat request from the user's text to the finished result, with the provider's own
 * transport behind send_chat, send_raw and send_structured. chat and chat_multi replace sensitive
 * text using the session, and finish then screens the outgoing messages, sends them, and restores
 * the original values in the answer. The session ties these steps together, since the replacements
 * made on the way out are needed on the way back. The raw and structured calls skip this path and
 * only write an audit entry before sending.
 */
#include "kestravane/api/provider.h"

#include <algorithm>
#include <set>

#include "kestravane/api/history_sanitizer.h"
#include "kestravane/core/clock.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::api {

AuditSink default_audit_sink() {
  return [](const audit::AuditEntry& entry) { audit::AuditLog().add(entry); };
}

ChatClient::ChatClient(std::string model, std::int64_t max_tokens, Pseudonymizer pseudonymizer, AuditSink audit)
    : model_(std::move(model)),
      max_tokens_(max_tokens),
      pseudonymizer_(std::move(pseudonymizer)),
      audit_(audit ? std::move(audit) : default_audit_sink()) {}

// The base class sets no limit and ignores both arguments; returning itself allows chained calls.
ChatClient& ChatClient::limit_requests(double, int) { return *this; }

// Gives access to the pseudonymizer only when all four functions are set. chat and chat_multi call
// it first, so a missing one stops the request before any text is processed.
const Pseudonymizer& ChatClient::checked() const {
  const auto& p = pseudonymizer_;
  if (!p.anonymize || !p.assert_safe || !p.check_regurgitation || !p.restore) {
    // Fail closed: without every safeguard nothing is sent.
    throw core::InternalError("Pseudonymisierung nicht verfuegbar: die Anfrage wurde nicht gesendet.");
  }
  return p;
}

// Stamps the entry with the time from core::clock() and hands it to the sink; whatever the sink
// throws is swallowed.
void ChatClient::audit(const std::string& status, std::int64_t replaced, const std::string& endpoint,
                       const std::string& case_id, std::vector<std::string> categories) const {
  audit::AuditEntry entry;
  entry.ts = core::clock().time();
  entry.status = status;
  entry.replaced = replaced;
  entry.endpoint = endpoint;
  entry.case_id = case_id;
  entry.categories = std::move(categories);
  try {
    audit_(entry);
  } catch (...) {
    // A failure to write the audit entry never fails the request.
  }
}

namespace {

// The set removes duplicates and sorts, so changes in "NAME", "IBAN", "NAME" are recorded as
// "IBAN", "NAME".
std::vector<std::string> sorted_categories(const std::vector<session::ChangeRecord>& changes) {
  std::set<std::string> s;
  for (const auto& c : changes) s.insert(c.category);
  return {s.begin(), s.end()};
}

AnonymizeOptions anon_options(const ChatOptions& o, const std::string& mode) {
  AnonymizeOptions a;
  a.mode = mode;
  a.pattern_groups = o.pattern_groups;
  a.custom_patterns = o.custom_patterns;
  a.learned_patterns = o.learned_patterns;
  a.dynamic_categories = o.dynamic_categories;
  return a;
}

// A session passed in is shared, not copied, so the caller sees what this request adds to it. Only
// a new session takes the mode given here.
std::shared_ptr<session::Session> session_for(const ChatOptions& o, const std::string& mode) {
  if (o.session) return o.session;
  auto s = std::make_shared<session::Session>();
  s->mode = mode;
  return s;
}

}  // namespace

// The last gate before sending: finish calls it ahead of send_chat, so an exception from here
// means nothing was sent. It writes one audit entry either way, and a passing entry records the
// check, not a successful answer.
void ChatClient::screen(const std::vector<Message>& outgoing, const std::u32string& system_prompt,
                        const session::Session& session, const ChatOptions& options,
                        const std::vector<session::ChangeRecord>& changes) {
  const AllowSet* allow = options.allow ? &*options.allow : nullptr;
  try {
    // The order decides only which text fails first when several would; the same texts are checked
    // either way.
    const bool system_first = system_prompt_screened_first();
    if (system_first && !system_prompt.empty()) pseudonymizer_.assert_safe(system_prompt, session, allow);
    for (const auto& m : outgoing) pseudonymizer_.assert_safe(m.content, session, allow);
    if (!system_first && !system_prompt.empty()) pseudonymizer_.assert_safe(system_prompt, session, allow);
  } catch (...) {
    // Recorded before rethrowing, so a refused request leaves a trace too.
    audit("blocked", static_cast<std::int64_t>(changes.size()), endpoint_label(), options.case_id,
          sorted_categories(changes));
    throw;
  }
  audit(changes.empty() ? "clean" : "protected", static_cast<std::int64_t>(changes.size()), endpoint_label(),
        options.case_id, sorted_categories(changes));
}

// The shared second half of chat and chat_multi. `anon` is null when no user message was
// anonymised; the audit then counts no changes and the result lists none.
ChatResult ChatClient::finish(const std::u32string& original, const std::vector<Message>& outgoing, bool single,
                              ChatOptions& options, std::shared_ptr<session::Session> session,
                              session::AnonymizeResult* anon) {
  const std::vector<session::ChangeRecord> no_changes;
  const auto& changes = anon ? anon->changes : no_changes;
  screen(outgoing, options.system_prompt, *session, options, changes);

  ProviderAnswer answer = send_chat(outgoing, core::to_utf8(options.system_prompt), single,
                                    options.thinking, options.mcp_servers);
  // Lenient decoding keeps an answer with broken UTF-8 usable instead of failing after the request
  // was made.
  const std::u32string raw = core::to_u32_lenient(answer.text);

  ChatResult result;
  // Neither check may fail the call: their findings travel in the result.
  try {
    result.regurgitation_hits = pseudonymizer_.check_regurgitation(raw, *session);
    // Also added to the session, where hits from several requests gather; the result holds only
    // those of this answer.
    for (const auto& hit : result.regurgitation_hits) session->regurgitation_hits.push_back(hit);
  } catch (const std::exception&) {
  }
  try {
    result.deanonymized_response = pseudonymizer_.restore(raw, *session);
  } catch (const std::exception&) {
    // If restoring fails, the user gets the answer with the replacement values still in it.
    result.deanonymized_response = raw;
  }
  result.original_prompt = original;
  result.anonymized_prompt = outgoing.empty() ? std::u32string() : outgoing.back().content;
  result.anonymized_response = raw;
  // Moved only now, because the checks above still use the session.
  result.session = std::move(session);
  if (anon) {
    result.changes = anon->changes;
    result.combination_risks = anon->combination_risks;
  }
  result.usage = answer.usage;
  // emplace leaves an existing count alone, so this only fills in a zero where the provider
  // reported none.
  for (const char* key : {"input_tokens", "output_tokens"}) result.usage.emplace(key, 0);
  result.mcp_tool_calls = std::move(answer.mcp_tool_calls);
  return result;
}

// Handles a single message without history; "fake" is the mode when the options name none.
ChatResult ChatClient::chat(const std::u32string& user_text, ChatOptions options) {
  const Pseudonymizer& p = checked();
  const std::string mode = options.mode.value_or("fake");
  auto session = session_for(options, mode);
  session::AnonymizeResult anon = p.anonymize(user_text, *session, anon_options(options, mode));
  std::vector<Message> outgoing{{"user", anon.text, ""}};
  return finish(user_text, outgoing, true, options, std::move(session), &anon);
}

ChatResult ChatClient::chat_multi(const std::vector<Message>& messages_raw, ChatOptions options) {
  const Pseudonymizer& p = checked();
  auto session = session_for(options, options.mode.value_or("fake"));
  // Without an explicit mode the session's own applies, so a continued conversation keeps its
  // mode. A new session was just given "fake", which is then used.
  const std::string mode = options.mode ? *options.mode : session->mode;
  const AnonymizeOptions opts = anon_options(options, mode);

  std::optional<std::size_t> last_user;
  // Counts down with the test before the decrement, so the unsigned index cannot wrap in use: with
  // three messages it visits 2, 1, 0, and with none the body never runs.
  for (std::size_t i = messages_raw.size(); i-- > 0;) {
    if (messages_raw[i].role == "user") {
      last_user = i;
      break;
    }
  }
  std::optional<session::AnonymizeResult> anon;
  // Done before the history loop, so the session already holds the replacements of the newest user
  // message when the older texts are sanitised.
  if (last_user) anon = p.anonymize(messages_raw[*last_user].content, *session, opts);

  std::vector<Message> outgoing;
  outgoing.reserve(messages_raw.size());
  for (std::size_t i = 0; i < messages_raw.size(); ++i) {
    const auto& m = messages_raw[i];
    if (last_user && i == *last_user) {
      outgoing.push_back({"user", anon->text, ""});
      continue;
    }
    // For sanitising there are just two kinds of text; any role other than "assistant" is handled
    // as user text.
    const std::string role = m.role == "assistant" ? "assistant" : "user";
    outgoing.push_back({m.role, sanitize_history_text(m.content, *session, role, opts, p), ""});
  }
  const std::u32string original = messages_raw.empty() ? std::u32string() : messages_raw.back().content;
  // The pointer refers to the local `anon`, which lives until finish has returned its result by
  // value.
  return finish(original, outgoing, false, options, std::move(session), anon ? &*anon : nullptr);
}

RawResult ChatClient::generate_raw(const std::string& prompt, const std::string& system_prompt,
                                   const std::string& case_id) {
  // Written before sending, so a request that fails still has its entry. The prompt goes on as
  // given, without an anonymising step here, so the caller must have prepared it.
  audit("protected", 0, "raw", case_id, {});
  ProviderAnswer a = send_raw(prompt, system_prompt);
  RawResult r{std::move(a.text), std::move(a.usage)};
  for (const char* key : {"input_tokens", "output_tokens"}) r.usage.emplace(key, 0);
  return r;
}

StructuredResult ChatClient::generate_structured(const std::string& prompt, const core::Json& schema,
                                                 const std::string& schema_name, const std::string& system_prompt,
                                                 const std::string& case_id) {
  audit("protected", 0, "structured", case_id, {});
  StructuredResult r = send_structured(prompt, schema, schema_name, system_prompt);
  // Callers can rely on an object: an array, a string or null from the provider becomes an empty
  // one.
  if (!r.data.is_object()) r.data = core::Json::object();
  for (const char* key : {"input_tokens", "output_tokens"}) r.usage.emplace(key, 0);
  return r;
}

// Writes exactly two counters, with 0 for a missing one; other entries in the usage map are left
// out.
core::Json usage_json(const Usage& u) {
  core::Json j = core::Json::object();
  for (const char* key : {"input_tokens", "output_tokens"}) {
    auto it = u.find(key);
    j[key] = it == u.end() ? 0 : it->second;
  }
  return j;
}

// Converts the UTF-32 texts to UTF-8 for JSON. The session is not part of the output, although the
// original and restored texts are.
core::Json to_json(const ChatResult& r) {
  core::Json j = core::Json::object();
  j["original_prompt"] = core::to_utf8(r.original_prompt);
  j["anonymized_prompt"] = core::to_utf8(r.anonymized_prompt);
  j["anonymized_response"] = core::to_utf8(r.anonymized_response);
  j["deanonymized_response"] = core::to_utf8(r.deanonymized_response);
  core::Json changes = core::Json::array();
  for (const auto& c : r.changes) changes.push_back(session::to_json(c));
  j["changes"] = std::move(changes);
  j["usage"] = usage_json(r.usage);
  j["regurgitation_hits"] = r.regurgitation_hits;
  core::Json calls = core::Json::array();
  for (const auto& c : r.mcp_tool_calls) calls.push_back({{"server_name", c.server_name}, {"tool_name", c.tool_name}});
  j["mcp_tool_calls"] = std::move(calls);
  j["combination_risks"] = r.combination_risks;
  return j;
}

}  // namespace kestravane::api

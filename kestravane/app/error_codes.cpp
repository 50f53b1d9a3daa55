/*
 * Gives failures a machine-readable code beside their message. An exception goes through
 * error_answer, which handles argument errors and leaks by type and passes the rest through
 * with_error_code. That function fills in a missing code from the gate or from the vault's known
 * messages, and otherwise uses the general refusal. Refusals that know their code from the start
 * are built by refuse. The documentation table lists the codes with their meaning and where they
 * occur.
 */
#include "kestravane/app/error_codes.h"

#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/learn/store_access.h"
#include "kestravane/app/method_registry.h"
#include "kestravane/server/envelope.h"
#include "kestravane/server/error_envelope.h"
#include "kestravane/vault/vault_error.h"

namespace kestravane::app {
namespace {

// Searching backwards from position 0 compares at the start of the text alone, so a prefix found
// later in the message does not count.
bool code_begins_with(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// The vault's fixed refusals (vault_error.h, store_access.h) by their texts:
// they are this program's own constants, not input.
std::string_view vault_code(const std::string& message) {
  // The idle-time message contains a number, so its beginning and end are matched separately:
  // "Vault nach 15 Minuten Inaktivitaet gesperrt." fits for any number of minutes. If the wording
  // changes where it is produced, this test has to change too, or the answer falls back to
  // CODE_REFUSED.
  if (message == vault::MSG_LOCKED || message == engine::learn::MSG_VAULT_REQUIRED ||
      (code_begins_with(message, "Vault nach ") && message.find(" Minuten Inaktivitaet gesperrt.") != std::string::npos))
    return CODE_VAULT_LOCKED;
  if (message == vault::MSG_BAD_PASSWORD) return CODE_WRONG_PASSWORD;
  // An empty view means that the message is not one of the vault's.
  return {};
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Several gates, such as "preview_required", are listed as codes because
// with_error_code copies a gate into the code; a new gate needs a row here to be documented.
const std::vector<ErrorCodeDoc>& error_code_docs() {
  static const std::vector<ErrorCodeDoc> docs = {
      {CODE_MISSING_ARGUMENT, "a required parameter is missing",
       "before the method runs; `params.parameter` names it, `params.expected` says what it takes"},
      {CODE_UNKNOWN_ARGUMENT, "a parameter the method does not have",
       "before the method runs; `params.parameter` is the unknown name, `params.allowed` the method's parameters"},
      {CODE_INVALID_ARGUMENT, "a value of the wrong type, outside the allowed values or range, or too long",
       "before the method runs; `params.parameter`, `params.expected`, and `params.allowed` where there is a list"},
      {CODE_INVALID_BODY, "the body is not a JSON object of named parameters",
       "before the method runs (a non-empty JSON array, or HTTP 400 for a scalar or a bad Content-Length)"},
      {"invalid_json", "the body is not valid JSON (or not UTF-8)", "HTTP 400 from the bridge"},
      {"invalid_host", "the Host header names another host or port than this service's loopback address",
       "HTTP 403 from the bridge, before anything else (`/health` too)"},
      {"unauthorized", "the X-Auth-Token header is missing or wrong", "HTTP 401 from the bridge"},
      {CODE_UNKNOWN_METHOD, "no bridge-exposed method of that name", "HTTP 404 (400 for an empty name) from the bridge"},
      {"not_found", "a path outside /api/ and /health", "HTTP 404 from the bridge"},
      {"body_too_large", "the body is larger than 10 MiB", "HTTP 413 from the bridge; the body is not read"},
      {CODE_VAULT_LOCKED, "the vault is locked (or locked itself after the idle time)",
       "any method that needs case data; unlock with `unlock_vault`"},
      {CODE_WRONG_PASSWORD, "wrong password or damaged vault file", "`unlock_vault`"},
      {CODE_LEAK_BLOCKED, "a real value would have left the device; nothing was sent or written",
       "sends, exports and analyses; `params.digests` holds the 8-digit hashes for `leak_lookup`"},
      {"preview_required", "the send needs a confirmed preview (`expected_hash`)", "`send_to_ai`, `skills_run` (also `gate`)"},
      {"preview_stale", "the text changed since the confirmed preview", "`send_to_ai`, `skills_run` (also `gate`)"},
      {"guide_unavailable", "the chosen guide cannot be used here", "preview and send (also `gate`)"},
      {"local_model_unavailable", "the local model is not ready; `readiness` tells why",
       "send and skills with the local provider (also `gate`)"},
      {CODE_CASE_NOT_FOUND, "no case of that id (`params.parameter` \"case_id\")",
       "methods that take a `case_id` of an existing case"},
      {CODE_CLIENT_NOT_FOUND, "no client of that id (`params.parameter` \"client_id\")",
       "methods that take a `client_id` of an existing client"},
      {CODE_CASE_EXISTS, "a case of that id exists already", "`create_case`"},
      {CODE_UNKNOWN_PROVIDER, "not one of the providers (`params.parameter` \"provider\")",
       "the provider methods; elsewhere an unknown `provider` is an `invalid_argument`"},
      {CODE_REFUSED, "any other refusal; the message says what to do", "any method"},
      {server::CODE_SERVICE_ERROR, "an AI provider, the local runtime or the network failed", "calls that reach a service"},
      {server::CODE_DISK_FULL, "the disk is full; nothing new was stored", "any method that writes"},
      {server::CODE_INTERNAL_FAULT, "an internal fault; logged as an incident (`incident_id`)", "any method"},
  };
  return docs;
}

core::Json error_answer(std::exception_ptr error, std::string_view method) {
  try {
    // Rethrowing is the way to sort a stored exception by its type. The pointer held in the
    // parameter keeps the exception alive, so it can still be used after the handlers.
    std::rethrow_exception(error);
  } catch (const ArgumentError& e) {
    // An argument error builds its own envelope, which is returned as it is.
    return e.envelope();
  } catch (const engine::LeakError& e) {
    // A leak sets the code itself because its digests are available here as data; further on, just
    // the envelope would be left to read. The digests let the caller look up the hits with
    // leak_lookup.
    core::Json answer = server::err_from_exception(error, method);
    answer["code"] = std::string(CODE_LEAK_BLOCKED);
    answer["params"] = core::Json{{"digests", e.digests()}};
    return answer;
  } catch (...) {
  }
  // Reached for every other type, after the empty handler above has swallowed the rethrown copy.
  return with_error_code(server::err_from_exception(error, method));
}

// Params given by the caller win. With null params, three codes fill in the parameter themselves:
// CODE_CASE_NOT_FOUND gives {"parameter": "case_id"}. For another code the params key is then left
// out.
core::Json refuse(std::string_view code, std::string_view message, const core::Json& params) {
  core::Json extra = core::Json::object();
  extra["code"] = std::string(code);
  if (!params.is_null()) extra["params"] = params;
  // The not-found codes name the parameter whose value was not found.
  else if (code == CODE_CASE_NOT_FOUND) extra["params"] = core::Json{{"parameter", "case_id"}};
  else if (code == CODE_CLIENT_NOT_FOUND) extra["params"] = core::Json{{"parameter", "client_id"}};
  else if (code == CODE_UNKNOWN_PROVIDER) extra["params"] = core::Json{{"parameter", "provider"}};
  return server::err(message, extra);
}

core::Json with_error_code(core::Json envelope) {
  // A success, a value that is not an object and an envelope that has a code already come back
  // unchanged. A missing "ok" counts as true, so an object without that key is not treated as a
  // failure.
  if (!envelope.is_object() || envelope.value("ok", true) || envelope.contains("code")) return envelope;
  // The gate goes before the message: a failure with the gate "local_model_unavailable" gets that
  // same text as its code.
  if (envelope.contains("gate") && envelope["gate"].is_string()) {
    envelope["code"] = envelope["gate"];
    return envelope;
  }
  // An error that is missing or not a string is treated as an empty message instead of making the
  // conversion throw.
  const std::string message = envelope.contains("error") && envelope["error"].is_string()
                                  ? envelope["error"].get<std::string>()
                                  : std::string();
  const std::string_view code = vault_code(message);
  // A failure that nothing more exact fits still gets a code, so a caller can rely on the key
  // being there.
  envelope["code"] = std::string(code.empty() ? CODE_REFUSED : code);
  return envelope;
}

}  // namespace kestravane::app

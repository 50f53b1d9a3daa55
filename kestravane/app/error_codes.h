// The stable error codes of the API: every failure envelope carries one as
// `code` beside its German message, and `params` where the code has
// details (the parameter and what was expected, the leak digests). Callers
// and the user interface act on the code and never read the message text.
// docs/api.md lists them; a test holds that list to this file.
//
// Thread-safety: constants and a pure function.
#pragma once

#include <exception>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::app {

// Arguments (method_registry.h): missing_argument, unknown_argument,
// invalid_argument, invalid_body. The envelope's own (error_envelope.h):
// disk_full, service_error, internal_fault.
inline constexpr std::string_view CODE_UNKNOWN_METHOD = "unknown_method";
inline constexpr std::string_view CODE_VAULT_LOCKED = "vault_locked";
inline constexpr std::string_view CODE_WRONG_PASSWORD = "wrong_password";
inline constexpr std::string_view CODE_LEAK_BLOCKED = "leak_blocked";
inline constexpr std::string_view CODE_CASE_NOT_FOUND = "case_not_found";
inline constexpr std::string_view CODE_CLIENT_NOT_FOUND = "client_not_found";
inline constexpr std::string_view CODE_UNKNOWN_PROVIDER = "unknown_provider";
inline constexpr std::string_view CODE_CASE_EXISTS = "case_exists";
// Any other refusal of a method: the message says what to do.
inline constexpr std::string_view CODE_REFUSED = "refused";

// Every code with what it means and when it comes, for the API reference.
struct ErrorCodeDoc {
  std::string_view code;
  std::string_view meaning;
  std::string_view when;
};
const std::vector<ErrorCodeDoc>& error_code_docs();

// A failure envelope with its code and, when given, its params.
core::Json refuse(std::string_view code, std::string_view message, const core::Json& params = core::Json());

// Completes a failure envelope that has no `code` yet: a safety gate's
// refusal answers its gate ("preview_required", "preview_stale",
// "guide_unavailable", "local_model_unavailable"); the vault's fixed
// messages their codes; anything else "refused". Success envelopes and
// envelopes with a code pass unchanged.
core::Json with_error_code(core::Json envelope);

// The failure envelope of a caught error as the method `method` answers it:
// an argument error its own; a blocked leak the envelope's answer with
// code "leak_blocked" and the digests in `params`; anything else the
// envelope's answer (error_envelope.h) completed by with_error_code. Call
// it on the thread that caught the error.
core::Json error_answer(std::exception_ptr error, std::string_view method);

}  // namespace kestravane::app

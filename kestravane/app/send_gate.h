// The send gate: a send goes out only as the preview the user confirmed.
//
// With the confirmed prompt hash, the text is pseudonymised once more on a
// copy of the case's session with the turn's mode and rules; a different
// hash refuses the send (gate "preview_stale"). Without a hash the send is
// refused (gate "preview_required") while the preview is required by the
// settings, and always for a text in a non-Latin script, which the
// detectors do not check on their own.
//
// Thread-safety: pure function; the session is only read (copied).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kestravane/app/rule_options.h"
#include "kestravane/core/json.h"
#include "kestravane/session/session.h"

namespace kestravane::app {

// No value when the send may go on, else the failure envelope.
std::optional<core::Json> send_gate(const std::u32string& text, const session::Session& session,
                                    const std::string& expected_hash, const std::string& mode,
                                    const RuleOptions& rules, std::string_view lang, bool preview_required);

}  // namespace kestravane::app

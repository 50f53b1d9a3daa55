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

#include "kestravane/session/session.h"
#include "kestravane/turn/case/rule_options.h"

namespace kestravane::turn {

// The prompt hash of a pseudonymised text: SHA-256 of its UTF-8 bytes, 64
// lower-case hex digits.
std::string prompt_hash(std::string_view anonymized);

// A refusal of the send gate: its message and gate.
struct GateRefusal {
  std::string message;
  std::string gate;
};

// No value when the send may go on, else the refusal.
std::optional<GateRefusal> send_gate(const std::u32string& text, const session::Session& session,
                                    const std::string& expected_hash, const std::string& mode,
                                    const RuleOptions& rules, std::string_view lang, bool preview_required);

}  // namespace kestravane::turn

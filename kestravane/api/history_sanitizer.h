// The history sanitiser: earlier conversation messages made safe to send
// again, consistently with the case's session.
//
// Earlier messages come either pseudonymised (the vault's case history) or
// real (the conversation the user interface holds). Pseudonymising a
// pseudonymised text again would take the case's own surrogates for new
// personal data. So a message is first probed on a copy of the session;
// only when the probe finds something besides echoes of the case's own
// values does a working pass run (again on a copy), whose replacements of
// echoes are undone; what the working pass added is then merged into the
// case session field by field.
//
// Thread-safety: runs on the caller's thread under the case lock the caller
// holds; the session copies are private to the call.
#pragma once

#include <string>
#include <utility>

#include "kestravane/api/pseudonymizer.h"
#include "kestravane/session/session.h"

namespace kestravane::api {

// Returns the text to send; `session` (the case session) is changed in
// place through the merge only. Failures of the pseudonymisation passes
// propagate; the session is then unchanged.
std::u32string sanitize_history_text(const std::u32string& text, session::Session& session,
                                     const std::string& role, const AnonymizeOptions& options,
                                     const Pseudonymizer& pseudonymizer);

// The text with the session's pending history rewrites (superseded
// surrogate -> its successor) applied, in order.
std::u32string _apply_history_rewrites(const std::u32string& text, const session::Session& session);

// The echo test of one replacement (exposed for tests): whether the real
// value `value` of category `category` merely echoes the case's own values.
bool _is_echo(const std::u32string& value, const std::string& category, const std::u32string& text,
              const std::string& role, const session::Session& session);

}  // namespace kestravane::api

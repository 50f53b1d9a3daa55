// Pseudonymizer: the four services of the pseudonymisation core that an AI
// chat turn needs, gathered behind one replaceable record.
//
//   anonymize            - pseudonymise a text against the case session
//                          (changes the session in place);
//   assert_safe          - the leak tripwire: throws LeakError when an
//                          outgoing text still holds a real value;
//   check_regurgitation  - real values in the model's raw answer (may add
//                          review flags to the session);
//   restore              - put the real values back into an answer.
//
// The AI clients never call the engine directly; they call these functions.
// production_pseudonymizer() binds them to the engine; tests may hand in a
// scripted record instead. A member left empty makes the chat fail closed
// (nothing is sent) with an InternalError.
//
// Thread-safety: the record is a value; the functions it holds must be
// callable from any thread (they receive all state as arguments).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/session/change_record.h"
#include "kestravane/session/session.h"

namespace kestravane::api {

// Everything an anonymisation call is given besides the text and session.
// The clients hand the lists through unchanged. The user-defined categories
// travel as their stored JSON records; to_engine_options turns them into the
// engine's records.
struct AnonymizeOptions {
  std::string mode = "fake";
  std::optional<std::vector<std::string>> pattern_groups;
  std::vector<engine::CustomPatternRule> custom_patterns;
  std::vector<engine::LearnedEntry> learned_patterns;
  std::vector<core::Json> dynamic_categories;
  // Off for the history sanitiser: a new value equal to someone's surrogate
  // does not re-mint the old owner's surrogate.
  bool supersede = true;
  // Off for the sanitiser's working pass: earlier messages raise no review
  // flags for unsure candidates.
  bool candidate_flags = true;
};

using AllowSet = std::vector<std::u32string>;

struct Pseudonymizer {
  std::function<session::AnonymizeResult(const std::u32string& text, session::Session& session,
                                         const AnonymizeOptions& options)>
      anonymize;
  std::function<void(const std::u32string& payload, const session::Session& session, const AllowSet* allow)>
      assert_safe;
  std::function<std::vector<core::Json>(const std::u32string& answer, session::Session& session)>
      check_regurgitation;
  std::function<std::u32string(const std::u32string& text, const session::Session& session)> restore;
};

// The record bound to the engine's anonymize, assert_safe,
// check_regurgitation and deanonymize_text.
Pseudonymizer production_pseudonymizer();

// The engine's options for one call (mode, groups, rules, learned entries,
// supersede and candidate-flag switches).
engine::AnonymizeOptions to_engine_options(const AnonymizeOptions& options);

}  // namespace kestravane::api

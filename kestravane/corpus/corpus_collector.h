// Collecting the opt-in corpus: one text entry after a chat turn, one
// signal entry after a detection decision of the user.
//
// Both do nothing unless the setting `anon_corpus_enabled` is on, and both
// swallow every error: collecting never disturbs the request it follows.
// A signal whose value counts as personal data first scrubs that value out
// of every stored corpus text (the ids of the changed texts go into the
// signal).
//
// Thread-safety: the vault locks itself; each append is one vault step.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/session/change_record.h"
#include "kestravane/session/session.h"

namespace kestravane::vault {
class Vault;
}

namespace kestravane::corpus {

struct TurnRecord {
  std::u32string anonymized_prompt, anonymized_response;
  const std::vector<session::ChangeRecord>* changes = nullptr;
  std::size_t regurgitation_count = 0;
  const session::Session* session = nullptr;  // after the call: text language, country, flags
  std::string case_id, profile, provider, mode, lang, intent;
  bool with_history = false;
};

void collect_turn(vault::Vault& vault, bool enabled, const TurnRecord& turn);

struct SignalRecord {
  std::string source, event;
  std::u32string value;
  std::string case_id, scope;
  std::optional<core::Json> flag;  // the data-protection flag, when the decision is about one
  bool is_pii = false;
};

void collect_signal(vault::Vault* vault, bool enabled, const SignalRecord& signal);

}  // namespace kestravane::corpus

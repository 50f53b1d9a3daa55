// The entries of the opt-in pseudonymised corpus: one text entry per chat
// turn that went to a provider (pseudonymised prompt and answer only) and
// one signal entry per detection decision of the user (a keyed reference
// and shape features of the value, never the value).
//
// The corpus itself lives in the vault (`__anon_corpus__`), which trims it to
// the limits of vault/corpus_limits.h on every save.
//
// Thread-safety: pure functions apart from fresh ids (core::random) and the
// time stamp (core::clock).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::corpus {

inline constexpr int SCHEMA_VERSION = 1;
inline constexpr std::size_t MAX_FIELD_CHARS = 6000;
// The change-record keys a text entry keeps.
const std::vector<std::string>& TEXT_CHANGE_FIELDS();

// The text cut to its first 6000 characters, and whether it was cut.
std::pair<std::u32string, bool> cap_text(std::u32string_view text);

struct TextEntryInput {
  std::u32string anonymized_prompt, anonymized_response;
  std::vector<core::Json> changes;  // change records in their JSON form
  std::size_t regurgitation_count = 0;
  std::vector<core::Json> dpo_flags;
  std::string case_ref, profile, provider, mode, lang, text_lang, country, intent;
  bool with_history = false;
};
core::Json build_text_entry(const TextEntryInput& in);

struct SignalFlag {
  std::string category_guess;
  core::Json confidence = nullptr;  // as given, possibly null
  std::string flag_source;          // the flag's source; "" reads as "low_confidence"
  bool replaced = true;
};
struct SignalInput {
  std::string source, event;
  std::u32string value;
  std::string case_ref, value_ref, scope;
  std::optional<SignalFlag> flag;
};
core::Json build_signal_entry(const SignalInput& in);

// The flag record of a signal from a session's data-protection flag.
SignalFlag signal_flag_of(const core::Json& dpo_flag);

}  // namespace kestravane::corpus

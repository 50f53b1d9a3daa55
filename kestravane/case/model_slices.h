// What the case summary and the case timeline share: the document slices a
// model sees (CHAR_BUDGET characters of the stored pseudonymised text at a
// time), the prompt frame around a slice, and the one road of a model call
// (the leak tripwire over the prompt first, then the call, counted with its
// usage).
//
// Thread-safety: pure functions; the session is only read.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/api/provider.h"
#include "kestravane/core/json.h"
#include "kestravane/session/session.h"

namespace kestravane::cases {

inline constexpr std::size_t CHAR_BUDGET = 12000;

// One plain generation; the facade binds it to a client's generate_raw.
using ModelCall = std::function<api::RawResult(const std::string& prompt)>;
ModelCall model_call_for(api::ChatClient& client, const std::string& case_id);

struct CallLedger {
  long long calls = 0;
  std::map<std::string, long long> usage;  // summed per key over all calls
  core::Json usage_json() const;
};

// Consecutive slices of at most CHAR_BUDGET code points (a slice may end
// inside a word).
std::vector<std::u32string_view> budget_slices(std::u32string_view text);

// The instructions, an empty line, the line "Dokumentart laut
// Klassifikation: {label}." and an empty line when a label is given, then
// the slice between the lines "<<<DOKUMENT>>>" and "<<<ENDE>>>".
std::string document_prompt(std::string_view instructions, const std::string& type_label, std::u32string_view slice);

// Checks the prompt with the leak tripwire (LeakError: nothing is sent),
// calls the model and books the call; the answer's text.
std::string ask_model(const std::string& prompt, const session::Session& session, const ModelCall& call,
                      CallLedger& ledger);

// The stored chunks of one document (their `sha256` equal to the hash),
// sorted by index.
std::vector<core::Json> chunks_of(const core::Json& chunks, const std::string& doc_sha);

}  // namespace kestravane::cases

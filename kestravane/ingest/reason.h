// Questions over a case's documents, answered from all stored chunks
// ("map-reduce" mode): used when the case has no semantic index built by
// the embedder in use.
//
// The question is pseudonymised in the case session (in the session's own
// mode); the chunks are already pseudonymised. When the chunk texts fit
// into CHAR_BUDGET (or there is only one chunk) one prompt carries them
// all; otherwise they are cut into batches, each batch is asked on its
// own (map) and the partial answers are merged by one more call (reduce).
// Every prompt, and the system prompt, passes the leak tripwire right
// before it is sent; a leak stops the answer (earlier calls of the map
// phase have gone out). The answer must cite documents of the case
// (citation guard), and the real values are restored in it.
//
// Thread-safety: runs on the request thread; changes the session it is
// given (the caller holds the case's lock) and calls the client one prompt
// after the other.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestravane/api/provider.h"
#include "kestravane/api/pseudonymizer.h"
#include "kestravane/case/source_ref.h"
#include "kestravane/core/json.h"
#include "kestravane/ingest/records.h"
#include "kestravane/session/session.h"

namespace kestravane::ingest {

inline constexpr std::size_t CHAR_BUDGET = 12000;
inline constexpr std::u32string_view _SEP = U"\n\n---\n\n";

struct AnswerResult {
  std::string answer;             // restored
  std::string anonymized_answer;  // the last call's text as received
  int chunks_used = 0;            // chunks given to the provider
  int calls = 0;                  // provider calls made
  std::vector<cases::SourceRef> refs;  // one per chunk given, in order
  api::Usage usage;               // summed over the calls
};

// One chunk with text and its citation.
struct ChunkItem {
  std::u32string text;
  cases::SourceRef ref;
};

// The chunks with text, in order; chunks whose anon_text is blank are left
// out. The citation's file name is the last component of source_path (the
// whole path when it has none).
std::vector<ChunkItem> _chunk_items(const std::vector<AnonChunk>& chunks);
// Stored chunk dictionaries (entries that are not objects are passed over).
std::vector<AnonChunk> chunks_from_dicts(const core::Json& chunks);

// Greedy batches under the budget (the separator counted between items).
std::vector<std::vector<ChunkItem>> _batches(const std::vector<ChunkItem>& items, std::size_t budget = CHAR_BUDGET);

std::u32string _answer_prompt(const std::u32string& question, const std::vector<ChunkItem>& items);
std::u32string _reduce_prompt(const std::u32string& question, const std::vector<std::u32string>& partials);

// `rules` carries the pattern groups, custom abbreviations, learned rules
// and user categories; its mode is ignored. `system_allow` holds texts of
// the system itself that the tripwire takes out of the system prompt before
// it searches it (the profile instruction, whose fixed rules may name an
// example person). Throws LeakError, CitationError and whatever the client
// throws.
AnswerResult answer(const std::u32string& question, const std::vector<AnonChunk>& chunks, session::Session& session,
                    api::ChatClient& client, const std::u32string& system_prompt = {},
                    const api::AnonymizeOptions& rules = {}, const api::AllowSet* system_allow = nullptr);

}  // namespace kestravane::ingest

// Questions over a case's documents answered from its semantic index
// ("retrieval" mode): the question is pseudonymised in the case session
// (in the session's own mode) and embedded; the most similar chunks go to
// the model as numbered sources inside a fenced prompt that tells it to
// treat them as material, never as instructions. The prompt and the
// system prompt pass the leak tripwire before anything is sent; every
// source must be a citation into the case (citation guard); the real
// values are restored in the answer.
//
// Thread-safety: runs on the request thread; changes the session it is
// given (the caller holds the case's lock).
#pragma once

#include <string>
#include <vector>

#include "kestravane/api/provider.h"
#include "kestravane/api/pseudonymizer.h"
#include "kestravane/case/source_ref.h"
#include "kestravane/memory/case_index.h"
#include "kestravane/session/session.h"

namespace kestravane::memory {

inline constexpr const char* NO_RELEVANT_CHUNKS = "Keine relevanten Abschnitte im Fall gefunden.";

struct RetrievalAnswer {
  std::string answer;             // restored
  std::string anonymized_answer;  // the model's text as received
  std::vector<std::string> sources;  // file names, first use order, no repeats
  int chunks_used = 0;
  api::Usage usage;
  std::vector<cases::SourceRef> refs;  // one per chunk sent
};

// The fenced prompt over the hits and the pseudonymised question.
std::u32string grounded_prompt(const std::vector<const IndexEntry*>& hits, const std::u32string& question);

// `rules` carries the pattern groups, custom abbreviations, learned rules
// and user categories; its mode is ignored. `system_allow` holds texts of
// the system itself that the tripwire takes out of the system prompt.
// Throws LeakError, CitationError and whatever the client throws.
RetrievalAnswer answer_with_retrieval(const std::u32string& question, const MemoryStore& store,
                                      const Embedder& embedder, session::Session& session, api::ChatClient& client,
                                      long k = 5, const std::u32string& system_prompt = {},
                                      const api::AnonymizeOptions& rules = {},
                                      const api::AllowSet* system_allow = nullptr);

}  // namespace kestravane::memory

// What the case summary and the case timeline share: the documents a run
// reads with their stored chunks, the document slices a model sees
// (CHAR_BUDGET characters of the stored pseudonymised text at a time), the
// prompt frame around a slice, the one road of a model call (the leak
// tripwire over the prompt first, then the call, counted with its usage),
// the run's bookkeeping (documents left out, calls, usage) and the
// citation check that ends a run.
//
// Thread-safety: pure functions; the session is only read.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/api/provider.h"
#include "kestravane/case/case_document.h"
#include "kestravane/case/case_texts.h"
#include "kestravane/case/source_ref.h"
#include "kestravane/core/json.h"
#include "kestravane/session/session.h"

namespace kestravane::cases {

inline constexpr std::size_t CHAR_BUDGET = 12000;

// One plain generation; the facade binds it to a client's generate_raw.
using ModelCall = std::function<api::RawResult(const std::string& prompt)>;
ModelCall model_call_for(api::ChatClient& client, const std::string& case_id);

// A document a run left out, and why.
struct SkippedDocument {
  std::string file_name;
  std::string reason;  // German
  Wording wording{};  // the same reason in any language (empty: `reason` as it stands)
  core::Json to_dict(std::string_view lang = "de") const;
};

// The bookkeeping of one run over the case's documents.
struct ModelRun {
  std::vector<SkippedDocument> skipped;
  long long calls = 0;
  std::map<std::string, long long> usage;  // summed per key over all calls
  // Writes "skipped", "calls" and "usage", in this order, into `d`.
  void put_into(core::Json& d, std::string_view lang = "de") const;
};

// The case's documents in the order of their file names.
std::vector<const CaseDocument*> by_file_name(const CaseDocumentIndex& index);

// The stored pseudonymised texts of a document's chunks, joined by an
// empty line, with each chunk's start in the joined text.
struct DocumentText {
  std::u32string joined;
  std::vector<std::size_t> starts;
  std::vector<std::u32string> pieces;  // each chunk's text
};
DocumentText join_chunks(const std::vector<core::Json>& chunks);

// Consecutive slices of at most CHAR_BUDGET code points (a slice may end
// inside a word).
std::vector<std::u32string_view> budget_slices(std::u32string_view text);

// The instructions, an empty line, the line "Dokumentart laut
// Klassifikation: {label}." and an empty line when a label is given, then
// the slice between the lines "<<<DOKUMENT>>>" and "<<<ENDE>>>".
std::string document_prompt(std::string_view instructions, const std::string& type_label, std::u32string_view slice);

// Checks the prompt with the leak tripwire (LeakError: nothing is sent),
// calls the model and books the call in `run`; the answer's text.
std::string ask_model(const std::string& prompt, const session::Session& session, const ModelCall& call,
                      ModelRun& run);

// The stored chunks of one document (their `sha256` equal to the hash),
// sorted by index.
std::vector<core::Json> chunks_of(const core::Json& chunks, const std::string& doc_sha);

// Refuses a run's result (CitationError naming `what`) when one of `refs`
// does not cite a document of the index; nothing to check without refs.
void assert_cited_in(const std::vector<SourceRef>& refs, const CaseDocumentIndex& index, const char* what);

}  // namespace kestravane::cases

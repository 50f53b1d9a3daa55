// A case's documents as a turn and the document methods read them: the
// document index with each document's review state, the semantic index
// over the stored chunks, the merge of citations for display, and the two
// turns answered from documents: a question over the case's documents (by
// the semantic index when it fits the embedder in use, else from all
// chunks) and the invoice extraction.
//
// The helpers that change something (index rebuild, the answer, which
// stores the session) expect the caller to hold the case's lock; the
// readers do not need it.
//
// Thread-safety: they touch only the vault (which locks itself) and what
// the caller passes in.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "kestravane/api/provider.h"
#include "kestravane/case/case_document.h"
#include "kestravane/case/source_ref.h"
#include "kestravane/core/json.h"
#include "kestravane/session/session.h"
#include "kestravane/turn/case/rule_options.h"

namespace kestravane::vault {
class Vault;
}

namespace kestravane::turn {

inline constexpr const char* REVIEW_OPEN = "offen";
inline constexpr const char* REVIEW_CONFIRMED = "bestaetigt";

// The case's document index (an empty index when nothing is stored).
cases::CaseDocumentIndex case_document_index(vault::Vault& vault, const std::string& case_id);
void save_case_document_index(vault::Vault& vault, const std::string& case_id, const cases::CaseDocumentIndex& index);

// [{source, file_name}] of the documents not ignored whose review is not
// confirmed; empty without a case id or when the index cannot be read.
core::Json unreviewed_documents(vault::Vault& vault, const std::string& case_id);

// Rebuilds the case's semantic index from all stored chunks with the
// embedder in use (unchanged chunks keep their stored vectors) and stores
// it; the number of entries. Without chunks nothing is stored and 0 given.
std::size_t rebuild_index(vault::Vault& vault, const std::string& case_id);

// Citations merged for display: one record per (file name, page, locator)
// with the lowest start, highest end and highest last page, each with its
// `source_path` (by document hash) and its recomputed `label`.
core::Json dedup_refs(const std::vector<cases::SourceRef>& refs, const std::map<std::string, std::string>& path_by_sha);

// {answer, sources, refs, chunks_used, mode} over the case's stored chunks;
// stores the session on success. Caller holds the case's lock.
core::Json answer_over_case_docs(vault::Vault& vault, const std::string& case_id, const std::u32string& question,
                                 session::Session& session, api::ChatClient& client, const RuleOptions& rules,
                                 const std::u32string& system_prompt);

// {invoice, validation} for the text.
core::Json extract_invoice(const std::u32string& text, session::Session& session, api::ChatClient& client,
                           const std::u32string& system_prompt, const RuleOptions& rules);

}  // namespace kestravane::turn

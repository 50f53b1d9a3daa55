// The facade's helpers for a case's documents beside those of the case
// records (case_records.h: document index, party index, party hashes): the
// semantic index, the documents awaiting review, the merge of citations for
// display, and the answer over a case's documents (by the index when it
// fits the embedder in use, else from all chunks).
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
#include "kestravane/app/neighbour_services.h"
#include "kestravane/app/rule_options.h"
#include "kestravane/case/source_ref.h"
#include "kestravane/core/json.h"
#include "kestravane/session/session.h"

namespace kestravane::vault {
class Vault;
}

namespace kestravane::app {

inline constexpr const char* REVIEW_OPEN = "offen";
inline constexpr const char* REVIEW_CONFIRMED = "bestaetigt";

// Rebuilds the case's semantic index from all stored chunks with the
// embedder in use (unchanged chunks keep their stored vectors) and stores
// it; the number of entries. Without chunks nothing is stored and 0 given.
std::size_t rebuild_index(vault::Vault& vault, const std::string& case_id);

// [{source, file_name}] of the documents not ignored whose review is not
// confirmed; empty without a case id or when the index cannot be read.
core::Json unreviewed_documents(vault::Vault& vault, const std::string& case_id);

// Citations merged for display: one record per (file name, page, locator)
// with the lowest start, highest end and highest last page, each with its
// `source_path` (by document hash) and its recomputed `label`.
core::Json dedup_refs(const std::vector<cases::SourceRef>& refs, const std::map<std::string, std::string>& path_by_sha);

// {answer, sources, refs, chunks_used, mode} over the case's stored chunks;
// stores the session on success. Caller holds the case's lock.
core::Json answer_over_case_docs(vault::Vault& vault, const std::string& case_id, const std::u32string& question,
                                 session::Session& session, api::ChatClient& client, const RuleOptions& rules,
                                 const std::u32string& system_prompt);

// Replaces the stand-ins of answer_over_case_docs, extract_invoice and
// unreviewed_documents.
void install_document_services(NeighbourServices& services);

}  // namespace kestravane::app

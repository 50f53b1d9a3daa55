// The company knowledge base: adding, searching and projecting entries.
//
// Entries are pseudonymised in one session of their own that spans the
// whole knowledge base (case id "__company_brain__", mode "fake"), with the
// pattern groups standard, lawyer, health and banking, and embedded with the
// hashing embedder. When a turn asks for company knowledge, the best hits
// are restored with that session and pseudonymised again in the case's
// session, so the model sees the case's own surrogates and never a real
// value.
//
// Thread-safety: pure functions over the records they are given; callers
// serialise every load-change-save of the store and its session.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kestravane/api/pseudonymizer.h"
#include "kestravane/memory/brain_store.h"
#include "kestravane/memory/embedder.h"
#include "kestravane/session/session.h"

namespace kestravane::memory {

inline const std::vector<std::string> BRAIN_PATTERN_GROUPS = {"standard", "lawyer", "health", "banking"};
inline constexpr const char* BRAIN_STORE_KEY = "__company_brain__";
inline constexpr const char* BRAIN_SESSION_KEY = "__company_brain_session__";

session::Session new_brain_session();
// Always the 256-dimension hashing embedder, whatever get_embedder gives.
std::shared_ptr<const Embedder> get_brain_embedder();

// A new entry id: the 32 hex digits of a random (version 4) UUID.
std::string new_entry_id();

// Pseudonymises the content in the knowledge session, embeds the result and
// appends the entry (new id, rounded vector, the current local time). A
// store whose dim is 0 takes the embedder's dimension. The new entry.
BrainEntry add_entry(BrainStore& store, session::Session& brain_session, const Embedder& embedder,
                     const std::string& content, const std::vector<std::string>& tags = {},
                     const std::string& source_case_id = "");

// Up to k entries for the query, best first. The query is pseudonymised in
// a copy of the knowledge session, so new values of the query are not kept.
std::vector<BrainEntry> search_entries(const BrainStore& store, const session::Session& brain_session,
                                       const Embedder& embedder, const std::string& query, long k = 5);

// The hits as lines "- {snippet}" pseudonymised in the case session (its own
// mode; the given pattern groups, else the knowledge groups), with every
// real value the case already knows replaced by its surrogate.
std::u32string project_into_case(const std::vector<BrainEntry>& hits, const session::Session& brain_session,
                                 session::Session& case_session, const api::AnonymizeOptions& rules);

// Replaces, longest first, every whole-word occurrence of a real value of at
// least 4 characters that the case session maps to a different, non-empty
// surrogate.
std::u32string _apply_known_reals(std::u32string_view text, const session::Session& case_session);

}  // namespace kestravane::memory

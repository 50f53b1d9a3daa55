// Template candidates: the latest drafting requests per profession profile,
// kept so that the user can turn a repeated request into a template.
//
// A candidate holds the real request text, which is why it must belong to a
// case: deleting the case deletes its candidates. At most
// MAX_CANDIDATES_PER_PROFILE are kept, each for at most seven days (the
// vault drops expired ones when it hands the list out).
//
// Thread-safety: pure functions; the embedder is the caller's.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::templates {

inline constexpr double SIMILARITY_THRESHOLD = 0.9;
inline constexpr std::size_t MAX_CANDIDATES_PER_PROFILE = 5;

// Unit-length vectors for texts, one per text (a dot product is then the
// cosine similarity).
using Embedder = std::function<std::vector<std::vector<double>>(const std::vector<std::string>&)>;

// Appends {anon_text, real_text, created_at (now), case_id} and keeps the
// last five. An empty case id is refused (core::UserError): a real text
// without a case could never be deleted with it.
core::Json push_candidate(const core::Json& candidates, const std::string& anon_text, const std::string& real_text,
                          const std::string& case_id);

struct Similarity {
  bool similar = false;
  double similarity = 0.0;  // rounded to three decimals
};

// The best dot product of the new text's embedding with each candidate's
// pseudonymised text (embedded anew, one call per candidate); similar from
// SIMILARITY_THRESHOLD. No candidates: not similar, 0.0.
Similarity check_similarity(const core::Json& candidates, const std::string& anon_text, const Embedder& embed);

double cosine_similarity(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace kestravane::templates

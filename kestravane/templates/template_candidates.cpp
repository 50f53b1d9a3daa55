/*
 * Keeps a short list of past requests as JSON and measures how close a new request comes to them.
 * push_candidate returns a new list and leaves storing it to the caller; check_similarity embeds
 * the pseudonymised texts, never the real ones, and reports the best score.
 */
#include "kestravane/templates/template_candidates.h"

#include <algorithm>

#include "kestravane/core/clock.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/numbers.h"

namespace kestravane::templates {

core::Json push_candidate(const core::Json& candidates, const std::string& anon_text, const std::string& real_text,
                          const std::string& case_id) {
  if (case_id.empty())
    throw core::UserError(
        "push_candidate ohne case_id: ein realer Dokumenttext ohne Fallbezug hätte keinen Löschweg (Art. 17).");
  core::Json out = core::Json::array();
  if (candidates.is_array()) out = candidates;
  core::Json entry = core::Json::object();
  entry["anon_text"] = anon_text;
  entry["real_text"] = real_text;
  entry["created_at"] = core::clock().time();
  entry["case_id"] = case_id;
  // New entries go to the end, so erasing from the front drops the oldest. A list that arrives
  // with 7 entries grows to 8 and loses three.
  out.push_back(std::move(entry));
  while (out.size() > MAX_CANDIDATES_PER_PROFILE) out.erase(out.begin());
  return out;
}

double cosine_similarity(const std::vector<double>& a, const std::vector<double>& b) {
  double dot = 0.0;
  // Vectors of unequal length are compared over the shorter one.
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) dot += a[i] * b[i];
  return dot;
}

Similarity check_similarity(const core::Json& candidates, const std::string& anon_text, const Embedder& embed) {
  if (!candidates.is_array() || candidates.empty()) return {};
  const auto query = embed({anon_text});
  if (query.empty()) return {};
  double best = 0.0;
  bool any = false;
  for (const auto& c : candidates) {
    const std::string text = c.is_object() && c.contains("anon_text") && c["anon_text"].is_string()
                                 ? c["anon_text"].get<std::string>()
                                 : "";
    const auto vectors = embed({text});
    if (vectors.empty()) continue;
    const double s = cosine_similarity(query.front(), vectors.front());
    // The first score is taken as it is, so a best score below zero is not hidden by the initial
    // 0.0.
    best = any ? std::max(best, s) : s;
    any = true;
  }
  Similarity out;
  out.similarity = core::round_half_even(best, 3);
  out.similarity = out.similarity == 0.0 ? 0.0 : out.similarity;  // no negative zero
  // The unrounded score decides: 0.8996 is reported as 0.9 but is not similar.
  out.similar = best >= SIMILARITY_THRESHOLD;
  return out;
}

}  // namespace kestravane::templates

/*
 * Does the bookkeeping after a turn: it refreshes the case's history record and short summary, and
 * it compares the turn's pseudonymised text with the profile's earlier ones to report a repeat.
 * Both vault writers are noexcept and swallow failures, so a vault error costs the record but not
 * the answer.
 */
#include "kestravane/app/case_turn.h"

#include <cmath>

#include "kestravane/core/clock.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {
namespace {

constexpr std::size_t SUMMARY_PART_CHARS = 100;
constexpr std::size_t SUMMARY_CHARS = 200;

// Lengths count code points after whitespace is collapsed. A longer text is cut back to the last
// blank within its first 100 characters, so no word is split; without a blank all 100 stay.
std::u32string summary_part(std::string_view text) {
  std::u32string t = core::collapse_whitespace(core::to_u32_lenient(text));
  if (t.size() <= SUMMARY_PART_CHARS) return t;
  std::u32string head = t.substr(0, SUMMARY_PART_CHARS);
  const std::size_t blank = head.rfind(U' ');
  if (blank != std::u32string::npos) head.resize(blank);
  return head + U"…";
}

// A missing key or a value of another type reads as empty instead of throwing.
std::string text_of(const core::Json& meta, const char* key) {
  auto it = meta.find(key);
  return it != meta.end() && it->is_string() ? it->get<std::string>() : std::string();
}

core::Json suggestion(bool similar, double similarity) {
  core::Json j = core::Json::object();
  j["similar"] = similar;
  j["similarity"] = similarity;
  return j;
}

}  // namespace

std::string summarize(std::string_view first_message, std::string_view last_response) {
  std::vector<std::u32string> lines;
  for (std::string_view part : {first_message, last_response}) {
    std::u32string line = summary_part(part);
    if (!line.empty()) lines.push_back(std::move(line));
  }
  std::u32string out = core::join(U"\n", lines);
  // Two parts without blanks reach 101 characters each with their ellipsis, 203 with the line
  // break, so this cut is still needed.
  if (out.size() > SUMMARY_CHARS) out.resize(SUMMARY_CHARS);
  return core::to_utf8(out);
}

void record_case_turn(vault::Vault& vault, const std::string& case_id, const std::string& user_text,
                      const std::string& ai_text) noexcept {
  try {
    const core::Json meta = vault.update_case_history_meta(case_id, user_text, ai_text);
    vault.save_case_summary(case_id, summarize(text_of(meta, "first_message"), text_of(meta, "last_response")));
  } catch (...) {
    // The turn's answer does not depend on its bookkeeping.
  }
}

core::Json track_template_candidate(vault::Vault& vault, const std::string& profile, const std::string& real_text,
                                    const std::string& anon_text, const std::string& case_id,
                                    const TemplateSimilarity& similarity) noexcept {
  if (case_id.empty()) return suggestion(false, 0.0);
  try {
    core::Json candidates = vault.load_template_candidates(profile);
    if (!candidates.is_array()) candidates = core::Json::array();
    // The earlier texts are collected before the new entry is appended; otherwise the text would
    // be compared with itself.
    std::vector<std::u32string> earlier;
    for (const auto& c : candidates)
      if (c.is_object()) earlier.push_back(core::to_u32_lenient(text_of(c, "anon_text")));
    double best = 0.0;
    // Rounding comes before the threshold test, so 0.7996 is judged and reported as 0.8.
    if (!earlier.empty() && similarity) best = std::round(similarity(core::to_u32_lenient(anon_text), earlier) * 1000.0) / 1000.0;
    core::Json entry = core::Json::object();
    entry["anon_text"] = anon_text;
    entry["real_text"] = real_text;
    entry["created_at"] = core::clock().time();
    entry["case_id"] = case_id;
    // New entries go to the end, so trimming from the front drops the oldest.
    candidates.push_back(std::move(entry));
    while (candidates.size() > TEMPLATE_CANDIDATES_KEPT) candidates.erase(candidates.begin());
    vault.save_template_candidates(profile, candidates);
    return suggestion(best >= TEMPLATE_SIMILAR_AT, best);
  } catch (...) {
    return suggestion(false, 0.0);
  }
}

}  // namespace kestravane::app

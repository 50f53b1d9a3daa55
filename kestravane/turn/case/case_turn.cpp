/*
 * Writes a finished turn into the case's history meta, derives the list summary from what the
 * vault returns, and compares drafts with earlier candidates. The two recording functions are
 * noexcept and catch everything, because an escaping exception would end the process.
 */
#include "kestravane/turn/case/case_turn.h"

#include "kestravane/core/clock.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/memory/embedder.h"
#include "kestravane/vault/vault.h"

namespace kestravane::turn {
namespace {

constexpr std::size_t SUMMARY_PART_CHARS = 100;
constexpr std::size_t SUMMARY_CHARS = 200;

std::u32string summary_part(std::string_view text) {
  std::u32string t = core::collapse_whitespace(core::to_u32_lenient(text));
  if (t.size() <= SUMMARY_PART_CHARS) return t;
  std::u32string head = t.substr(0, SUMMARY_PART_CHARS);
  // Cuts at a word boundary: with the last blank at index 96, 96 characters and the ellipsis
  // remain. A text without a blank keeps 100 and comes to 101 with the ellipsis. Lengths count
  // code points, not bytes.
  const std::size_t blank = head.rfind(U' ');
  if (blank != std::u32string::npos) head.resize(blank);
  return head + U"…";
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
  // Two parts cut without a blank give 101 + 1 + 101 = 203 characters, so this last cut can take
  // the second ellipsis with it.
  if (out.size() > SUMMARY_CHARS) out.resize(SUMMARY_CHARS);
  return core::to_utf8(out);
}

void record_case_turn(vault::Vault& vault, const std::string& case_id, const std::string& user_text,
                      const std::string& ai_text) noexcept {
  try {
    const core::Json meta = vault.update_case_history_meta(case_id, user_text, ai_text);
    vault.save_case_summary(case_id,
                            summarize(core::text_field(meta, "first_message"), core::text_field(meta, "last_response")));
  } catch (...) {
    // The turn's answer does not depend on its bookkeeping.
  }
}

core::Json track_template_candidate(vault::Vault& vault, const std::string& profile, const std::string& real_text,
                                    const std::string& anon_text, const std::string& case_id) noexcept {
  if (case_id.empty()) return suggestion(false, 0.0);
  try {
    const core::Json candidates = vault.load_template_candidates(profile);
    const templates::Embedder embedder = [](const std::vector<std::string>& texts) {
      return memory::get_embedder()->embed_utf8(texts);
    };
    // Compared before the draft is pushed, otherwise it would be measured against itself. If this
    // throws, the draft is not stored either.
    const templates::Similarity similarity = templates::check_similarity(candidates, anon_text, embedder);
    vault.save_template_candidates(profile, templates::push_candidate(candidates, anon_text, real_text, case_id));
    return suggestion(similarity.similar, similarity.similarity);
  } catch (...) {
    // Also reached when the save fails; a similarity already computed is then dropped.
    return suggestion(false, 0.0);
  }
}

}  // namespace kestravane::turn

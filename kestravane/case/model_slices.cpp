/*
 * Supplies the steps of a model run over a case's documents. Stored chunks are selected and
 * sorted, joined into one text, cut into slices and framed as prompts; ask_model checks and sends
 * each prompt and books the call in the ModelRun. The citation check then works on the collected
 * refs.
 */
#include "kestravane/case/model_slices.h"

#include <algorithm>
#include <set>

#include "kestravane/case/restored_document.h"
#include "kestravane/case/table_values.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/tripwire.h"

namespace kestravane::cases {

ModelCall model_call_for(api::ChatClient& client, const std::string& case_id) {
  // The client is captured by reference and must outlive the returned call; the case id is copied.
  return [&client, case_id](const std::string& prompt) { return client.generate_raw(prompt, "", case_id); };
}

core::Json SkippedDocument::to_dict(std::string_view lang) const {
  return core::Json{{"file_name", file_name}, {"reason", say_or(lang, wording, reason)}};
}

void ModelRun::put_into(core::Json& d, std::string_view lang) const {
  core::Json skips = core::Json::array();
  for (const auto& s : skipped) skips.push_back(s.to_dict(lang));
  d["skipped"] = std::move(skips);
  d["calls"] = calls;
  core::Json u = core::Json::object();
  for (const auto& [key, value] : usage) u[key] = value;
  d["usage"] = std::move(u);
}

std::vector<const CaseDocument*> by_file_name(const CaseDocumentIndex& index) {
  std::vector<const CaseDocument*> docs;
  for (const auto& d : index.documents()) docs.push_back(&d);
  // The result holds pointers, so it must not outlive the index's documents. Documents with the
  // same file name keep their order from the index.
  std::stable_sort(docs.begin(), docs.end(),
                   [](const CaseDocument* a, const CaseDocument* b) { return a->file_name < b->file_name; });
  return docs;
}

DocumentText join_chunks(const std::vector<core::Json>& chunks) {
  DocumentText t;
  for (const auto& c : chunks) {
    // Tests the pieces, not the joined text, so an empty first chunk still gets its separator.
    // Pieces of 5 and 3 characters start at 0 and 7.
    if (!t.pieces.empty()) t.joined += U"\n\n";
    t.starts.push_back(t.joined.size());
    t.pieces.push_back(core::to_u32_lenient(table_text(c, "anon_text")));
    t.joined += t.pieces.back();
  }
  return t;
}

std::vector<std::u32string_view> budget_slices(std::u32string_view text) {
  std::vector<std::u32string_view> out;
  // 25,000 code points give slices of 12,000, 12,000 and 1,000; an empty text gives none. The
  // slices are views, so the text must outlive them.
  for (std::size_t pos = 0; pos < text.size(); pos += CHAR_BUDGET) out.push_back(text.substr(pos, CHAR_BUDGET));
  return out;
}

std::string document_prompt(std::string_view instructions, const std::string& type_label, std::u32string_view slice) {
  std::string prompt(instructions);
  prompt += "\n\n";
  if (!type_label.empty()) prompt += "Dokumentart laut Klassifikation: " + type_label + ".\n\n";
  prompt += "<<<DOKUMENT>>>\n" + core::to_utf8(slice) + "\n<<<ENDE>>>";
  return prompt;
}

std::string ask_model(const std::string& prompt, const session::Session& session, const ModelCall& call,
                      ModelRun& run) {
  // Runs over the whole prompt, including instructions and label, and must stay ahead of the call:
  // if it throws, nothing is sent or counted. A call that throws is not counted either.
  engine::assert_safe(std::u32string_view(core::to_u32_lenient(prompt)), &session);
  api::RawResult answer = call(prompt);
  ++run.calls;
  for (const auto& [key, value] : answer.usage) run.usage[key] += value;
  return answer.text;
}

std::vector<core::Json> chunks_of(const core::Json& chunks, const std::string& doc_sha) {
  std::vector<core::Json> out;
  if (chunks.is_array())
    for (const auto& c : chunks)
      if (c.is_object() && !doc_sha.empty() && table_text(c, "sha256") == doc_sha) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const core::Json& a, const core::Json& b) {
    return chunk_number(a, "index") < chunk_number(b, "index");
  });
  return out;
}

void assert_cited_in(const std::vector<SourceRef>& refs, const CaseDocumentIndex& index, const char* what) {
  if (refs.empty()) return;
  const auto& hashes = index.hashes();
  assert_cited(refs, std::set<std::string>(hashes.begin(), hashes.end()), what);
}

}  // namespace kestravane::cases

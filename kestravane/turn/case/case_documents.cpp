/*
 * Reads a case's stored chunks and document index from the vault and answers questions from them.
 * A question goes to the semantic index when a usable one is stored, else through the full set of
 * chunks; both ways merge their citations with dedup_refs and store the session before returning.
 * Rebuilding the index is a separate step that the answer does not trigger. Invoice extraction
 * works on a given text and does not touch the vault.
 */
#include "kestravane/turn/case/case_documents.h"

#include <algorithm>
#include <tuple>

#include "kestravane/core/utf.h"
#include "kestravane/ingest/reason.h"
#include "kestravane/memory/case_index.h"
#include "kestravane/memory/case_retrieval.h"
#include "kestravane/memory/embedder.h"
#include "kestravane/structured/invoice.h"
#include "kestravane/turn/case/case_store.h"
#include "kestravane/vault/vault.h"

namespace kestravane::turn {
namespace {

using core::Json;

// Maps a document hash to its source path. Many chunks share one hash; emplace keeps the path of
// the first and ignores later ones. Chunks without a hash are left out, as they would all meet
// under the empty key.
std::map<std::string, std::string> paths_by_sha(const std::vector<ingest::AnonChunk>& chunks) {
  std::map<std::string, std::string> out;
  for (const auto& c : chunks)
    if (!c.sha256.empty()) out.emplace(c.sha256, c.source_path);
  return out;
}

}  // namespace

cases::CaseDocumentIndex case_document_index(vault::Vault& vault, const std::string& case_id) {
  return cases::CaseDocumentIndex::from_dict(vault.load_case_documents(case_id));
}

void save_case_document_index(vault::Vault& vault, const std::string& case_id, const cases::CaseDocumentIndex& index) {
  vault.save_case_documents(case_id, index.to_dict());
}

std::size_t rebuild_index(vault::Vault& vault, const std::string& case_id) {
  const std::vector<ingest::AnonChunk> chunks = ingest::chunks_from_dicts(vault.load_documents(case_id));
  if (chunks.empty()) return 0;
  const auto embedder = memory::get_embedder();
  std::optional<memory::MemoryStore> previous;
  if (auto stored = vault.load_index(case_id)) previous = memory::MemoryStore::from_dict(*stored);
  // The earlier index is passed in as a source of vectors to reuse; a null pointer means that
  // everything is embedded afresh.
  const memory::MemoryStore store = memory::build_index(chunks, *embedder, previous ? &*previous : nullptr);
  vault.save_index(case_id, store.to_dict());
  return store.size();
}

Json unreviewed_documents(vault::Vault& vault, const std::string& case_id) {
  Json out = Json::array();
  if (case_id.empty()) return out;
  try {
    const cases::CaseDocumentIndex index = case_document_index(vault, case_id);
    for (const cases::CaseDocument& d : index.documents())
      if (!d.ignored && d.pii_review != REVIEW_CONFIRMED)
        out.push_back(Json{{"source", d.source_path}, {"file_name", d.file_name}});
  } catch (...) {
    // A failure halfway drops the entries gathered so far, so the caller gets the full list or an
    // empty one, not a part of it.
    return Json::array();
  }
  return out;
}

Json dedup_refs(const std::vector<cases::SourceRef>& refs, const std::map<std::string, std::string>& path_by_sha) {
  std::vector<cases::SourceRef> kept;
  // Runs parallel to kept: paths[i] belongs to kept[i], so both must grow in the same step.
  std::vector<std::string> paths;
  for (const cases::SourceRef& r : refs) {
    auto same = std::find_if(kept.begin(), kept.end(), [&](const cases::SourceRef& k) {
      return std::tie(k.file_name, k.page, k.locator) == std::tie(r.file_name, r.page, r.locator);
    });
    // The first citation of a key fixes its place in the output and its source path; a hash
    // without a known path gives an empty string.
    if (same == kept.end()) {
      kept.push_back(r);
      auto p = path_by_sha.find(r.doc_sha);
      paths.push_back(p == path_by_sha.end() ? std::string() : p->second);
      continue;
    }
    // Widens the kept record to cover both citations: 100 to 180 and 150 to 240 on the same page
    // become 100 to 240. Text between two spans that do not touch is covered as well.
    same->char_start = std::min(same->char_start, r.char_start);
    same->char_end = std::max(same->char_end, r.char_end);
    same->page_end = std::max(same->page_end, r.page_end);
  }
  Json out = Json::array();
  for (std::size_t i = 0; i < kept.size(); ++i) {
    Json d = cases::to_dict(kept[i]);  // the label is computed from the merged fields
    d["source_path"] = paths[i];
    out.push_back(std::move(d));
  }
  return out;
}

Json answer_over_case_docs(vault::Vault& vault, const std::string& case_id, const std::u32string& question,
                           session::Session& session, api::ChatClient& client, const RuleOptions& rules,
                           const std::u32string& system_prompt) {
  const std::vector<ingest::AnonChunk> chunks = ingest::chunks_from_dicts(vault.load_documents(case_id));
  const std::map<std::string, std::string> path_by_sha = paths_by_sha(chunks);
  // The session's mode goes into the options here, so it must be set before the call.
  const api::AnonymizeOptions options = rules.anonymize_options(session.mode);
  const auto embedder = memory::get_embedder();
  // The profile instruction is a text of the system; its fixed rules name an
  // example person ("Herr Thomas"), which must not count as a real value.
  const api::AllowSet allow = {system_prompt};

  std::optional<memory::MemoryStore> store;
  if (auto stored = vault.load_index(case_id)) store = memory::MemoryStore::from_dict(*stored);

  Json data = Json::object();
  // Vectors of different embedders cannot be compared, so an index built with another one is
  // passed over, just like a missing or empty one, and the question goes to all chunks.
  if (store && !store->empty() && store->embedder_name == embedder->name()) {
    const memory::RetrievalAnswer r =
        memory::answer_with_retrieval(question, *store, *embedder, session, client, 5, system_prompt, options, &allow);
    // Comes after the answer, so a model call that throws leaves the stored session as it was. The
    // other branch keeps the same order.
    store_case_session(vault, case_id, session);
    data["answer"] = r.answer;
    data["sources"] = r.sources;
    data["refs"] = dedup_refs(r.refs, path_by_sha);
    data["chunks_used"] = r.chunks_used;
    data["mode"] = "retrieval";
    return data;
  }
  const ingest::AnswerResult r = ingest::answer(question, chunks, session, client, system_prompt, options, &allow);
  store_case_session(vault, case_id, session);
  const Json refs = dedup_refs(r.refs, path_by_sha);
  Json sources = Json::array();
  // File names in order of first citation, without repeats: refs to a.pdf page 1, a.pdf page 3 and
  // b.pdf give a.pdf, b.pdf. The retrieval branch takes its sources from the result instead.
  for (const Json& ref : refs) {
    const std::string name = ref.value("file_name", "");
    if (std::find(sources.begin(), sources.end(), Json(name)) == sources.end()) sources.push_back(name);
  }
  data["answer"] = r.answer;
  data["sources"] = std::move(sources);
  data["refs"] = refs;
  data["chunks_used"] = r.chunks_used;
  data["mode"] = "map-reduce";
  return data;
}

// Works on the caller's session and stores nothing; keeping the session is up to the caller.
Json extract_invoice(const std::u32string& text, session::Session& session, api::ChatClient& client,
                     const std::u32string& system_prompt, const RuleOptions& rules) {
  const api::AllowSet allow = {system_prompt};  // the profile instruction, a text of the system
  const structured::InvoiceExtraction x =
      structured::extract_invoice(text, session, client, system_prompt, rules.anonymize_options(session.mode), &allow);
  return Json{{"invoice", structured::to_dict(x.invoice)}, {"validation", structured::to_dict(x.validation)}};
}

}  // namespace kestravane::turn

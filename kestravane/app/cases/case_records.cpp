/*
 * Reads, repairs and rewrites a case's party records. Parties are stored under pseudonyms, so each
 * comparison by name first looks up the real value in the session and then normalises it. Roles
 * feed the stored party hashes, which is why a changed role has to be followed by
 * refresh_party_hashes. RestoredDocuments serves the analyses with real texts and with citations
 * for offsets in them.
 */
#include "kestravane/app/cases/case_records.h"

#include <algorithm>

#include "kestravane/case/blueprint/blueprint_registry.h"
#include "kestravane/case/conflicts.h"
#include "kestravane/case/table_values.h"
#include "kestravane/clients/client.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/utf.h"
#include "kestravane/turn/case/case_context.h"
#include "kestravane/turn/case/case_documents.h"
#include "kestravane/vault/vault.h"

namespace kestravane::app {

void put_ingested_document(cases::CaseDocumentIndex& index, cases::CaseDocument doc) {
  // The review state is copied before put, which replaces the record that old points to.
  if (const cases::CaseDocument* old = index.get(doc.doc_sha)) doc.pii_review = old->pii_review;
  index.put(std::move(doc));
}

std::string party_real_name(const session::Session& session, const cases::Party& party) {
  // The lookup is exact: the display name must equal the session's key character for character,
  // with no normalisation.
  auto it = session.fake_to_real.find(core::to_u32_lenient(party.display_name));
  return it == session.fake_to_real.end() ? std::string() : core::to_utf8(it->second);
}

std::function<std::string(const cases::Party&)> real_names_of(const session::Session& session) {
  // The function captures the session by reference, so the session must outlive it.
  return [&session](const cases::Party& p) { return party_real_name(session, p); };
}

cases::CasePartyIndex case_party_index(vault::Vault& vault, const std::string& case_id,
                                       const session::Session& session) {
  cases::CasePartyIndex index = cases::CasePartyIndex::from_dict(vault.load_case_parties(case_id));
  const std::size_t merged = index.compact() + index.compact_by_real_name(real_names_of(session));
  if (merged > 0) vault.save_case_parties(case_id, index.to_dict());
  return index;
}

std::vector<std::pair<std::string, std::pair<std::string, std::string>>> own_party_hashes(
    const cases::CasePartyIndex& index, const session::Session& session, const std::string& salt) {
  std::vector<std::pair<std::string, std::pair<std::string, std::string>>> out;
  for (const auto& p : index.parties()) {
    // Parties without a role or without a real value are skipped as well, so the result can be
    // shorter than the party list.
    if (p.role.empty()) continue;
    const std::string real = party_real_name(session, p);
    if (real.empty() || cases::normalize_name(real).empty()) continue;
    out.push_back({cases::name_hmac(real, salt), {p.party_id, p.role}});
  }
  return out;
}

void refresh_party_hashes(vault::Vault& vault, const std::string& case_id, const cases::CasePartyIndex& index,
                          const session::Session& session) {
  core::Json hashes = core::Json::object();
  // The object is built from nothing, so a party that lost its role drops out of the stored
  // hashes. If two parties share a hash, the later one's role stays.
  for (const auto& [hash, party] : own_party_hashes(index, session, vault.conflict_salt())) hashes[hash] = party.second;
  vault.save_party_hashes(case_id, hashes);
}

cases::BlueprintPtr case_blueprint(const cases::CaseDocumentIndex& index) {
  if (index.blueprint.empty()) return nullptr;
  auto bp = cases::get(index.blueprint);
  // Unlike this function, the two that apply a client's role treat an unregistered type as a
  // reason to do nothing.
  if (!bp) throw core::UserError("Unbekannte Aktenart: " + index.blueprint);
  return bp;
}

bool give_client_role(cases::CasePartyIndex& index, const session::Session& session, const clients::Client& client,
                      const cases::Blueprint* blueprint) {
  if (client.role.empty()) return false;
  const std::string wanted = cases::normalize_name(client.display_name);
  if (wanted.empty()) return false;
  // A null blueprint means that no list of roles restricts the client's role.
  if (blueprint) {
    const auto& roles = blueprint->party_roles;
    if (std::find(roles.begin(), roles.end(), client.role) == roles.end()) return false;
  }
  for (const auto& p : index.parties()) {
    const std::string real = party_real_name(session, p);
    if (real.empty() || cases::normalize_name(real) != wanted) continue;
    // The first party with the wanted name decides. If its role is already set, the search ends
    // without trying later parties of the same name.
    if (p.role_source == cases::ROLE_SET) return false;
    cases::Party* party = index.get(p.party_id);
    party->role = client.role;
    party->role_source = cases::ROLE_SET;
    party->role_evidence = cases::ROLE_FROM_CLIENT;
    return true;
  }
  return false;
}

void give_bound_client_role(vault::Vault& vault, const std::string& case_id, cases::CasePartyIndex& index,
                            const session::Session& session) {
  if (session.bound_client_id.empty()) return;
  const auto client = turn::find_client(vault, session.bound_client_id);
  if (!client) return;
  const cases::CaseDocumentIndex docs = turn::case_document_index(vault, case_id);
  const auto bp = docs.blueprint.empty() ? nullptr : cases::get(docs.blueprint);
  // With no type set, bp is null and the role passes unchecked. With a type set but no longer
  // registered, the role cannot be checked and is not given.
  if (docs.blueprint.empty() || bp) give_client_role(index, session, *client, bp.get());
}

void apply_client_role(vault::Vault& vault, const std::string& case_id, const session::Session& session,
                       const clients::Client& client) {
  const cases::CaseDocumentIndex docs = turn::case_document_index(vault, case_id);
  const auto bp = docs.blueprint.empty() ? nullptr : cases::get(docs.blueprint);
  if (!docs.blueprint.empty() && !bp) return;
  // Loaded only after the type check, since loading can itself store a repaired index.
  cases::CasePartyIndex index = case_party_index(vault, case_id, session);
  if (!give_client_role(index, session, client, bp.get())) return;
  vault.save_case_parties(case_id, index.to_dict());
  // The hashes carry the roles, so they are rewritten after the index; otherwise the conflict
  // check of other cases would still see the old role.
  refresh_party_hashes(vault, case_id, index, session);
}

std::map<std::string, cases::SourceRef> first_chunk_refs(const core::Json& chunks) {
  std::map<std::string, cases::SourceRef> out;
  if (!chunks.is_array()) return out;
  for (const auto& c : chunks) {
    const std::string sha = cases::table_text(c, "sha256");
    // Later chunks of a hash already seen are skipped, so stored order decides which chunk is
    // cited. Chunks without a hash cannot be assigned and are left out.
    if (sha.empty() || out.count(sha)) continue;
    cases::SourceRef ref = cases::document_ref(sha, cases::file_name_of(cases::table_text(c, "source_path")));
    ref.page = static_cast<int>(cases::chunk_number(c, "page"));
    ref.page_end = static_cast<int>(cases::chunk_number(c, "page_end"));
    ref.char_start = static_cast<int>(cases::chunk_number(c, "char_start"));
    ref.char_end = static_cast<int>(cases::chunk_number(c, "char_end"));
    ref.locator = cases::table_text(c, "locator");
    out.emplace(sha, std::move(ref));
  }
  return out;
}

const cases::RestoredDocument& RestoredDocuments::of(const cases::CaseDocument& doc) {
  auto it = cache_.find(doc.doc_sha);
  if (it != cache_.end()) return it->second;
  const core::Json own = cases::document_chunks(chunks_, "", doc.doc_sha);
  // The returned reference stays valid while further documents are restored, because std::map does
  // not move its elements on insertion. compare_case relies on this when it holds two texts at
  // once.
  return cache_.emplace(doc.doc_sha, cases::restore_chunks(own, &session_)).first->second;
}

cases::SourceRef RestoredDocuments::ref_for(const cases::CaseDocument& doc, std::size_t offset) {
  // The offset counts in the restored text, not in the stored pseudonymised chunks.
  return cases::ref_for(of(doc), doc.doc_sha, doc.file_name, offset);
}

}  // namespace kestravane::app

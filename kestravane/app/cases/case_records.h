// The facade's shared helpers for a case's party index beside its document
// index (turn/case/case_documents.h): putting a read document into the
// document index, repairing and storing the party index, the party hashes
// the conflict check compares across cases, the role a bound client gives
// its party, and the restored real text of a case document with the
// citation of an offset in it.
//
// The ingest methods, the case analyses and the client binding all use
// these, so every road reads and writes the records the same way.
//
// Thread-safety: the vault locks itself. Whoever reads the party index
// (which may store a repaired index) or changes either index holds the
// case's lock; the session passed in belongs to that caller.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "kestravane/case/blueprint/blueprint.h"
#include "kestravane/case/case_document.h"
#include "kestravane/case/parties.h"
#include "kestravane/case/restored_document.h"
#include "kestravane/core/json.h"
#include "kestravane/session/session.h"

namespace kestravane::vault {
class Vault;
}
namespace kestravane::clients {
struct Client;
}

namespace kestravane::app {

// Puts a freshly read document's record into the index: it replaces the
// record of the same hash but keeps that record's review state (a new
// document starts "offen").
void put_ingested_document(cases::CaseDocumentIndex& index, cases::CaseDocument doc);

// The real value of a party's pseudonym in the session ("" when none).
std::string party_real_name(const session::Session& session, const cases::Party& party);
std::function<std::string(const cases::Party&)> real_names_of(const session::Session& session);

// The case's party index, repaired (merged by pseudonym tokens, then by the
// real names behind them) and stored again when a repair merged anything.
// The caller holds the case's lock.
cases::CasePartyIndex case_party_index(vault::Vault& vault, const std::string& case_id,
                                       const session::Session& session);

// Recomputes and stores the case's party hashes: name HMAC -> role for
// every party with a role whose pseudonym has a real value in the session.
void refresh_party_hashes(vault::Vault& vault, const std::string& case_id, const cases::CasePartyIndex& index,
                          const session::Session& session);

// This case's parties for the conflict check: name HMAC -> (party id,
// role), in index order. Parties whose real name has no comparison words
// (a name of titles only) are left out: their hashes would all be equal.
std::vector<std::pair<std::string, std::pair<std::string, std::string>>> own_party_hashes(
    const cases::CasePartyIndex& index, const session::Session& session, const std::string& salt);

// Gives the party of a bound client the client's role: nothing happens when
// the client has no role, when the case's type does not list that role, or
// when the client's name has no comparison words; otherwise the first party
// whose pseudonym's real value compares equal to the client's name takes
// the role ("gesetzt", "aus dem Kundendatensatz"), unless its role was
// already set that way (by the user or a client). The party index and the
// party hashes are stored. The caller holds the case's lock.
void apply_client_role(vault::Vault& vault, const std::string& case_id, const session::Session& session,
                       const clients::Client& client);

// The same on a party index in hand, without storing it: whether the
// client's party took the role.
bool give_client_role(cases::CasePartyIndex& index, const session::Session& session, const clients::Client& client,
                      const cases::Blueprint* blueprint);

// Gives the party of the case's bound client (if any) the client's role in
// the index in hand, whenever the parties are written: a client bound before
// the documents that name it were read has no party at binding time. The
// caller stores the index.
void give_bound_client_role(vault::Vault& vault, const std::string& case_id, cases::CasePartyIndex& index,
                            const session::Session& session);

// The case type named by a document index: nullptr when none is set;
// throws the user error "Unbekannte Aktenart: {name}" when the name is no
// longer registered.
cases::BlueprintPtr case_blueprint(const cases::CaseDocumentIndex& index);

// For every document hash of the stored chunks, the citation of its first
// stored chunk.
std::map<std::string, cases::SourceRef> first_chunk_refs(const core::Json& chunks);

// The restored real texts of a case's documents, each restored once. Keeps
// its own copy of the session it restores with.
class RestoredDocuments {
 public:
  RestoredDocuments(core::Json chunks, session::Session session)
      : chunks_(std::move(chunks)), session_(std::move(session)) {}
  const cases::RestoredDocument& of(const cases::CaseDocument& doc);
  // The citation of an offset in a document's restored text.
  cases::SourceRef ref_for(const cases::CaseDocument& doc, std::size_t offset);

 private:
  core::Json chunks_;
  session::Session session_;
  std::map<std::string, cases::RestoredDocument> cache_;
};

}  // namespace kestravane::app

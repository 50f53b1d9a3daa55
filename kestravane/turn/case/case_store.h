// Loading and storing a case's Session for one request: the one road of
// every load-change-save of a case (preview, send, client binding,
// connector switch, ...).
//
// Callers hold the case's lock (TurnHost::case_lock) from the load
// until after the store, so that two requests of one case never interleave
// and a deletion of the case (which takes the same lock) never lands
// between them. CaseSession does exactly that and is the way to use it:
//
//   CaseSession cs(host, case_id);  // vault required, case locked, session loaded
//   ... change cs.session() ...
//   cs.store();                     // with a case id: stored before the lock goes
//
// A case id that the open vault does not know gives a new session, which
// becomes a stored case when it is stored. A request that found the case
// stored and finds it gone before storing (deleted meanwhile) stores
// nothing: case_is_stored tells it.
//
// Thread-safety: the functions touch only the vault (which locks itself)
// and the session the caller owns; a CaseSession belongs to one request.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "kestravane/session/session.h"
#include "kestravane/turn/case/turn_host.h"

namespace kestravane::turn {

// The open vault; the user error "Vault ist gesperrt. Bitte entsperren."
// when none is held.
std::shared_ptr<vault::Vault> require_vault(const TurnHost& host);

// The case's stored session (with the mappings of flags resolved as false
// positives retired), or a new session with this case id.
session::Session load_or_new_session(vault::Vault* vault, const std::string& case_id);

// The case's stored session (with the mappings of flags resolved as false
// positives retired), or none when the case has none. Reads only.
std::optional<session::Session> load_case_session(vault::Vault& vault, const std::string& case_id);

// Whether the vault holds a session for the case.
bool case_is_stored(vault::Vault& vault, const std::string& case_id);

// Applies the session's pending history rewrites to the case's stored
// history and empties the list; the number of replacements.
std::size_t flush_history_rewrites(vault::Vault& vault, const std::string& case_id, session::Session& session);

// Flushes the pending history rewrites and stores the session.
void store_case_session(vault::Vault& vault, const std::string& case_id, session::Session& session);

// One load-change-save of a case's session under the case's lock.
class CaseSession {
 public:
  // Requires the open vault, takes the case's lock (the empty case id is a
  // key like any other) and loads the session or starts a new one.
  CaseSession(TurnHost& host, std::string case_id);
  CaseSession(const CaseSession&) = delete;
  CaseSession& operator=(const CaseSession&) = delete;

  vault::Vault& vault() { return *vault_; }
  session::Session& session() { return session_; }
  const std::string& case_id() const { return case_id_; }
  // A stored session was loaded (the case existed when the lock was taken).
  bool was_stored() const { return was_stored_; }
  // With a non-empty case id: flushes the history rewrites and stores the
  // session. Without one nothing is stored.
  void store();

 private:
  std::shared_ptr<vault::Vault> vault_;
  std::string case_id_;
  std::unique_lock<std::mutex> lock_;
  bool was_stored_ = false;
  session::Session session_;
};

}  // namespace kestravane::turn

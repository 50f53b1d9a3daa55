/*
 * Loads a case's session from the vault, retires its false-positive mappings on the way, and
 * writes it back together with pending history rewrites. Both loaders go through load_stored, so
 * they see the same cleaned session; they differ in what they give when nothing is stored.
 */
#include "kestravane/turn/case/case_store.h"

#include <algorithm>
#include <optional>

#include "kestravane/core/errors.h"
#include "kestravane/core/utf.h"
#include "kestravane/turn/case/retired_mappings.h"
#include "kestravane/vault/vault.h"

namespace kestravane::turn {

std::shared_ptr<vault::Vault> require_vault(const TurnHost& host) {
  auto vault = host.vault();
  if (!vault) throw core::UserError("Vault ist gesperrt. Bitte entsperren.");
  return vault;
}

namespace {

// The stored session with the false-positive mappings retired, or none.
std::optional<session::Session> load_stored(vault::Vault* vault, const std::string& case_id) {
  if (case_id.empty() || !vault) return std::nullopt;
  auto stored = vault->load_session(case_id);
  // Changes the loaded copy alone; the vault keeps the old mappings until the session is stored
  // again.
  if (stored) drop_false_positive_mappings(*stored);
  return stored;
}

}  // namespace

session::Session load_or_new_session(vault::Vault* vault, const std::string& case_id) {
  if (auto stored = load_stored(vault, case_id)) return std::move(*stored);
  session::Session fresh;
  fresh.case_id = case_id;
  return fresh;
}

std::optional<session::Session> load_case_session(vault::Vault& vault, const std::string& case_id) {
  return load_stored(&vault, case_id);
}

bool case_is_stored(vault::Vault& vault, const std::string& case_id) {
  if (case_id.empty()) return false;
  const std::vector<std::string> ids = vault.list_cases();
  return std::find(ids.begin(), ids.end(), case_id) != ids.end();
}

std::size_t flush_history_rewrites(vault::Vault& vault, const std::string& case_id, session::Session& session) {
  if (session.history_rewrites.empty()) return 0;
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& [old_text, new_text] : session.history_rewrites)
    pairs.emplace_back(core::to_utf8(old_text), core::to_utf8(new_text));
  const std::size_t n = vault.rewrite_case_history(case_id, pairs);
  // Emptied after the vault call has returned, so a rewrite that throws keeps its pairs for the
  // next try.
  session.history_rewrites.clear();
  return n;
}

void store_case_session(vault::Vault& vault, const std::string& case_id, session::Session& session) {
  // Must come before the save, so that the session is written with its rewrite list already empty.
  flush_history_rewrites(vault, case_id, session);
  vault.save_session(case_id, session);
}

// Members are set up in the order of their declaration: a locked vault throws before any lock is
// taken, and case_id_ is ready when lock_ uses it. The session is loaded in the body, under the
// lock.
CaseSession::CaseSession(TurnHost& host, std::string case_id)
    : vault_(require_vault(host)), case_id_(std::move(case_id)), lock_(host.case_lock(case_id_)) {
  if (auto stored = load_stored(vault_.get(), case_id_)) {
    was_stored_ = true;
    session_ = std::move(*stored);
  } else {
    session_.case_id = case_id_;
  }
}

void CaseSession::store() {
  if (case_id_.empty()) return;
  store_case_session(*vault_, case_id_, session_);
}

}  // namespace kestravane::turn

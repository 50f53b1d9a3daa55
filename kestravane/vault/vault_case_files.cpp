// The per-case files of the vault: the bulky data of one case (document
// chunks, semantic index, document and party indexes) in its own encrypted
// file, read when the case needs it and written when it changes; the move
// of these sections out of a vault file written by an earlier version; and
// the removal of a case's files when the case is deleted.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>

#include "kestravane/core/crypto.h"
#include "kestravane/core/files.h"
#include "kestravane/core/random.h"
#include "kestravane/vault/case_payload.h"
#include "kestravane/vault/vault.h"

namespace kestravane::vault {

namespace fs = std::filesystem;

namespace {

// Case files kept in memory after use; the others are read again when needed.
constexpr std::size_t CASE_FILES_IN_MEMORY = 8;
constexpr const char* CASE_FILES_KEY = "__case_files_key__";
constexpr std::size_t CASE_FILE_NAME_HEX = 32;

bool exists_quietly(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

std::string msg_case_file_damaged(const fs::path& file) {
  return "Die Falldatei " + file.string() +
         " und ihre Sicherungen lassen sich nicht lesen (beschaedigt oder von einem anderen Vault). Bitte die Datei "
         "aus einer Datensicherung wiederherstellen und erneut entsperren.";
}

std::string strip_token(std::string token) {
  while (!token.empty() && (token.back() == '\n' || token.back() == '\r' || token.back() == ' ')) token.pop_back();
  return token;
}

}  // namespace

bool Vault::has_case_files_key() const {
  auto it = store_.find(CASE_FILES_KEY);
  return it != store_.end() && it->is_string() && it->get<std::string>().size() == 64;
}

// The Fernet key of the case files: 32 random bytes kept in the vault,
// created (and, with `save_new`, saved) on first use.
std::string Vault::case_files_key(bool save_new) {
  if (!case_key_.empty()) return case_key_;
  std::string raw;
  if (has_case_files_key()) {
    raw = core::hex_decode(store_[CASE_FILES_KEY].get<std::string>());
  } else if (save_new) {
    raw = salt_for(CASE_FILES_KEY);
  } else {
    raw = core::random().bytes(32);
    store_[CASE_FILES_KEY] = core::hex_encode(raw);
  }
  case_key_ = core::Fernet::key_from_bytes(raw);
  return case_key_;
}

// The file name is a keyed hash of the case id: the folder does not show
// which cases exist.
fs::path Vault::case_file_for(const std::string& case_id) {
  const std::string key = case_files_key();
  const std::string name_key = core::hmac_sha256(key, "case file names");
  return paths_.case_file(core::hmac_sha256_hex(name_key, case_id).substr(0, CASE_FILE_NAME_HEX));
}

std::optional<fs::path> Vault::case_file_path(const std::string& case_id) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  lock_check();
  if (!has_case_files_key()) return std::nullopt;
  return case_file_for(case_id);
}

void Vault::forget_case_files() {
  case_files_.clear();
  case_lru_.clear();
  case_key_.clear();
}

// The case's sections, read from its file on first use. A file that fails
// its MAC check or belongs to another case id is passed over for the newest
// backup that reads; when none does, VaultError.
Vault::CaseFile& Vault::case_file(const std::string& case_id) {
  if (auto it = case_files_.find(case_id); it != case_files_.end()) {
    case_lru_.remove(case_id);
    case_lru_.push_front(case_id);
    return it->second;
  }
  const std::string key = case_files_key();
  const fs::path file = case_file_for(case_id);
  CaseFile cf;
  bool any = false;
  bool loaded = false;
  for (int gen = 0; gen <= _BACKUP_GENERATIONS && !loaded; ++gen) {
    const fs::path p = gen == 0 ? file : VaultPaths::case_backup(file, gen);
    std::optional<std::string> bytes;
    try {
      bytes = core::read_file_if_exists(p);
    } catch (const std::exception&) {
      any = true;
      continue;
    }
    if (!bytes) continue;
    any = true;
    try {
      const std::string plain = core::Fernet(key).decrypt(strip_token(std::move(*bytes)));
      cf.sections = decode_case_payload(plain, case_id);
      // Read from a backup: the next change writes the file in any case.
      cf.digest = gen == 0 ? core::sha256_hex(plain) : std::string();
      if (gen == 0)
        if (auto stamp = FileStamp::of(p)) intact_.insert(*stamp);
      loaded = true;
    } catch (const std::exception&) {
      // Try the next generation.
    }
  }
  if (any && !loaded) throw VaultError(msg_case_file_damaged(file));
  auto [it, inserted] = case_files_.emplace(case_id, std::move(cf));
  case_lru_.push_front(case_id);
  while (case_lru_.size() > CASE_FILES_IN_MEMORY) {
    case_files_.erase(case_lru_.back());
    case_lru_.pop_back();
  }
  return it->second;
}

// Writes the case's file when its content differs from what the file
// holds. On failure the case is dropped from memory (it is read again from
// the last good file) and the error passes on.
void Vault::write_case_file(const std::string& case_id, CaseFile& cf) {
  const std::string plain = encode_case_payload(case_id, cf.sections);
  const std::string digest = core::sha256_hex(plain);
  const fs::path file = case_file_for(case_id);
  if (digest == cf.digest && exists_quietly(file)) return;
  const std::string key = case_files_key();
  try {
    core::make_dirs(paths_.case_dir, core::MODE_PRIVATE_DIR);
    write_generation(file, key, core::Fernet(key).encrypt(plain));
  } catch (...) {
    case_files_.erase(case_id);
    case_lru_.remove(case_id);
    throw;
  }
  cf.digest = digest;
  core::sync_dir(paths_.case_dir);
}

Json Vault::case_section_copy(const char* section, const std::string& case_id, Json empty) {
  if (!has_case_files_key()) return empty;
  const CaseFile& cf = case_file(case_id);
  auto it = cf.sections.find(section);
  return it == cf.sections.end() ? std::move(empty) : *it;
}

void Vault::set_case_section(const char* section, const std::string& case_id, Json value) {
  CaseFile& cf = case_file(case_id);
  cf.sections[section] = std::move(value);
  write_case_file(case_id, cf);
}

bool Vault::erase_case_sections(const std::string& case_id, std::initializer_list<const char*> sections) {
  if (!has_case_files_key()) return false;
  CaseFile& cf = case_file(case_id);
  bool removed = false;
  for (const char* s : sections) removed = cf.sections.erase(s) > 0 || removed;
  if (removed) write_case_file(case_id, cf);
  return removed;
}

// A vault written by an earlier version keeps the case sections inside. They
// move to case files once: every case file is written (replacing what an
// interrupted earlier move left), then the vault file without the sections;
// its previous form becomes .bak.1. Until that last save the vault file
// still holds everything, so a kill at any point loses nothing and the next
// open moves again.
void Vault::move_case_data_out() {
  bool any = false;
  std::vector<std::string> ids;
  for (const char* section : CASE_FILE_SECTIONS) {
    auto it = store_.find(section);
    if (it == store_.end()) continue;
    any = true;
    if (!it->is_object()) continue;
    for (const auto& [id, value] : it->items())
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  if (!any) return;
  case_files_key(false);  // stored with the vault's save below
  for (const std::string& id : ids) {
    CaseFile cf;
    for (const char* section : CASE_FILE_SECTIONS) {
      auto it = store_.find(section);
      if (it == store_.end() || !it->is_object()) continue;
      if (auto v = it->find(id); v != it->end()) cf.sections[section] = *v;
    }
    // Files of an interrupted earlier move are under a key that was never
    // stored: they go, the vault file's content replaces them.
    const fs::path file = case_file_for(id);
    for (int gen = _BACKUP_GENERATIONS; gen >= 0; --gen)
      ::unlink((gen == 0 ? file : VaultPaths::case_backup(file, gen)).c_str());
    write_case_file(id, cf);
  }
  for (const char* section : CASE_FILE_SECTIONS) store_.erase(section);
  case_files_.clear();
  case_lru_.clear();
  save();
}

// Removes the case file and its backups (backups first, so that an
// interrupted removal leaves the newest file, never only older ones).
// Returns whether any was there.
bool Vault::remove_case_files(const std::string& case_id, DeleteCaseResult& result) {
  case_files_.erase(case_id);
  case_lru_.remove(case_id);
  if (!has_case_files_key()) return false;
  const fs::path file = case_file_for(case_id);
  bool existed = false;
  for (int gen = _BACKUP_GENERATIONS; gen >= 0; --gen) {
    const fs::path p = gen == 0 ? file : VaultPaths::case_backup(file, gen);
    if (::unlink(p.c_str()) == 0) {
      existed = true;
      result.case_files_removed.push_back(p.filename().string());
    } else if (errno != ENOENT) {
      existed = true;
      result.case_files_left.push_back(p.filename().string());
    }
  }
  if (existed) {
    try {
      core::sync_dir(paths_.case_dir);
    } catch (const std::exception&) {
      // The names are gone from the folder in memory; a failed flush is no
      // reason to report the deletion as failed.
    }
  }
  return existed;
}

}  // namespace kestravane::vault

// Vault: the one encrypted file that holds everything identifying real
// people (case sessions, histories, documents, learned rules, API keys, ...).
//
// The store is one insertion-ordered JSON object kept in memory and written
// as a whole after every change: serialised with an indent of 2 and non-ASCII
// as itself, encrypted into a Fernet token whose key is PBKDF2-HMAC-SHA256 of
// the password over a 16-byte salt file, written to a new file, forced to
// disk and renamed over the vault file. Only then do the three backups
// rotate (the previous file becomes .bak.1), so a save that fails keeps
// every generation. A file that fails its MAC check never becomes or stays
// a generation; damaged backups found at unlock are reported.
// Top-level keys are case ids and reserved namespaces ("__name__").
//
// A missing vault file is a new vault only when no salt file and no backup
// is there; otherwise opening refuses with a message that says how to
// restore from a backup (a typo in the password must not make a new empty
// vault that pushes the real one out of the backups). Temporary files of
// interrupted writes are removed at every open and by case deletion
// (stale_files.h).
//
// Opening tries the recorded iteration count and, when that fails, the other
// known count once, so that a lost iteration record never locks the user out.
// A vault at the older count is re-encrypted under a fresh salt at the
// current count; the change of salt goes through a pending-key file so that
// the files on disk can always be opened, even if the process is killed at
// any point (an interrupted change is finished at the next open).
//
// The bulky per-case data (document chunks, semantic index, document and
// party indexes) is not in the vault file but in one encrypted case file per
// case (VaultPaths::case_dir, content in case_payload.h), written only when
// that case's data changes, with the same atomic write, backup rotation and
// MAC checks as the vault file. Case files are encrypted under a random key
// kept inside the vault (`__case_files_key__`), so they open exactly when
// the vault opens and a change of the password-derived key does not have to
// rewrite them. They are read when a case needs them (a few recently used
// ones stay in memory). A vault written by an earlier version, with these
// sections inside, moves them out at the first open: every case file is
// written first, then the vault file without them (its previous form stays
// in .bak.1); a kill in between repeats the move at the next open.
//
// A save whose content equals what the file already holds writes nothing.
//
// The vault locks itself lazily: the first operation after more than the
// timeout without activity fails with the inactivity message, every later one
// with the locked message, until `unlock`.
//
// Thread-safety: all operations may be called from any thread. One
// re-entrant lock guards the store, the key and every save, from an
// operation's first access to the store until its save has finished. It is
// the innermost lock of the backend: callers may hold their own locks, but no
// code runs under the vault's lock that takes another lock (the active-vault
// listeners are called outside it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/session/session.h"
#include "kestravane/vault/delete_case_result.h"
#include "kestravane/vault/legacy_api_key.h"
#include "kestravane/vault/stale_files.h"
#include "kestravane/vault/vault_error.h"
#include "kestravane/vault/vault_paths.h"

namespace kestravane::vault {

using core::Json;

// Iteration count for new vaults and after migration.
inline constexpr std::uint32_t PBKDF2_ITERATIONS = 600'000;
// Count of vaults written before the iteration record existed.
inline constexpr std::uint32_t LEGACY_PBKDF2_ITERATIONS = 100'000;
inline constexpr const char* _RESERVED_PREFIX = "__";

inline constexpr std::size_t HISTORY_MAX_STORED_MESSAGES = 400;
inline constexpr std::size_t HISTORY_MAX_FIELD_CHARS = 6000;
inline constexpr const char* HISTORY_FIELD_TRUNCATED_MARK = " [im Vault gekürzt]";

struct VaultOptions {
  int lock_timeout_minutes = 30;
  // The current count (new vaults, migration target) and the older one.
  // Tests lower both to stay fast; production keeps the defaults.
  std::uint32_t iterations = PBKDF2_ITERATIONS;
  std::uint32_t legacy_iterations = LEGACY_PBKDF2_ITERATIONS;
  // Publish the opened vault as the process-wide active vault.
  bool publish = true;
  // Clear-text API key of an older settings file, moved in at unlock.
  std::shared_ptr<LegacyApiKeySource> legacy_api_key;
  // Test hook: replaces the rename of a finished temporary file over the
  // vault file (std::filesystem::rename by default). Throwing from it is a
  // failed rename.
  std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)> rename;
};

// The key of one vault: derived from password, salt and iteration count.
// Exposed so that other encrypted files (the knowledge-base export) and
// tests use the same derivation.
std::string derive_key(std::string_view password, std::string_view salt, std::uint32_t iterations);

class Vault : public std::enable_shared_from_this<Vault> {
 public:
  // Opens the vault at `path` with `password`, creating it when there is no
  // vault file, no salt file and no backup (the vault file holding the
  // mirror salt, then salt file and iteration record). Raises VaultError
  // "Falsches Passwort oder beschaedigte Vault-Datei." for a wrong password
  // or a damaged file, and a VaultError naming the way to restore when the
  // vault file is missing beside a salt file or backups; file system errors
  // while creating the files pass through.
  Vault(const std::filesystem::path& path, std::string_view password, VaultOptions options = {});
  // Constructs and, unless options.publish is false, publishes the vault as
  // the active one.
  static std::shared_ptr<Vault> open(const std::filesystem::path& path, std::string_view password,
                                     VaultOptions options = {});
  ~Vault();
  Vault(const Vault&) = delete;
  Vault& operator=(const Vault&) = delete;

  // Re-opens this object with a password (re-reading salt and record). On
  // failure the object keeps its previous key, store and locked flag.
  void unlock(std::string_view password);

  // Locks the vault at once: waits for a running operation (and its save)
  // to finish, then forgets the key and the store; every later operation
  // fails with the locked message and writes nothing, until `unlock`. Used
  // before the vault's files are deleted, so that a request still holding
  // this object cannot write the file again.
  void lock();

  const VaultPaths& paths() const { return paths_; }
  std::uint32_t iterations() const;
  bool is_locked() const;
  int lock_timeout_minutes() const { return timeout_minutes_; }

  // ---- case deletion and backups --------------------------------------
  DeleteCaseResult delete_case(const std::string& case_id);
  // Overwrites every existing backup with the current vault file; returns
  // the number overwritten. No lock check.
  int purge_stale_backups();
  // Removes the temporary files of interrupted writes of this vault (also
  // done at every open and by delete_case). No lock check.
  StaleSweep remove_stale_files();
  // Backup generations (1..3) whose MAC check failed, as found at the open
  // and at later saves (a save drops them from the generations).
  std::vector<int> damaged_backups() const;
  // The case file of a case (whether or not it exists yet); nothing while
  // the vault has no case-file key (no case file was ever written).
  std::optional<std::filesystem::path> case_file_path(const std::string& case_id);

  // ---- case sessions, flags and history -------------------------------
  std::vector<std::string> list_cases();
  void save_session(const std::string& case_id, const session::Session& s);
  std::optional<session::Session> load_session(const std::string& case_id);
  bool get_case_flag(const std::string& case_id, const std::string& flag);
  void set_case_flag(const std::string& case_id, const std::string& flag, bool value = true);
  Json update_case_history_meta(const std::string& case_id, const std::optional<std::string>& first_message,
                                const std::optional<std::string>& last_response);
  void append_case_history(const std::string& case_id, const std::string& role, const std::string& content,
                           const std::string& intent = "", const std::vector<std::string>& protected_values = {});
  void append_case_history_pair(const std::string& case_id, const std::string& user_content,
                                const std::string& assistant_content, const std::string& intent = "",
                                const std::vector<std::string>& protected_values = {});
  Json load_case_history(const std::string& case_id);
  // Replaces old surrogates by their successors in every stored
  // pseudonymised text of the case (history, document chunks, search
  // index); the number of replacements.
  std::size_t rewrite_case_history(const std::string& case_id,
                                   const std::vector<std::pair<std::string, std::string>>& pairs);
  void save_case_summary(const std::string& case_id, const std::string& text);
  Json load_case_meta(const std::string& case_id);

  // ---- documents, indexes and parties ---------------------------------
  void save_documents(const std::string& case_id, const Json& chunks);
  std::size_t add_documents(const std::string& case_id, const Json& chunks);
  Json load_documents(const std::string& case_id);
  std::size_t remove_document(const std::string& case_id, const std::string& source_path);
  bool delete_documents(const std::string& case_id);
  void save_case_parties(const std::string& case_id, const Json& index);
  Json load_case_parties(const std::string& case_id);
  void save_case_documents(const std::string& case_id, const Json& index);
  Json load_case_documents(const std::string& case_id);
  void save_party_hashes(const std::string& case_id, const Json& hashes);
  Json load_party_hashes(const std::string& exclude_case_id = "");
  void save_index(const std::string& case_id, const Json& index);
  std::optional<Json> load_index(const std::string& case_id);
  bool delete_index(const std::string& case_id);

  // ---- salts and keyed references (32 raw bytes each) ----------------
  std::string conflict_salt();
  std::string learning_salt();
  std::string corpus_salt();
  std::string mirror_salt();
  std::string corpus_case_ref(const std::string& case_id);
  std::string corpus_value_ref(const std::string& value);

  // ---- learning stores -------------------------------------------------
  void save_learned_patterns(const Json& patterns);
  Json load_learned_patterns();
  void save_learned_categories(const Json& categories);
  Json load_learned_categories();
  void save_case_learning(const std::string& case_id, const Json& entries);
  Json load_case_learning(const std::string& case_id);
  std::pair<std::size_t, bool> record_learning_repeat(const std::string& category, const std::string& value,
                                                      const std::string& case_id);
  void mark_learning_repeat_suggested(const std::string& category, const std::string& value);
  std::pair<std::size_t, std::size_t> clear_learning_stores();

  // ---- shared stores ---------------------------------------------------
  void save_mcp_connectors(const Json& connectors);
  Json load_mcp_connectors();
  Json get_name_overrides();
  void save_name_overrides(const Json& record);
  Json get_custom_patterns();
  void save_custom_patterns(const Json& record);
  void save_clients(const Json& clients);
  Json load_clients();
  void save_brain(const Json& store);
  std::optional<Json> load_brain();
  void save_brain_session(const session::Session& s);
  std::optional<session::Session> load_brain_session();

  // ---- anonymised corpus ----------------------------------------------
  Json load_anon_corpus();
  void save_anon_corpus(const Json& corpus);
  void append_anon_corpus_text(const Json& entry);
  void append_anon_corpus_signal(const Json& entry);
  bool remove_anon_corpus_entry(const std::string& entry_id);
  std::pair<std::size_t, std::size_t> clear_anon_corpus();
  std::size_t purge_anon_corpus_for_case(const std::string& case_id);
  std::vector<std::string> scrub_anon_corpus_value(const std::string& value, const std::string& signal_id);

  // ---- template candidates, deletion log, API keys ---------------------
  void save_template_candidates(const std::string& profile, const Json& candidates);
  Json load_template_candidates(const std::string& profile);
  std::optional<std::string> log_deletion(const std::string& case_id, const Json& statistics,
                                          const std::vector<std::string>& real_keys = {});
  Json get_deletion_log();
  void store_api_key(const std::string& key, const std::string& provider = "claude");
  std::optional<std::string> get_api_key(const std::string& provider = "claude");
  Json list_api_keys();
  bool delete_api_key(const std::string& provider);

 private:
  struct KeyState {
    std::string salt;
    std::uint32_t iterations = 0;
    std::string key;
  };

  // The identity of a file on disk as stat gives it. A file that this
  // object wrote or verified keeps its identity until it is changed, so a
  // file whose identity is known needs no new MAC check.
  struct FileStamp {
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    std::int64_t size = 0;
    std::int64_t mtime_ns = 0;
    auto operator<=>(const FileStamp&) const = default;
    static std::optional<FileStamp> of(const std::filesystem::path& p);
  };

  // -- file and key handling (vault.cpp) --
  void open_locked(std::string_view password);
  void refuse_missing_vault(std::string_view password);
  std::optional<KeyState> read_key_material(std::string_view password) const;
  void create_new(std::string_view password);
  Json load_with_fallback(std::string_view password, const std::optional<KeyState>& stored, KeyState& key_state);
  Json decrypt_file(const std::string& key) const;
  static bool token_intact(std::string token, const std::string& key);
  void migrate(std::string_view password);
  void install_key_files(const KeyState& ks);
  void refresh_backups();
  void move_legacy_api_key();
  void make_folder() const;
  void write_file_atomically(const std::filesystem::path& target, std::string_view data,
                             const std::function<void()>& before_rename = {});
  bool file_intact(const std::filesystem::path& p, const std::string& key);
  void check_backups();
  std::optional<std::filesystem::path> stage_previous_file(const std::filesystem::path& file, const std::string& key,
                                                           LiveTemporary& live);
  void rotate_backups(const std::filesystem::path& file, const std::string& key, const std::filesystem::path& staged,
                      std::vector<int>* damaged);
  void forget_stale_stamps();
  void write_generation(const std::filesystem::path& file, const std::string& key, const std::string& token);

  // -- case files (vault_case_files.cpp) --
  struct CaseFile {
    Json sections = Json::object();
    std::string digest;  // of the plaintext on disk; empty when unknown
  };
  bool has_case_files_key() const;
  std::string case_files_key(bool save_new = true);
  std::filesystem::path case_file_for(const std::string& case_id);
  CaseFile& case_file(const std::string& case_id);
  void write_case_file(const std::string& case_id, CaseFile& cf);
  Json case_section_copy(const char* section, const std::string& case_id, Json empty);
  void set_case_section(const char* section, const std::string& case_id, Json value);
  bool erase_case_sections(const std::string& case_id, std::initializer_list<const char*> sections);
  void move_case_data_out();
  bool remove_case_files(const std::string& case_id, DeleteCaseResult& result);
  void forget_case_files();

  // -- shared helpers for record operations --
  void lock_check();
  void touch();
  void save();
  void check_id(const std::string& case_id) const;
  std::string salt_for(const char* key);
  std::string learning_case_hmac(const std::string& case_id);
  const Json* find(const std::string& key) const;
  Json& ns_object(const std::string& key);
  Json& ns_array(const std::string& key);
  Json& case_record(const std::string& case_id);
  Json per_case_copy(const char* ns, const std::string& case_id, Json empty);
  void append_history(const std::string& case_id, const std::vector<std::pair<std::string, std::string>>& messages,
                      const std::string& intent, const std::vector<std::string>& protected_values);
  std::size_t purge_anon_corpus_locked(const std::string& case_id);
  std::optional<session::Session> session_from_record(const Json& record, const std::string& default_id) const;

  VaultPaths paths_;
  VaultOptions options_;
  int timeout_minutes_;

  mutable std::recursive_mutex mu_;
  KeyState key_;
  Json store_ = Json::object();
  double last_activity_ = 0;
  bool locked_ = false;
  // Identities (device, inode, size, mtime) of vault files known to pass
  // their MAC check: read or written by this object.
  std::set<FileStamp> intact_;
  std::vector<int> damaged_backups_;
  // What the vault file holds as this object last wrote or read it: the
  // digest of key and plaintext, and the file's identity.
  std::string saved_digest_;
  std::optional<FileStamp> saved_stamp_;
  // Case files read so far (most recently used first in case_lru_), and
  // the Fernet key of the case files.
  std::map<std::string, CaseFile> case_files_;
  std::list<std::string> case_lru_;
  std::string case_key_;
};

}  // namespace kestravane::vault

// The vault file: key derivation, opening with fallback and recovery,
// migration of the iteration count, saving with backups, the inactivity
// lock, case deletion and the backup purge.
#include "kestravane/vault/vault.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <set>

#include "kestravane/core/clock.h"
#include "kestravane/core/crypto.h"
#include "kestravane/core/files.h"
#include "kestravane/core/random.h"
#include "kestravane/vault/active_vault.h"
#include "kestravane/vault/stale_files.h"

namespace kestravane::vault {

namespace fs = std::filesystem;

std::string msg_idle_locked(long long timeout_minutes) {
  return "Vault nach " + std::to_string(timeout_minutes) + " Minuten Inaktivitaet gesperrt.";
}

std::string msg_reserved_id(const std::string& case_id) {
  return "Ungueltige Fall-ID '" + case_id + "': das Praefix '" + _RESERVED_PREFIX +
         "' ist fuer interne Vault-Namespaces reserviert.";
}

std::string derive_key(std::string_view password, std::string_view salt, std::uint32_t iterations) {
  return core::Fernet::key_from_bytes(core::pbkdf2_hmac_sha256(password, salt, iterations, 32));
}

namespace {

constexpr std::size_t SALT_BYTES = 16;

// The vault file's plaintext layout: indent 2, non-ASCII as itself.
const core::JsonDumpOptions& store_layout() {
  static const core::JsonDumpOptions layout = [] {
    core::JsonDumpOptions o;
    o.indent = 2;
    o.ensure_ascii = false;
    return o;
  }();
  return layout;
}

bool path_exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

void set_mode_quietly(const fs::path& p) {
  try {
    core::set_mode(p, core::MODE_SECRET);
  } catch (const std::exception&) {
    // Modes are best effort everywhere.
  }
}

// The count stored in an iteration record, or nullopt when the record is
// missing or unreadable.
std::optional<std::uint32_t> read_iteration_record(const fs::path& meta) {
  try {
    auto text = core::read_file_if_exists(meta);
    if (!text) return std::nullopt;
    const Json j = core::json_loads(*text);
    if (!j.is_object()) return std::nullopt;
    auto it = j.find("iterations");
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    const auto n = it->get<std::int64_t>();
    if (n < 1 || n > 100'000'000) return std::nullopt;
    return static_cast<std::uint32_t>(n);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string iteration_record_text(std::uint32_t iterations) {
  Json j = Json::object();
  j["iterations"] = iterations;
  return core::json_dumps(j);
}

// The pending-key file: {"salt": hex, "iterations": n}.
struct PendingKey {
  std::string salt;
  std::uint32_t iterations = 0;
};

std::optional<PendingKey> read_pending(const fs::path& path) {
  try {
    auto text = core::read_file_if_exists(path);
    if (!text) return std::nullopt;
    const Json j = core::json_loads(*text);
    PendingKey p;
    p.salt = core::hex_decode(j.at("salt").get<std::string>());
    const auto n = j.at("iterations").get<std::int64_t>();
    if (p.salt.size() != SALT_BYTES || n < 1 || n > 100'000'000) return std::nullopt;
    p.iterations = static_cast<std::uint32_t>(n);
    return p;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void remove_quietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

// The file names of the backups present, newest first, for a message.
std::string present_backups_text(const VaultPaths& paths) {
  std::string out;
  for (int gen = 1; gen <= _BACKUP_GENERATIONS; ++gen) {
    if (!path_exists(paths.backup(gen))) continue;
    if (!out.empty()) out += ", ";
    out += paths.backup(gen).filename().string();
  }
  return out;
}

}  // namespace

std::optional<Vault::FileStamp> Vault::FileStamp::of(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FileStamp f;
  f.dev = static_cast<std::uint64_t>(st.st_dev);
  f.ino = static_cast<std::uint64_t>(st.st_ino);
  f.size = static_cast<std::int64_t>(st.st_size);
  f.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return f;
}

namespace {

std::string msg_missing_vault(const VaultPaths& paths, bool salt_present, const std::optional<int>& opens) {
  const std::string vault = paths.vault.string();
  const std::string backups = present_backups_text(paths);
  const std::string m = "Die Vault-Datei " + vault + " fehlt. Es wird kein neuer, leerer Vault angelegt, ";
  if (backups.empty()) {
    return m + "denn ihre Schluesseldatei " + paths.salt.string() +
           " ist noch vorhanden. Zum Wiederherstellen die Vault-Datei aus einer Datensicherung nach " + vault +
           " kopieren und erneut entsperren. Wer bewusst neu beginnen will, setzt Kestravane in den "
           "Einstellungen zurueck.";
  }
  const std::string there = "denn es gibt Sicherungen (" + backups + ")";
  if (!salt_present) {
    return m + there + ". Auch die Schluesseldatei " + paths.salt.string() +
           " fehlt; ohne sie laesst sich keine Sicherung oeffnen. Zum Wiederherstellen die Schluesseldatei aus einer "
           "Datensicherung zurueckholen, die neueste Sicherung nach " + vault + " kopieren und erneut entsperren.";
  }
  if (opens) {
    const std::string b = paths.backup(*opens).string();
    return m + there + ". Die neueste, die sich mit diesem Passwort oeffnen laesst, ist " + b +
           ". Zum Wiederherstellen " + b + " nach " + vault + " kopieren und erneut entsperren.";
  }
  return m + there + ", die sich aber mit diesem Passwort nicht oeffnen lassen. Bitte das Passwort pruefen. Zum "
         "Wiederherstellen die neueste Sicherung (" + paths.backup(1).filename().string() + " ist die neueste) nach " +
         vault + " kopieren und erneut entsperren.";
}

std::string msg_missing_salt(const VaultPaths& paths) {
  return "Die Schluesseldatei " + paths.salt.string() + " fehlt; ohne sie laesst sich " + paths.vault.string() +
         " mit keinem Passwort oeffnen. Bitte die Schluesseldatei aus einer Datensicherung wiederherstellen und "
         "erneut entsperren.";
}

}  // namespace

// ---- construction ---------------------------------------------------------

Vault::Vault(const fs::path& path, std::string_view password, VaultOptions options)
    : paths_(path), options_(std::move(options)), timeout_minutes_(options_.lock_timeout_minutes) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  open_locked(password);
}

std::shared_ptr<Vault> Vault::open(const fs::path& path, std::string_view password, VaultOptions options) {
  const bool publish = options.publish;
  auto v = std::make_shared<Vault>(path, password, std::move(options));
  if (publish) set_active(v);
  return v;
}

Vault::~Vault() = default;

void Vault::unlock(std::string_view password) {
  {
    std::lock_guard<std::recursive_mutex> g(mu_);
    const KeyState old_key = key_;
    Json old_store = store_;
    const bool old_locked = locked_;
    const double old_activity = last_activity_;
    try {
      open_locked(password);
    } catch (...) {
      key_ = old_key;
      store_ = std::move(old_store);
      locked_ = old_locked;
      last_activity_ = old_activity;
      forget_case_files();
      saved_digest_.clear();
      throw;
    }
  }
  if (options_.publish) {
    if (auto self = weak_from_this().lock()) set_active(self);
  }
}

std::uint32_t Vault::iterations() const {
  std::lock_guard<std::recursive_mutex> g(mu_);
  return key_.iterations;
}

void Vault::lock() {
  std::lock_guard<std::recursive_mutex> g(mu_);
  locked_ = true;
  key_ = KeyState{};
  store_ = Json::object();
  forget_case_files();
  saved_digest_.clear();
}

bool Vault::is_locked() const {
  std::lock_guard<std::recursive_mutex> g(mu_);
  return locked_;
}

std::vector<int> Vault::damaged_backups() const {
  std::lock_guard<std::recursive_mutex> g(mu_);
  return damaged_backups_;
}

StaleSweep Vault::remove_stale_files() {
  std::lock_guard<std::recursive_mutex> g(mu_);
  return vault::remove_stale_files(paths_.vault);
}

void Vault::open_locked(std::string_view password) {
  // Leftovers of writes that a killed process never finished.
  vault::remove_stale_files(paths_.vault);
  forget_case_files();
  saved_digest_.clear();
  saved_stamp_.reset();
  if (!path_exists(paths_.vault)) {
    refuse_missing_vault(password);
    create_new(password);
  } else {
    std::optional<KeyState> stored = read_key_material(password);
    KeyState ks;
    Json store = load_with_fallback(password, stored, ks);
    key_ = std::move(ks);
    store_ = std::move(store);
    locked_ = false;
    touch();
    saved_digest_ = core::sha256_hex(key_.key + "\n" + core::json_dumps(store_, store_layout()));
    saved_stamp_ = FileStamp::of(paths_.vault);
    if (key_.iterations < options_.iterations) migrate(password);
    move_case_data_out();
  }
  check_backups();
  mirror_salt();  // creates and saves it when missing
  move_legacy_api_key();
}

// A missing vault file is a new vault only when nothing else of a vault is
// there: with a salt file or a backup present the file was lost, and a new
// empty vault under whatever password was typed would hide the real one
// (and its backups would be rotated away by the next saves).
void Vault::refuse_missing_vault(std::string_view password) {
  bool any_backup = false;
  for (int gen = 1; gen <= _BACKUP_GENERATIONS; ++gen) any_backup = any_backup || path_exists(paths_.backup(gen));
  const bool salt = path_exists(paths_.salt);
  if (!any_backup && !salt) return;
  std::optional<int> opens;
  if (any_backup && salt) {
    // Which backup the typed password opens, so the message can name it.
    try {
      const auto stored = read_key_material(password);
      for (int gen = 1; gen <= _BACKUP_GENERATIONS && stored && !opens; ++gen) {
        if (!path_exists(paths_.backup(gen))) continue;
        if (token_intact(core::read_file(paths_.backup(gen)), stored->key)) opens = gen;
      }
    } catch (const std::exception&) {
      // Unreadable files: the message names no generation.
    }
  }
  throw VaultError(msg_missing_vault(paths_, salt, opens));
}

std::optional<Vault::KeyState> Vault::read_key_material(std::string_view password) const {
  auto salt = core::read_file_if_exists(paths_.salt);
  if (!salt) return std::nullopt;
  KeyState ks;
  ks.salt = std::move(*salt);
  ks.iterations = read_iteration_record(paths_.meta).value_or(options_.legacy_iterations);
  ks.key = derive_key(password, ks.salt, ks.iterations);
  return ks;
}

// A new vault. Its salt goes to the salt file only after the vault file
// exists: until then the pending-key file holds it, so an interrupted
// creation leaves either nothing that counts (a pending file alone) or a
// vault file that the pending key opens and the next open finishes. A salt
// file without a vault file therefore always means a lost vault file.
void Vault::create_new(std::string_view password) {
  KeyState ks;
  ks.salt = core::random().bytes(SALT_BYTES);
  ks.iterations = options_.iterations;
  ks.key = derive_key(password, ks.salt, ks.iterations);
  make_folder();
  Json pending = Json::object();
  pending["salt"] = core::hex_encode(ks.salt);
  pending["iterations"] = ks.iterations;
  write_file_atomically(paths_.pending, core::json_dumps(pending));
  key_ = ks;
  store_ = Json::object();
  locked_ = false;
  touch();
  try {
    mirror_salt();  // the first save: creates the vault file
  } catch (...) {
    remove_quietly(paths_.pending);
    throw;
  }
  install_key_files(ks);
  remove_quietly(paths_.pending);
}

Json Vault::decrypt_file(const std::string& key) const {
  std::string token = core::read_file(paths_.vault);
  while (!token.empty() && (token.back() == '\n' || token.back() == '\r' || token.back() == ' ')) token.pop_back();
  const std::string plain = core::Fernet(key).decrypt(token);
  Json j = core::json_loads(plain);
  if (!j.is_object()) throw core::JsonError("vault store is not a JSON object");
  return j;
}

bool Vault::token_intact(std::string token, const std::string& key) {
  while (!token.empty() && (token.back() == '\n' || token.back() == '\r' || token.back() == ' ')) token.pop_back();
  try {
    core::Fernet(key).decrypt(token);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Tries the recorded (or assumed) count, then the other known count, then a
// pending key left by an interrupted change of salt or creation. Repairs
// the files on disk to match what worked.
Json Vault::load_with_fallback(std::string_view password, const std::optional<KeyState>& stored, KeyState& ks) {
  const auto pending = read_pending(paths_.pending);
  const std::optional<FileStamp> stamp = FileStamp::of(paths_.vault);

  struct Candidate {
    std::string salt;
    std::uint32_t iterations;
    bool from_pending;
  };
  std::vector<Candidate> candidates;
  if (stored) {
    candidates.push_back({stored->salt, stored->iterations, false});
    for (std::uint32_t n : {options_.iterations, options_.legacy_iterations}) {
      bool seen = false;
      for (const auto& c : candidates) seen = seen || c.iterations == n;
      if (!seen) candidates.push_back({stored->salt, n, false});
    }
  }
  if (pending && (!stored || pending->salt != stored->salt || pending->iterations != stored->iterations))
    candidates.push_back({pending->salt, pending->iterations, true});
  if (candidates.empty()) throw VaultError(msg_missing_salt(paths_));  // no salt, no pending key

  std::exception_ptr last;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& c = candidates[i];
    const std::string key = i == 0 && stored ? stored->key : derive_key(password, c.salt, c.iterations);
    Json store;
    try {
      store = decrypt_file(key);
    } catch (const std::exception&) {
      last = std::current_exception();
      continue;
    }
    const bool record_was_wrong = stored && stored->iterations != c.iterations;
    ks = KeyState{c.salt, c.iterations, key};
    if (stamp) intact_.insert(*stamp);
    if (c.from_pending || (pending && pending->salt == ks.salt && pending->iterations == ks.iterations)) {
      // The vault file is already under the new key: finish the change.
      install_key_files(ks);
      refresh_backups();
      remove_quietly(paths_.pending);
    } else {
      // Opened with the stored salt: a pending key never reached the file.
      if (pending) remove_quietly(paths_.pending);
      if (record_was_wrong) {
        write_file_atomically(paths_.meta, iteration_record_text(ks.iterations));
        set_mode_quietly(paths_.meta);
      }
    }
    return store;
  }
  try {
    if (last) std::rethrow_exception(last);
    throw VaultError(MSG_BAD_PASSWORD);
  } catch (const VaultError&) {
    throw;
  } catch (...) {
    std::throw_with_nested(VaultError(MSG_BAD_PASSWORD));
  }
}

// ---- migration --------------------------------------------------------------

// Re-encrypts the store under a fresh salt at the current count. The new
// salt and count are first written to the pending-key file, so that at every
// moment some stored key opens the vault file; the pending file goes once the
// salt file, the record and the backups all match the new key.
void Vault::migrate(std::string_view password) {
  const KeyState old_key = key_;
  KeyState next;
  next.salt = core::random().bytes(SALT_BYTES);
  next.iterations = options_.iterations;
  next.key = derive_key(password, next.salt, next.iterations);

  Json pending = Json::object();
  pending["salt"] = core::hex_encode(next.salt);
  pending["iterations"] = next.iterations;
  write_file_atomically(paths_.pending, core::json_dumps(pending));

  // The backups are under the old key until the refresh below; they are
  // not damaged, so the save's rotation keeps them.
  for (int gen = 1; gen <= _BACKUP_GENERATIONS; ++gen) {
    const fs::path b = paths_.backup(gen);
    const auto stamp = FileStamp::of(b);
    if (!stamp || intact_.count(*stamp)) continue;
    try {
      if (auto bytes = core::read_file_if_exists(b); bytes && token_intact(std::move(*bytes), old_key.key))
        intact_.insert(*stamp);
    } catch (const std::exception&) {
    }
  }
  key_ = next;
  try {
    save();
  } catch (...) {
    key_ = old_key;
    remove_quietly(paths_.pending);
    throw;
  }
  install_key_files(next);
  refresh_backups();
  remove_quietly(paths_.pending);
}

void Vault::install_key_files(const KeyState& ks) {
  write_file_atomically(paths_.salt, ks.salt);
  set_mode_quietly(paths_.salt);
  write_file_atomically(paths_.meta, iteration_record_text(ks.iterations));
  set_mode_quietly(paths_.meta);
}

// After a change of key, every backup becomes a copy of the current file, so
// that each one opens with the stored salt and count.
void Vault::refresh_backups() { purge_stale_backups(); }

void Vault::move_legacy_api_key() {
  if (!options_.legacy_api_key) return;
  try {
    const std::string key = options_.legacy_api_key->read();
    if (key.empty()) return;
    if (!get_api_key("claude")) store_api_key(key, "claude");
    options_.legacy_api_key->remove();
  } catch (const VaultError&) {
    throw;
  } catch (const std::exception&) {
    // The settings file could not be read or rewritten; the next unlock
    // tries again. The vault itself is open and consistent.
  }
}

// ---- files ------------------------------------------------------------------

void Vault::make_folder() const {
  const fs::path dir = paths_.vault.parent_path();
  // Only missing folders are created (private); a folder the user chose
  // keeps its mode.
  if (!dir.empty()) core::make_dirs(dir, core::MODE_PRIVATE_DIR);
}

// Through core::atomic_write: the data has no name while it is written and
// gets its temporary name "<file>.<hex>.tmp" only when complete, right
// before the rename over the target.
void Vault::write_file_atomically(const fs::path& target, std::string_view data,
                                  const std::function<void()>& before_rename) {
  LiveTemporary live;
  core::AtomicWriteOptions o;
  o.mode = core::MODE_SECRET;
  // A save renames the backups right after: it flushes the folder once, then.
  o.sync_folder = !before_rename;
  o.temp_name = [&](const std::string&) {
    const fs::path tmp = paths_.temp_for(target);
    live.add(tmp);
    return tmp.filename().string();
  };
  o.rename = [&](const fs::path& from, const fs::path& to) {
    if (before_rename) before_rename();
    if (options_.rename) {
      options_.rename(from, to);
    } else if (::rename(from.c_str(), to.c_str()) != 0) {
      const int err = errno;
      const std::string message = "Cannot replace " + to.string() + ": " + std::strerror(err);
      if (err == ENOSPC || err == EDQUOT || err == EFBIG) throw core::DiskFullError(message);
      throw core::FileError(message);
    }
  };
  core::atomic_write(target, data, o);
}

bool Vault::file_intact(const fs::path& p, const std::string& key) {
  const auto stamp = FileStamp::of(p);
  if (!stamp) return false;
  if (intact_.count(*stamp)) return true;
  std::optional<std::string> bytes;
  try {
    bytes = core::read_file_if_exists(p);
  } catch (const std::exception&) {
    return false;
  }
  if (!bytes || !token_intact(std::move(*bytes), key)) return false;
  intact_.insert(*stamp);
  return true;
}

void Vault::check_backups() {
  damaged_backups_.clear();
  for (int gen = 1; gen <= _BACKUP_GENERATIONS; ++gen) {
    const fs::path b = paths_.backup(gen);
    if (path_exists(b) && !file_intact(b, key_.key)) damaged_backups_.push_back(gen);
  }
}

// The current vault file under a temporary backup name, ready to become
// .bak.1 once the new file is in place (made when the new file is complete,
// just before it is renamed over the vault file): a second name of the same file
// (hard link) where the file system allows, else a copy. Nothing when
// there is no vault file or when it does not pass its MAC check (a damaged
// file never becomes a generation). Throws when the copy cannot be made
// (a full disk): then nothing has changed.
std::optional<fs::path> Vault::stage_previous_file(const fs::path& file, const std::string& key, LiveTemporary& live) {
  if (!path_exists(file)) return std::nullopt;
  if (!file_intact(file, key)) return std::nullopt;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const fs::path staged = paths_.temp_for(VaultPaths::case_backup(file, 1));
    live.add(staged);
    if (::link(file.c_str(), staged.c_str()) == 0) return staged;
    if (errno == EEXIST) continue;
    if (errno == ENOENT) return std::nullopt;
    // No hard links here (some file systems): a complete copy instead.
    const std::string bytes = core::read_file(file);
    core::create_file_whole(staged, bytes, core::MODE_SECRET);
    if (auto stamp = FileStamp::of(staged)) intact_.insert(*stamp);
    return staged;
  }
  return std::nullopt;
}

// The backups after a save: the staged previous file becomes .bak.1, the
// present generations that pass their MAC check follow it newest first,
// and what does not fit into three generations is dropped. A generation
// that fails its check is removed and reported (damaged_backups()). Runs
// after the new vault file is in place; a failure here loses no data and
// is not the save's failure.
void Vault::rotate_backups(const fs::path& file, const std::string& key, const fs::path& staged,
                           std::vector<int>* damaged_out) {
  std::vector<int> damaged;
  std::vector<fs::path> order = {staged};
  for (int gen = 1; gen <= _BACKUP_GENERATIONS; ++gen) {
    const fs::path b = VaultPaths::case_backup(file, gen);
    if (!path_exists(b)) continue;
    if (file_intact(b, key)) {
      order.push_back(b);
    } else {
      damaged.push_back(gen);
      remove_quietly(b);
    }
  }
  // From the oldest place to the newest, so that no file is overwritten
  // before it has moved on.
  const std::size_t kept = std::min<std::size_t>(order.size(), _BACKUP_GENERATIONS);
  for (std::size_t i = kept; i-- > 0;) {
    const fs::path target = VaultPaths::case_backup(file, static_cast<int>(i) + 1);
    if (order[i] == target) continue;
    // A failed rename stops the shift: the older generations stay where
    // they are, in order.
    if (::rename(order[i].c_str(), target.c_str()) != 0) break;
  }
  remove_quietly(staged);  // still there only when its rename failed
  if (damaged_out)
    for (int gen : damaged) damaged_out->push_back(gen);
  forget_stale_stamps();
}

// Writes a new generation of `file` (the vault file or a case file): the
// new token is written completely, flushed and renamed over the file
// before any backup moves, so a failed write leaves every generation as it
// was. The folder is flushed by the caller.
void Vault::write_generation(const fs::path& file, const std::string& key, const std::string& token) {
  LiveTemporary live;
  std::optional<fs::path> staged;
  try {
    // The previous file gets its second name right before the rename, when
    // the new file is complete: a kill in between leaves at most that name.
    write_file_atomically(file, token, [&] { staged = stage_previous_file(file, key, live); });
  } catch (...) {
    if (staged) remove_quietly(*staged);
    throw;
  }
  set_mode_quietly(file);
  if (auto stamp = FileStamp::of(file)) intact_.insert(*stamp);
  if (staged) rotate_backups(file, key, *staged, file == paths_.vault ? &damaged_backups_ : nullptr);
}

// Keeps the known-intact identities of the files present only.
void Vault::forget_stale_stamps() {
  if (intact_.size() <= 64) return;
  std::set<FileStamp> present;
  std::vector<fs::path> files = paths_.files();
  if (has_case_files_key())
    for (const std::string& id : case_lru_) {
      const fs::path f = case_file_for(id);
      files.push_back(f);
      for (int gen = 1; gen <= _BACKUP_GENERATIONS; ++gen) files.push_back(VaultPaths::case_backup(f, gen));
    }
  for (const fs::path& p : files)
    if (auto stamp = FileStamp::of(p); stamp && intact_.count(*stamp)) present.insert(*stamp);
  intact_ = std::move(present);
}

// ---- lock check, activity, save -------------------------------------------

void Vault::lock_check() {
  if (locked_) throw VaultError(MSG_LOCKED);
  const double now = core::clock().time();
  if (now - last_activity_ > static_cast<double>(timeout_minutes_) * 60.0) {
    locked_ = true;
    throw VaultError(msg_idle_locked(timeout_minutes_));
  }
}

void Vault::touch() { last_activity_ = core::clock().time(); }

// The new file is written completely, flushed and renamed over the vault
// file before any backup moves: a save that fails (a full disk, EIO, the
// file-size limit) leaves every generation as it was, and the caller's
// error says that nothing new was stored.
void Vault::save() {
  std::lock_guard<std::recursive_mutex> g(mu_);
  lock_check();
  make_folder();

  const std::string plain = core::json_dumps(store_, store_layout());
  const std::string digest = core::sha256_hex(key_.key + "\n" + plain);
  // Nothing changed since this object wrote or read the file: no write.
  if (digest == saved_digest_ && saved_stamp_ && FileStamp::of(paths_.vault) == saved_stamp_) {
    touch();
    return;
  }
  const std::string token = core::Fernet(key_.key).encrypt(plain);
  try {
    write_generation(paths_.vault, key_.key, token);
  } catch (...) {
    saved_digest_.clear();
    // Memory must not hold what the disk does not: go back to the last good file.
    try {
      if (path_exists(paths_.vault)) store_ = decrypt_file(key_.key);
    } catch (const std::exception&) {
      // The previous file cannot be read either: keep memory as it is.
    }
    throw;
  }
  saved_digest_ = digest;
  saved_stamp_ = FileStamp::of(paths_.vault);
  core::sync_dir(paths_.vault.parent_path());
  touch();
}

// ---- deletion and purge -----------------------------------------------------

int Vault::purge_stale_backups() {
  std::lock_guard<std::recursive_mutex> g(mu_);
  std::optional<std::string> current;
  try {
    current = core::read_file_if_exists(paths_.vault);
  } catch (const std::exception&) {
    return 0;
  }
  if (!current) return 0;
  int overwritten = 0;
  for (int gen = 1; gen <= _BACKUP_GENERATIONS; ++gen) {
    const fs::path b = paths_.backup(gen);
    if (!path_exists(b)) continue;
    try {
      write_file_atomically(b, *current);
      set_mode_quietly(b);
      if (auto stamp = FileStamp::of(b)) intact_.insert(*stamp);
      ++overwritten;
    } catch (const std::exception&) {
      // This generation is skipped; the count tells the caller.
    }
  }
  return overwritten;
}

DeleteCaseResult Vault::delete_case(const std::string& case_id) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  lock_check();
  check_id(case_id);
  DeleteCaseResult result;
  bool removed = false;

  // The case's own files first: a kill after this leaves the case without
  // its documents (the deletion is repeated), never documents without a case.
  if (remove_case_files(case_id, result)) removed = true;
  if (store_.erase(case_id) > 0) removed = true;
  for (const char* ns : {"__docs__", "__index__", "__casedocs__", "__parties__", "__party_hmacs__",
                         "__case_learning__"}) {
    auto it = store_.find(ns);
    if (it != store_.end() && it->is_object() && it->erase(case_id) > 0) removed = true;
  }
  result.existed = removed;

  // Repeat-learning entries: drop the case's share, and entries left empty.
  auto rep = store_.find("__learning_repeat__");
  if (rep != store_.end() && rep->is_object() && !rep->empty()) {
    const std::string mine = learning_case_hmac(case_id);
    Json kept = Json::object();
    bool changed = false;
    for (const auto& [key, entry] : rep->items()) {
      if (!entry.is_object() || !entry.contains("case_hmacs") || !entry["case_hmacs"].is_array()) {
        kept[key] = entry;
        continue;
      }
      Json hmacs = Json::array();
      bool had_mine = false;
      for (const auto& h : entry["case_hmacs"]) {
        if (h.is_string() && h.get<std::string>() == mine) {
          had_mine = true;
        } else {
          hmacs.push_back(h);
        }
      }
      if (!had_mine) {
        kept[key] = entry;
        continue;
      }
      changed = true;
      if (hmacs.empty()) continue;  // this case was its only one
      Json e = entry;
      e["case_hmacs"] = std::move(hmacs);
      kept[key] = std::move(e);
    }
    if (changed) {
      store_["__learning_repeat__"] = std::move(kept);
      removed = true;
      result.existed = true;
    }
  }

  // Template candidates of this case, and those without a case id.
  auto tc = store_.find("__template_candidates__");
  if (tc != store_.end() && tc->is_object()) {
    for (auto& [profile, list] : tc->items()) {
      if (!list.is_array()) continue;
      Json kept = Json::array();
      for (const auto& c : list) {
        std::string cid;
        if (c.is_object() && c.contains("case_id") && c["case_id"].is_string()) cid = c["case_id"].get<std::string>();
        if (cid.empty() || cid == case_id) {
          removed = true;
          continue;
        }
        kept.push_back(c);
      }
      list = std::move(kept);
    }
  }

  if (purge_anon_corpus_locked(case_id) > 0) removed = true;

  if (removed) {
    save();
    int present = 0;
    for (int gen = 1; gen <= _BACKUP_GENERATIONS; ++gen) present += path_exists(paths_.backup(gen)) ? 1 : 0;
    result.purge_ok = purge_stale_backups() == present;
    if (result.purge_ok) damaged_backups_.clear();  // every generation is a copy of the new file now
  } else {
    result.purge_ok = true;
  }
  // Temporary files of interrupted writes can hold the case too.
  const StaleSweep sweep = vault::remove_stale_files(paths_.vault);
  for (const fs::path& p : sweep.removed) result.stale_files_removed.push_back(p.filename().string());
  for (const fs::path& p : sweep.failed) result.stale_files_left.push_back(p.filename().string());
  if (!sweep.clean()) result.purge_ok = false;
  if (!result.case_files_left.empty()) result.purge_ok = false;

  bool clean = true;
  tc = store_.find("__template_candidates__");
  if (tc != store_.end() && tc->is_object()) {
    for (const auto& [profile, list] : tc->items()) {
      if (!list.is_array()) continue;
      for (const auto& c : list) {
        std::string cid;
        if (c.is_object() && c.contains("case_id") && c["case_id"].is_string()) cid = c["case_id"].get<std::string>();
        if (cid.empty() || cid == case_id) clean = false;
      }
    }
  }
  result.template_candidates_purged = clean;
  return result;
}

}  // namespace kestravane::vault

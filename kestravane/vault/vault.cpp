// The vault file: key derivation, opening with fallback and recovery,
// migration of the iteration count, saving with backups, the inactivity
// lock, case deletion and the backup purge.
#include "kestravane/vault/vault.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

#include "kestravane/core/clock.h"
#include "kestravane/core/crypto.h"
#include "kestravane/core/files.h"
#include "kestravane/core/random.h"
#include "kestravane/vault/active_vault.h"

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

void fsync_dir(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

[[noreturn]] void throw_file_error(const std::string& what, const fs::path& p, int err) {
  const std::string msg = what + " " + p.string() + ": " + std::strerror(err);
  if (err == ENOSPC || err == EDQUOT) throw core::DiskFullError(msg);
  throw core::FileError(msg);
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
}

bool Vault::is_locked() const {
  std::lock_guard<std::recursive_mutex> g(mu_);
  return locked_;
}

void Vault::open_locked(std::string_view password) {
  KeyState ks = read_or_create_key_material(password);
  Json store = load_with_fallback(password, ks);
  key_ = std::move(ks);
  store_ = std::move(store);
  locked_ = false;
  touch();
  if (key_.iterations < options_.iterations) migrate(password);
  mirror_salt();  // creates and saves it when missing; the first save of a new vault
  move_legacy_api_key();
}

Vault::KeyState Vault::read_or_create_key_material(std::string_view password) {
  KeyState ks;
  if (auto salt = core::read_file_if_exists(paths_.salt)) {
    ks.salt = std::move(*salt);
    ks.iterations = read_iteration_record(paths_.meta).value_or(options_.legacy_iterations);
  } else {
    ks.salt = core::random().bytes(SALT_BYTES);
    ks.iterations = options_.iterations;
    const fs::path dir = paths_.salt.parent_path();
    if (!dir.empty() && !path_exists(dir)) fs::create_directories(dir);
    write_file_atomically(paths_.salt, ks.salt);
    set_mode_quietly(paths_.salt);
    write_file_atomically(paths_.meta, iteration_record_text(ks.iterations));
    set_mode_quietly(paths_.meta);
  }
  ks.key = derive_key(password, ks.salt, ks.iterations);
  return ks;
}

Json Vault::decrypt_file(const std::string& key) const {
  std::string token = core::read_file(paths_.vault);
  while (!token.empty() && (token.back() == '\n' || token.back() == '\r' || token.back() == ' ')) token.pop_back();
  const std::string plain = core::Fernet(key).decrypt(token);
  Json j = core::json_loads(plain);
  if (!j.is_object()) throw core::JsonError("vault store is not a JSON object");
  return j;
}

// Tries the recorded (or assumed) count, then the other known count, then a
// pending key left by an interrupted change of salt. Repairs the files on
// disk to match what worked.
Json Vault::load_with_fallback(std::string_view password, KeyState& ks) {
  const auto pending = read_pending(paths_.pending);
  if (!path_exists(paths_.vault)) {
    if (pending) remove_quietly(paths_.pending);
    return Json::object();
  }

  struct Candidate {
    std::string salt;
    std::uint32_t iterations;
    bool from_pending;
  };
  std::vector<Candidate> candidates{{ks.salt, ks.iterations, false}};
  for (std::uint32_t n : {options_.iterations, options_.legacy_iterations}) {
    bool seen = false;
    for (const auto& c : candidates) seen = seen || c.iterations == n;
    if (!seen) candidates.push_back({ks.salt, n, false});
  }
  if (pending && (pending->salt != ks.salt || pending->iterations != ks.iterations))
    candidates.push_back({pending->salt, pending->iterations, true});

  std::exception_ptr last;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& c = candidates[i];
    const std::string key = i == 0 ? ks.key : derive_key(password, c.salt, c.iterations);
    Json store;
    try {
      store = decrypt_file(key);
    } catch (const std::exception&) {
      last = std::current_exception();
      continue;
    }
    const bool record_was_wrong = ks.iterations != c.iterations;
    ks = KeyState{c.salt, c.iterations, key};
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

void Vault::write_file_atomically(const fs::path& target, std::string_view data) {
  const fs::path tmp = paths_.temp_for(target);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw_file_error("cannot create", tmp, errno);
  bool closed = false;
  try {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
      const ssize_t n = ::write(fd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw_file_error("cannot write", tmp, errno);
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) throw_file_error("cannot flush", tmp, errno);
    closed = true;
    if (::close(fd) != 0) throw_file_error("cannot close", tmp, errno);
  } catch (...) {
    if (!closed) ::close(fd);
    remove_quietly(tmp);
    throw;
  }
  try {
    if (options_.rename) {
      options_.rename(tmp, target);
    } else {
      std::error_code ec;
      fs::rename(tmp, target, ec);
      if (ec) throw_file_error("cannot rename over", target, ec.value());
    }
  } catch (...) {
    remove_quietly(tmp);
    throw;
  }
  fsync_dir(target.parent_path());
}

void Vault::rotate_backups() {
  if (!path_exists(paths_.vault)) return;
  for (int gen = _BACKUP_GENERATIONS - 1; gen >= 1; --gen) {
    if (!path_exists(paths_.backup(gen))) continue;
    std::error_code ec;
    fs::rename(paths_.backup(gen), paths_.backup(gen + 1), ec);
    if (ec) throw_file_error("cannot rotate backup", paths_.backup(gen), ec.value());
  }
  write_file_atomically(paths_.backup(1), core::read_file(paths_.vault));
  set_mode_quietly(paths_.backup(1));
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

void Vault::save() {
  std::lock_guard<std::recursive_mutex> g(mu_);
  lock_check();
  const fs::path dir = paths_.vault.parent_path();
  if (!dir.empty() && !path_exists(dir)) fs::create_directories(dir);

  core::JsonDumpOptions layout;
  layout.indent = 2;
  layout.ensure_ascii = false;
  const std::string token = core::Fernet(key_.key).encrypt(core::json_dumps(store_, layout));
  try {
    rotate_backups();
    write_file_atomically(paths_.vault, token);
  } catch (...) {
    // Memory must not hold what the disk does not: go back to the last good file.
    try {
      if (path_exists(paths_.vault)) store_ = decrypt_file(key_.key);
    } catch (const std::exception&) {
      // The previous file cannot be read either: keep memory as it is.
    }
    throw;
  }
  set_mode_quietly(paths_.vault);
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
  } else {
    result.purge_ok = true;
  }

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

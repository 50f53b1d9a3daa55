/*
 * Puts a knowledge store and its session into one password-protected text and reads such a text
 * back for another store. On the way out, export_brain has export_bytes serialise both records and
 * encrypt them under a key derived from the password and a new salt, then writes the result to
 * disk. On the way in, import_payload checks the readable header, decrypts the rest and returns
 * the JSON that import_entries takes as its input. The session travels with the entries because
 * their pseudonymised texts are restored with it.
 */
#include "kestravane/memory/brain_export.h"

#include <set>

#include "kestravane/core/crypto.h"
#include "kestravane/core/files.h"
#include "kestravane/core/random.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/memory/company_brain.h"
#include "kestravane/vault/local_time.h"

namespace kestravane::memory {
namespace {

namespace fs = std::filesystem;
using core::Json;

constexpr const char* SHORT_PASSWORD =
    "Das Export-Passwort muss mindestens 10 Zeichen lang sein — die Datei verlässt den geschützten Vault.";
constexpr const char* NOT_A_BRAIN_FILE = "Die Datei ist keine Kestravane-Firmenwissen-Datei.";
constexpr const char* NEWER_VERSION =
    "Die Datei stammt aus einer neueren Kestravane-Version. Bitte zuerst Kestravane aktualisieren.";
constexpr const char* DAMAGED = "Die Datei ist beschädigt.";
// One message for both cases, since a failed decryption does not tell a mistyped password from
// altered bytes.
constexpr const char* WRONG_PASSWORD = "Falsches Passwort oder die Datei wurde verändert.";

// Export and import both derive their key here, so the same password, salt and count lead to the
// same key. A Fernet key has 32 bytes, half for signing and half for encryption.
core::Fernet fernet_for(const std::string& password, const std::string& salt, std::uint32_t iterations) {
  return core::Fernet(core::Fernet::key_from_bytes(core::pbkdf2_hmac_sha256(password, salt, iterations, 32)));
}

// A session rebuilt from an export's dictionary: unknown keys are dropped;
// without a persona space version, persona mappings mean the older space.
session::Session foreign_session(const Json& dict) {
  session::Session s = session::from_json(dict.is_object() ? dict : Json::object());
  // The raw dictionary is asked for the key, because the loaded session has a version field
  // whether or not the file named one.
  if (dict.is_object() && !dict.contains("persona_space_version") &&
      (!s.persona_map.empty() || s.persona_counter != 0))
    s.persona_space_version = 1;
  return s;
}

// Used as a comparison key only; the text that gets stored keeps its own spacing.
std::string collapsed(const std::u32string& text) { return core::to_utf8(core::collapse_whitespace(text)); }

}  // namespace

std::string export_bytes(const BrainStore& store, const session::Session& brain_session, const std::string& password,
                         std::uint32_t iterations) {
  // Counted in characters, not bytes: "pässwörter" has 10 characters and passes, though its UTF-8
  // form takes 12 bytes.
  if (core::to_u32_lenient(password).size() < MIN_PASSWORD_LEN) throw BrainExportError(SHORT_PASSWORD);
  Json payload = Json::object();
  payload["format"] = FORMAT_ID;
  payload["version"] = FORMAT_VERSION;
  payload["created_at"] = vault::_now_iso();
  payload["entries"] = to_json(store);
  payload["session"] = session::to_json(brain_session);
  core::JsonDumpOptions plain;
  plain.ensure_ascii = false;

  // A new salt for each export gives the same password a different key each time. Salt and count
  // go into the readable header, since the reader needs both before it can decrypt anything.
  const std::string salt = core::random().bytes(16);
  Json header = Json::object();
  header["format"] = FORMAT_ID;
  header["version"] = FORMAT_VERSION;
  header["kdf"] = "pbkdf2-sha256";
  header["iterations"] = iterations;
  header["salt"] = core::b64encode(salt);
  const std::string token = fernet_for(password, salt, iterations).encrypt(core::json_dumps(payload, plain));
  // The header must contain no raw line feed, because import_payload cuts the file at the first
  // one.
  return core::json_dumps(header) + "\n" + token;
}

fs::path export_target(const fs::path& target) {
  fs::path out = target;
  // "wissen.json" becomes "wissen.kqbrain", while "wissen.KQBRAIN" keeps its spelling.
  if (core::lower(out.extension().string()) != EXPORT_SUFFIX) out.replace_extension(EXPORT_SUFFIX);
  return out;
}

fs::path export_brain(const BrainStore& store, const session::Session& brain_session, const std::string& password,
                      const fs::path& target, std::uint32_t iterations) {
  // Built before the file system is touched, so a password that is too short throws without
  // leaving a new folder behind.
  const std::string bytes = export_bytes(store, brain_session, password, iterations);
  const fs::path out = export_target(target);
  if (out.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(out.parent_path(), ec);
    if (ec) throw core::FileError("Cannot create the folder " + out.parent_path().string() + ": " + ec.message());
  }
  core::atomic_write(out, bytes, core::MODE_SECRET);
  return out;
}

Json import_payload(const std::string& file_bytes, const std::string& password) {
  const std::size_t newline = file_bytes.find('\n');
  Json header;
  try {
    header = core::json_loads(file_bytes.substr(0, newline));
  } catch (...) {
    throw BrainExportError(NOT_A_BRAIN_FILE);
  }
  if (!header.is_object() || header.value("format", Json()) != FORMAT_ID) throw BrainExportError(NOT_A_BRAIN_FILE);
  const Json version = header.value("version", Json(0));
  if (!version.is_number_integer()) throw BrainExportError(DAMAGED);
  // Tested before salt and iterations are read, so a file in a later format gets the request to
  // update even if those fields differ there.
  if (version.get<std::int64_t>() > FORMAT_VERSION) throw BrainExportError(NEWER_VERSION);

  std::string salt;
  std::int64_t iterations = 0;
  try {
    salt = core::b64decode(header.at("salt").get<std::string>());
    const Json& it = header.at("iterations");
    if (!it.is_number_integer()) throw BrainExportError(DAMAGED);
    iterations = it.get<std::int64_t>();
  } catch (...) {
    throw BrainExportError(DAMAGED);
  }
  // Checked before the derivation, whose running time grows with the count, and before the cast to
  // 32 bits, which the upper bound fits.
  if (iterations < MIN_ITERATIONS || iterations > MAX_ITERATIONS) throw BrainExportError(DAMAGED);

  // Without a line feed the whole input was read as the header; the token is then empty and is
  // refused at decryption.
  const std::string token = newline == std::string::npos ? std::string() : file_bytes.substr(newline + 1);
  std::string plaintext;
  try {
    plaintext = fernet_for(password, salt, static_cast<std::uint32_t>(iterations)).decrypt(token);
  } catch (...) {
    throw BrainExportError(WRONG_PASSWORD);
  }
  try {
    Json payload = core::json_loads(plaintext);
    if (!payload.is_object()) throw BrainExportError(DAMAGED);
    return payload;
  } catch (...) {
    throw BrainExportError(DAMAGED);
  }
}

ImportCounts import_entries(const Json& payload, BrainStore& store, session::Session& brain_session,
                            const Embedder& embedder) {
  const session::Session foreign = foreign_session(payload.value("session", Json::object()));
  const BrainStore incoming = store_from_json(payload.value("entries", Json::object()));
  std::set<std::string> known;
  // Texts are compared in restored form, as the same sentence can carry different pseudonyms in
  // the two sessions.
  for (const auto& e : store.entries)
    known.insert(collapsed(engine::deanonymize_text(core::to_u32_lenient(e.anon_text), &brain_session)));
  ImportCounts counts;
  for (const auto& e : incoming.entries) {
    const std::u32string real = core::strip(engine::deanonymize_text(core::to_u32_lenient(e.anon_text), &foreign));
    const std::string key = collapsed(real);
    if (real.empty() || known.count(key)) {
      ++counts.skipped;
      continue;
    }
    // Remembered at once, so a text that occurs twice in the file is imported once and skipped
    // once.
    known.insert(key);
    // Text, tags and case id are handed over; the file's own id, vector and creation time are not.
    add_entry(store, brain_session, embedder, core::to_utf8(real), e.tags, e.source_case_id);
    ++counts.imported;
  }
  return counts;
}

}  // namespace kestravane::memory

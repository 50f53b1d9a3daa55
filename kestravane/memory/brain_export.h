// The knowledge base's export file (".kqbrain") and its import.
//
// A file is one header line (JSON: format "kestravane-brain", version 1,
// kdf "pbkdf2-sha256", the iteration count, a 16-byte salt in Base64), one
// line feed, and a Fernet token over the payload (format, version,
// created_at, the store's dictionary and every field of the knowledge
// session). The token's key is PBKDF2-HMAC-SHA256 of the password with the
// header's salt and iteration count. The password must have at least 10
// characters; an iteration count outside 100,000..10,000,000 is refused as
// damaged (a file must not make the reader spin for hours).
//
// An import restores each foreign entry with the file's own session and
// adds it anew through the local knowledge session (re-pseudonymised and
// re-embedded); texts that are empty or already present (compared with
// white space collapsed) are skipped.
//
// Every refusal is a BrainExportError with the user's message.
//
// Thread-safety: pure functions over the records they are given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "kestravane/core/errors.h"
#include "kestravane/core/json.h"
#include "kestravane/memory/brain_store.h"
#include "kestravane/memory/embedder.h"
#include "kestravane/session/session.h"
#include "kestravane/vault/vault.h"

namespace kestravane::memory {

inline constexpr const char* EXPORT_SUFFIX = ".kqbrain";
inline constexpr const char* FORMAT_ID = "kestravane-brain";
inline constexpr int FORMAT_VERSION = 1;
inline constexpr std::size_t MIN_PASSWORD_LEN = 10;
inline constexpr std::int64_t MIN_ITERATIONS = 100'000;
inline constexpr std::int64_t MAX_ITERATIONS = 10'000'000;

class BrainExportError : public core::UserError {
 public:
  using core::UserError::UserError;
};

// The bytes of an export file. `iterations` is the vault's count unless a
// caller (a test) asks for another one within the accepted range.
std::string export_bytes(const BrainStore& store, const session::Session& brain_session, const std::string& password,
                         std::uint32_t iterations = vault::PBKDF2_ITERATIONS);

// The target with its suffix replaced by ".kqbrain" unless it already has
// that suffix in any letter case.
std::filesystem::path export_target(const std::filesystem::path& target);

// Writes the export file atomically with mode 0600 from creation (missing
// parent folders are created) and returns the path written.
std::filesystem::path export_brain(const BrainStore& store, const session::Session& brain_session,
                                   const std::string& password, const std::filesystem::path& target,
                                   std::uint32_t iterations = vault::PBKDF2_ITERATIONS);

// The decrypted payload of an export file.
core::Json import_payload(const std::string& file_bytes, const std::string& password);

struct ImportCounts {
  std::size_t imported = 0;
  std::size_t skipped = 0;
};

// Adds the payload's entries to the store under the local knowledge session.
ImportCounts import_entries(const core::Json& payload, BrainStore& store, session::Session& brain_session,
                            const Embedder& embedder);

}  // namespace kestravane::memory

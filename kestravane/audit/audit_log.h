// AuditLog: the request audit log, audit.log.jsonl in the data directory.
//
// One line per request the AI clients sent, saying that it was
// pseudonymised and how many values were replaced. It never holds a real
// value, a user text or a credential: only counts, labels and the case id
// reduced to the first 8 hex digits of its SHA-256. Kept to the last
// MAX_ENTRIES lines.
//
// Thread-safety: a thin handle; make one per call. Appends, trims and
// clears of one file are serialised process-wide (see JsonlFile).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kestravane/audit/jsonl_file.h"
#include "kestravane/core/json.h"

namespace kestravane::audit {

struct AuditEntry {
  double ts = 0;               // seconds since the epoch
  std::string status;          // "protected" or "clean"
  std::int64_t replaced = 0;   // number of replaced values
  std::string endpoint = "messages";
  std::string case_id;         // in memory the id; in the file its hash
  std::vector<std::string> categories;  // distinct labels, sorted

  // The six fields in file order (case_id as given).
  core::Json to_json() const;
  // The entry of a line, or nullopt when the object lacks ts or status, has
  // another key, or a field of the wrong type.
  static std::optional<AuditEntry> from_json(const core::Json& value);

  bool operator==(const AuditEntry&) const = default;
};

// "" for an empty id, else the first 8 lower-case hex digits of its SHA-256.
std::string hash_case_id(const std::string& case_id);

class AuditLog {
 public:
  static constexpr std::size_t MAX_ENTRIES = 500;

  // Default path: audit.log.jsonl in the data directory.
  explicit AuditLog(std::optional<std::filesystem::path> path = std::nullopt);

  const std::filesystem::path& path() const { return file_.path(); }
  // Appends the entry with its case id hashed, then trims.
  void add(const AuditEntry& entry) const;
  // Every readable entry, in file order (case ids as stored: hashed).
  std::vector<AuditEntry> get_all() const;
  void clear() const;
  // exported, tool, note, totalRequests, entries.
  void export_json(const std::filesystem::path& out) const;

 private:
  JsonlFile file_;
};

}  // namespace kestravane::audit

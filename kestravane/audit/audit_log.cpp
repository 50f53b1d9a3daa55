/*
 * Turns audit entries into JSON lines and back, and exports them as one document. A new entry has
 * its case id hashed on a copy before the line file appends and trims. Reading applies a strict
 * check to each parsed line and leaves out those that fail. The export starts from that checked
 * list, so its total counts the entries it holds, not the raw lines of the file.
 */
#include "kestravane/audit/audit_log.h"

#include <algorithm>

#include "kestravane/config/paths.h"
#include "kestravane/core/crypto.h"

namespace kestravane::audit {

namespace {
// from_json refuses a line with a key outside this list, so a field added to to_json must be added
// here too, or entries carrying it are dropped on reading.
const char* const FIELDS[] = {"ts", "status", "replaced", "endpoint", "case_id", "categories"};
}  // namespace

core::Json AuditEntry::to_json() const {
  core::Json j = core::Json::object();
  j["ts"] = ts;
  j["status"] = status;
  j["replaced"] = replaced;
  j["endpoint"] = endpoint;
  j["case_id"] = case_id;
  j["categories"] = categories;
  return j;
}

std::optional<AuditEntry> AuditEntry::from_json(const core::Json& v) {
  if (!v.is_object() || !v.contains("ts") || !v.contains("status")) return std::nullopt;
  for (const auto& item : v.items()) {
    if (std::find(std::begin(FIELDS), std::end(FIELDS), item.key()) == std::end(FIELDS)) return std::nullopt;
  }
  AuditEntry e;
  const core::Json& ts = v["ts"];
  if (!ts.is_number() || !v["status"].is_string()) return std::nullopt;
  e.ts = ts.get<double>();
  e.status = v["status"].get<std::string>();
  if (v.contains("replaced")) {
    if (!v["replaced"].is_number_integer()) return std::nullopt;
    e.replaced = v["replaced"].get<std::int64_t>();
  }
  // Optional fields keep the struct's defaults when missing, so a line without endpoint reads as
  // "messages"; a present field of the wrong type refuses the whole line.
  for (const char* key : {"endpoint", "case_id"}) {
    if (!v.contains(key)) continue;
    if (!v[key].is_string()) return std::nullopt;
    (std::string_view(key) == "endpoint" ? e.endpoint : e.case_id) = v[key].get<std::string>();
  }
  if (v.contains("categories")) {
    if (!v["categories"].is_array()) return std::nullopt;
    for (const core::Json& c : v["categories"]) {
      if (!c.is_string()) return std::nullopt;
      e.categories.push_back(c.get<std::string>());
    }
  }
  return e;
}

std::string hash_case_id(const std::string& case_id) { return case_id.empty() ? "" : core::digest8(case_id); }

AuditLog::AuditLog(std::optional<std::filesystem::path> path)
    : file_(path.value_or(config::audit_log_path()), MAX_ENTRIES) {}

void AuditLog::add(const AuditEntry& entry) const {
  AuditEntry stored = entry;
  // get_all and export_json pass this stored hash on as it is; adding an entry that was read back
  // would hash it twice.
  stored.case_id = hash_case_id(entry.case_id);
  file_.append(stored.to_json());
}

std::vector<AuditEntry> AuditLog::get_all() const {
  std::vector<AuditEntry> out;
  for (const core::Json& line : file_.read_all()) {
    if (auto e = AuditEntry::from_json(line)) out.push_back(std::move(*e));
  }
  return out;
}

void AuditLog::clear() const { file_.clear(); }

void AuditLog::export_json(const std::filesystem::path& out) const {
  std::vector<AuditEntry> entries = get_all();
  core::Json doc = core::Json::object();
  doc["exported"] = local_timestamp();
  doc["tool"] = "Kestravane";
  doc["note"] =
      "Audit-Protokoll der verarbeiteten API-Anfragen. Jeder Eintrag protokolliert, dass Kestravane die Anfrage vor "
      "dem Versand pseudonymisiert hat.";
  doc["totalRequests"] = entries.size();
  doc["entries"] = core::Json::array();
  for (const AuditEntry& e : entries) doc["entries"].push_back(e.to_json());
  write_export(out, doc);
}

}  // namespace kestravane::audit

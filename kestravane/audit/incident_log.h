// IncidentLog: the fault incident log, incidents.log.jsonl in the data
// directory.
//
// One line per unexpected technical fault the API facade caught, for the
// user's own support use. The records are built by the facade's fault
// classification (id, ts, exc_type, origin, context, app_version) without
// any user data; this log does not look inside them. Kept to the last
// MAX_ENTRIES lines.
//
// Thread-safety: a thin handle; make one per call. Appends, trims and
// clears of one file are serialised process-wide (see JsonlFile).
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "kestravane/audit/jsonl_file.h"
#include "kestravane/core/json.h"

namespace kestravane::audit {

class IncidentLog {
 public:
  static constexpr std::size_t MAX_ENTRIES = 200;

  // Default path: incidents.log.jsonl in the data directory.
  explicit IncidentLog(std::optional<std::filesystem::path> path = std::nullopt);

  const std::filesystem::path& path() const { return file_.path(); }
  void add(const core::Json& record) const;
  // Every readable record that is a JSON object, in file order.
  std::vector<core::Json> get_all() const;
  std::size_t count() const { return get_all().size(); }
  void clear() const;
  // exported, tool, note, totalIncidents, entries.
  void export_json(const std::filesystem::path& out) const;

 private:
  JsonlFile file_;
};

// Routes the configuration layer's incident reports (an unreadable
// config.toml) into the incident log of the data directory. Called once
// by the backend start.
void install_incident_sink();

}  // namespace kestravane::audit

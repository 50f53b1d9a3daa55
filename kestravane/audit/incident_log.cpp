/*
 * Keeps fault records as JSON lines and exports them, with appending, trimming and locking left to
 * the line file. Records are stored as given; reading then leaves out lines that parse but are not
 * objects. The installed sink feeds configuration reports into the same log.
 */
#include "kestravane/audit/incident_log.h"

#include "kestravane/config/incident_sink.h"
#include "kestravane/config/paths.h"

namespace kestravane::audit {

IncidentLog::IncidentLog(std::optional<std::filesystem::path> path)
    : file_(path.value_or(config::incidents_log_path()), MAX_ENTRIES) {}

void IncidentLog::add(const core::Json& record) const { file_.append(record); }

std::vector<core::Json> IncidentLog::get_all() const {
  std::vector<core::Json> out;
  for (core::Json& line : file_.read_all()) {
    if (line.is_object()) out.push_back(std::move(line));
  }
  return out;
}

void IncidentLog::clear() const { file_.clear(); }

void IncidentLog::export_json(const std::filesystem::path& out) const {
  std::vector<core::Json> records = get_all();
  core::Json doc = core::Json::object();
  doc["exported"] = local_timestamp();
  doc["tool"] = "Kestravane";
  doc["note"] =
      "Protokoll technischer Störungen dieser Installation. Enthält ausschließlich Angaben zur Software: "
      "Fehlerart, betroffene Programmstelle, Programmversion und Zeitpunkt. Keine Mandantendaten, keine "
      "Eingabetexte, keine Dateinamen, keine Zugangsdaten. Diese Datei wird nicht automatisch versendet — Sie "
      "entscheiden, ob und an wen Sie sie geben.";
  doc["totalIncidents"] = records.size();
  doc["entries"] = core::Json::array();
  // Moving the records out leaves the vector's size alone, but their contents are gone afterwards.
  for (core::Json& r : records) doc["entries"].push_back(std::move(r));
  write_export(out, doc);
}

void install_incident_sink() {
  // A new log per report looks up the default path at that moment, not when the sink is installed.
  config::set_incident_sink([](const core::Json& record) { IncidentLog().add(record); });
}

}  // namespace kestravane::audit

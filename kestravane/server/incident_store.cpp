// Incident records go to the incident log of the data directory.
#include "kestravane/audit/incident_log.h"
#include "kestravane/server/incident.h"

namespace kestravane::server {

void store_incident(const core::Json& record) { audit::IncidentLog().add(record); }

}  // namespace kestravane::server

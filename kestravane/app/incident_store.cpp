// Incident records go to the incident log of the data directory.
#include "kestravane/app/incident.h"
#include "kestravane/audit/incident_log.h"

namespace kestravane::app {

void store_incident(const core::Json& record) { audit::IncidentLog().add(record); }

}  // namespace kestravane::app

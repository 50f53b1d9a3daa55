// Where the configuration layer reports a fault it handled itself (an
// unreadable config.toml) so that it lands in the incident log.
//
// The incident log lives in the audit area, above this one; the backend
// start wires it in (audit::install_incident_sink). Without a sink the
// report is dropped. A failing sink never fails the caller.
//
// Thread-safety: set and report may be called from any thread.
#pragma once

#include <functional>

#include "kestravane/core/json.h"

namespace kestravane::config {

using IncidentSink = std::function<void(const core::Json& record)>;

void set_incident_sink(IncidentSink sink);
// Hands the record to the sink; errors of the sink are swallowed.
void report_incident(const core::Json& record);

}  // namespace kestravane::config

#include "kestravane/config/incident_sink.h"

#include <mutex>

namespace kestravane::config {

namespace {
std::mutex g_mu;
IncidentSink g_sink;
}  // namespace

void set_incident_sink(IncidentSink sink) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_sink = std::move(sink);
}

void report_incident(const core::Json& record) {
  IncidentSink sink;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    sink = g_sink;
  }
  if (!sink) return;
  try {
    sink(record);
  } catch (...) {
    // Recording an incident must never turn a handled fault into a failure.
  }
}

}  // namespace kestravane::config

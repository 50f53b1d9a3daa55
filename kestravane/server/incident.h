// Fault incident records: what the backend keeps about an unexpected error.
//
// A record names the error's kind, where in the code it happened and, only
// for kinds whose messages cannot hold user data, the scrubbed message. Its
// id is the first 8 hex digits of SHA-256("{exc_type}|{origin}"), so the same
// fault at the same place always has the same id. Thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "kestravane/core/json.h"
#include "kestravane/server/error_info.h"

namespace kestravane::server {

core::Json build_incident(const ErrorInfo& error, std::string_view method);

// "Technische Störung" plus the record's context phrase when it has one.
std::string incident_summary(const core::Json& record);

// Appends the record to the incident log of the data directory. May throw
// on a file error; the envelope ignores that.
void store_incident(const core::Json& record);

}  // namespace kestravane::server

// The runtime file server.json, through which the desktop shell learns the
// backend's port and token, and the start-up rules around it: removing a
// stale backend named in an old file and the self-check of file modes.
//
// server.json is written atomically with mode 0600 from its creation (a
// temporary file in the runtime folder, renamed over the target), inside a
// runtime folder of mode 0700. Thread-safety: these functions run during
// start-up and stop on one thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/server/process_table.h"

namespace kestravane::server {

namespace fs = std::filesystem;

// {port, token, pid, started_at, url} in this order.
core::Json runtime_record(unsigned short port, const std::string& token, long pid, double started_at);

// Creates the runtime folder (0700) and writes the record, indent 2, 0600.
void write_runtime_file(const fs::path& runtime_file, const core::Json& record);
// Deletes the file if present; errors are ignored.
void clear_runtime_file(const fs::path& runtime_file);

// A process name that is one of ours: it contains the product word
// (lower-cased). Every build, installed or not, runs as kestravane-backend,
// so there is no second name of a development launcher to accept.
bool is_backend_process_name(const std::string& name);

// Kills the backend named in an old runtime file, only when pid, name and
// start time (within 60 s of `started_at`) all match. Any failure is
// ignored. Returns true when a process was killed.
bool kill_previous_sidecar(const fs::path& runtime_file, long own_pid, ProcessTable& processes);

// The start-up self-check; returns the notes to print. A damaged
// server.json is deleted; the runtime folder gets 0700; the vault file and
// its salt file (the vault path with the extension ".salt") get 0600.
std::vector<std::string> startup_self_check(const fs::path& runtime_file, const fs::path& vault_file);

// 32 bytes of the secure random source as 64 lower-case hex digits.
std::string draw_token();

}  // namespace kestravane::server

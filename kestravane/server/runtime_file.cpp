/*
 * Keeps the record through which a running backend is found, and clears up after an earlier one at
 * start-up. The record is built as JSON, written as a private file and later read back to decide
 * whether the process it names may be killed. That decision has to come before a new record
 * replaces the old file, because the old pid and start time exist only there. Clean-up steps
 * swallow their errors, whereas a failed write of the record reaches the caller.
 */
#include "kestravane/server/json_layout.h"
#include "kestravane/server/runtime_file.h"

#include <cmath>

#include "kestravane/core/files.h"
#include "kestravane/core/random.h"
#include "kestravane/core/unicode.h"

namespace kestravane::server {

core::Json runtime_record(unsigned short port, const std::string& token, long pid, double started_at) {
  core::Json record = core::Json::object();
  record["port"] = port;
  record["token"] = token;
  record["pid"] = pid;
  record["started_at"] = started_at;
  record["url"] = "http://127.0.0.1:" + std::to_string(port);
  return record;
}

void write_runtime_file(const fs::path& runtime_file, const core::Json& record) {
  const fs::path dir = runtime_file.parent_path();
  core::ensure_dir(dir, core::MODE_PRIVATE_DIR);
  // A folder whose mode cannot be changed does not stop the record from being written.
  try {
    core::set_mode(dir, core::MODE_PRIVATE_DIR);
  } catch (const std::exception&) {
  }
  core::atomic_write(runtime_file, core::json_dumps(record, utf8_dump(2)),
                     core::MODE_SECRET);
}

void clear_runtime_file(const fs::path& runtime_file) {
  try {
    core::remove_file(runtime_file);
  } catch (...) {
  }
}

bool is_backend_process_name(const std::string& name) {
  return core::lower(name).find("kestravane") != std::string::npos;
}

bool kill_previous_sidecar(const fs::path& runtime_file, long own_pid, ProcessTable& processes) {
  try {
    auto text = core::read_file_if_exists(runtime_file);
    if (!text) return false;
    core::Json data = core::json_loads(*text);
    if (!data.is_object()) return false;
    long pid = 0;
    double started_at = 0;
    if (data.contains("pid") && data["pid"].is_number()) pid = data["pid"].get<long>();
    if (data.contains("started_at") && data["started_at"].is_number()) started_at = data["started_at"].get<double>();
    if (pid <= 0 || pid == own_pid) return false;
    // A missing or non-numeric start time leaves 0 here, and the negated test also refuses NaN, so
    // pid and name alone never lead to a kill.
    if (!(started_at > 0)) return false;
    auto info = processes.lookup(pid);
    if (!info) return false;
    if (!is_backend_process_name(info->name)) return false;
    // With 1000 recorded, a process started at 1059 passes and one started at 1060 does not. The
    // kill below acts on the process of the last lookup, so no other lookup may come between.
    if (!(std::fabs(info->start_time - started_at) < 60.0)) return false;
    return processes.kill_looked_up();
  } catch (...) {
    return false;
  }
}

std::vector<std::string> startup_self_check(const fs::path& runtime_file, const fs::path& vault_file) {
  std::vector<std::string> notes;
  try {
    if (auto text = core::read_file_if_exists(runtime_file)) {
      bool valid = true;
      // Only text that fails to parse counts as damaged; valid JSON of another shape stays.
      try {
        core::json_loads(*text);
      } catch (const std::exception&) {
        valid = false;
      }
      if (!valid) {
        notes.emplace_back("Selbstcheck: server.json beschaedigt — wird neu erzeugt.");
        try {
          core::remove_file(runtime_file);
        } catch (...) {
        }
      }
    }
  } catch (...) {
  }
  try {
    const fs::path dir = runtime_file.parent_path();
    auto mode = core::file_mode(dir);
    if (mode && *mode != core::MODE_PRIVATE_DIR) {
      // The note follows the change, so a failed change is not reported as corrected.
      core::set_mode(dir, core::MODE_PRIVATE_DIR);
      notes.emplace_back("Selbstcheck: Rechte von runtime/ auf 700 korrigiert.");
    }
  } catch (...) {
  }
  if (vault_file.empty()) return notes;
  fs::path salt = vault_file;
  // For example, "vault.db" gives "vault.salt" in the same folder.
  salt.replace_extension(".salt");
  for (const fs::path& file : {vault_file, salt}) {
    try {
      auto mode = core::file_mode(file);
      if (mode && *mode != core::MODE_SECRET) {
        core::set_mode(file, core::MODE_SECRET);
        notes.emplace_back("Selbstcheck: Rechte von " + file.filename().string() + " auf 600 korrigiert.");
      }
    } catch (...) {
    }
  }
  return notes;
}

std::string draw_token() { return core::random().token_hex(32); }

}  // namespace kestravane::server

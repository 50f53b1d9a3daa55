/*
 * Keeps one progress record per case in a process-wide board that the ingest writes and the
 * interface polls. A scope object drives it: its constructor begins the record, its callback and
 * phase calls update it, and its destructor ends it, also when an exception leaves the ingest.
 */
#include "kestravane/app/cases/ingest_progress.h"

#include "kestravane/core/clock.h"

namespace kestravane::app {

IngestProgressBoard& IngestProgressBoard::instance() {
  static IngestProgressBoard board;
  return board;
}

void IngestProgressBoard::begin(const std::string& case_id) {
  std::lock_guard<std::mutex> lock(mu_);
  Record r;
  r.active = true;
  r.progress.phase = "lesen";
  r.started_at = r.updated_at = core::clock().time();
  // Assigning a whole new record clears the counts and file name of an earlier run.
  records_[case_id] = r;
}

void IngestProgressBoard::update(const std::string& case_id, const ingest::IngestProgress& progress) {
  std::lock_guard<std::mutex> lock(mu_);
  Record& r = records_[case_id];
  // Replaces phase, file name and counts together, but leaves the active flag and the start time
  // as begin set them.
  r.progress = progress;
  r.updated_at = core::clock().time();
}

void IngestProgressBoard::phase(const std::string& case_id, const std::string& phase) {
  std::lock_guard<std::mutex> lock(mu_);
  Record& r = records_[case_id];
  // Only the phase and file name change; the counts reached so far stay visible.
  r.progress.phase = phase;
  r.progress.file_name.clear();
  r.updated_at = core::clock().time();
}

void IngestProgressBoard::end(const std::string& case_id, bool completed) {
  std::lock_guard<std::mutex> lock(mu_);
  Record& r = records_[case_id];
  r.active = false;
  r.progress.phase = completed ? "fertig" : "abgebrochen";
  r.progress.file_name.clear();
  r.updated_at = core::clock().time();
}

core::Json IngestProgressBoard::snapshot(const std::string& case_id) const {
  // A case without a record answers with these defaults. The record is copied under the lock and
  // the JSON built after it, so polling holds up the ingest only briefly.
  Record r;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = records_.find(case_id);
    if (it != records_.end()) r = it->second;
  }
  core::Json out = core::Json::object();
  out["active"] = r.active;
  out["phase"] = r.progress.phase;
  out["files_total"] = r.progress.files_total;
  out["files_done"] = r.progress.files_done;
  out["file_name"] = r.progress.file_name;
  out["chunks_total"] = r.progress.chunks_total;
  out["chunks_done"] = r.progress.chunks_done;
  out["started_at"] = r.started_at;
  out["updated_at"] = r.updated_at;
  return out;
}

IngestProgressScope::IngestProgressScope(std::string case_id) : case_id_(std::move(case_id)) {
  IngestProgressBoard::instance().begin(case_id_);
}

IngestProgressScope::~IngestProgressScope() { IngestProgressBoard::instance().end(case_id_, completed_); }

ingest::ProgressFn IngestProgressScope::callback() const {
  // The callback holds a copy of the case id, not the scope, so it does not dangle if it is kept
  // longer.
  return [case_id = case_id_](const ingest::IngestProgress& p) { IngestProgressBoard::instance().update(case_id, p); };
}

void IngestProgressScope::phase(const std::string& phase) const { IngestProgressBoard::instance().phase(case_id_, phase); }

}  // namespace kestravane::app

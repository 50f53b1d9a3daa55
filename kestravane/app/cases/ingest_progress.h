// Where the running ingest of each case stands, for the user interface to
// poll while ingest_paths or document_reingest runs (they hold the case's
// lock for the whole work; this record is read without it).
//
// One record per case id, kept after the ingest ends (inactive, with the
// last counts) until the next ingest of that case starts. Phases: "lesen"
// (reading files), "pseudonymisieren", "indexieren", then "fertig" or
// "abgebrochen" (the ingest failed). Only file names are kept, never texts.
//
// Thread-safety: every read and write takes the board's lock; snapshots
// are copies.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "kestravane/core/json.h"
#include "kestravane/ingest/pipeline.h"

namespace kestravane::app {

class IngestProgressBoard {
 public:
  // The process-wide board.
  static IngestProgressBoard& instance();

  void begin(const std::string& case_id);
  void update(const std::string& case_id, const ingest::IngestProgress& progress);
  void phase(const std::string& case_id, const std::string& phase);
  void end(const std::string& case_id, bool completed);
  // {active, phase, files_total, files_done, file_name, chunks_total,
  // chunks_done, started_at, updated_at}; inactive and empty for a case
  // without an ingest in this process.
  core::Json snapshot(const std::string& case_id) const;

 private:
  struct Record {
    bool active = false;
    ingest::IngestProgress progress;
    double started_at = 0;
    double updated_at = 0;
  };
  mutable std::mutex mu_;
  std::map<std::string, Record> records_;
};

// Marks the case's ingest as running for its lifetime: ended as completed
// when done() was called, else as aborted.
class IngestProgressScope {
 public:
  explicit IngestProgressScope(std::string case_id);
  ~IngestProgressScope();
  IngestProgressScope(const IngestProgressScope&) = delete;
  IngestProgressScope& operator=(const IngestProgressScope&) = delete;

  // The callback the ingest reports to.
  ingest::ProgressFn callback() const;
  void phase(const std::string& phase) const;
  void done() { completed_ = true; }

 private:
  std::string case_id_;
  bool completed_ = false;
};

}  // namespace kestravane::app

// The records of the factory reset: its words (statuses and stages), one
// planned target, the outcome of one target and the report of a run.
//
// Thread-safety: plain value types.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::reset {

namespace fs = std::filesystem;
using core::Json;

inline constexpr std::string_view STATUS_DELETED = "geloescht";
inline constexpr std::string_view STATUS_MISSING = "nicht_vorhanden";
inline constexpr std::string_view STATUS_FAILED = "fehlgeschlagen";
inline constexpr std::string_view STATUS_SKIPPED = "uebersprungen";
inline constexpr std::array<std::string_view, 4> STATUSES = {STATUS_DELETED, STATUS_MISSING, STATUS_FAILED,
                                                             STATUS_SKIPPED};

// Stage 1 (application data) is always the first; without it nothing is
// deleted. Stage 2 is the product's files in the output folder, stage 3
// lets the deletion log go with the vault instead of being exported.
inline constexpr std::string_view STAGE_APP = "app";
inline constexpr std::string_view STAGE_EXPORTS = "exporte";
inline constexpr std::string_view STAGE_RECORDS = "nachweise";
inline constexpr std::array<std::string_view, 3> STAGES = {STAGE_APP, STAGE_EXPORTS, STAGE_RECORDS};

// Detail of a target kept by the keep list.
inline constexpr std::string_view KEEP_DETAIL = "KEEP-Liste";

struct ResetTarget {
  std::string key;    // unique within a plan
  std::string label;  // German, shown to the user
  fs::path path;
  std::string stage;
  std::vector<fs::path> roots;  // where the delete check allows this target
  std::string keep_reason;      // empty unless the target is kept
};

struct ResetOutcome {
  std::string key;
  std::string label;
  std::string path;
  std::string stage;
  std::string status;
  std::string detail;
  // Exactly the six keys, in this order.
  Json to_json() const;
};

struct ResetReport {
  std::vector<ResetOutcome> outcomes;  // plan order, then any deletion-log outcome
  std::vector<std::string> remaining;  // still in the data directory after the run
  std::vector<std::string> notes;
  std::map<std::string, bool> stages = {{std::string(STAGE_APP), false},
                                        {std::string(STAGE_EXPORTS), false},
                                        {std::string(STAGE_RECORDS), false}};
  std::string deletion_log_export;  // path of the exported deletion log, or empty
  std::vector<std::string> kept;    // paths kept on purpose

  std::vector<ResetOutcome> failed() const;
  // Stage "app" ran, nothing failed and nothing remains.
  bool ok() const;
  // The four statuses in their fixed order, each with its number of outcomes.
  Json counts() const;
  // {ok, stages, counts, outcomes, remaining, kept, notes, deletion_log_export}
  Json to_json() const;
};

}  // namespace kestravane::reset

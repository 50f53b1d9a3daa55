/*
 * Derives the verdict, the counts and the JSON form of a finished run from its recorded outcomes.
 * Nothing is cached, so each call reflects the report's current fields.
 */
#include "kestravane/reset/reset_records.h"

namespace kestravane::reset {

Json ResetOutcome::to_json() const {
  Json j = Json::object();
  j["key"] = key;
  j["label"] = label;
  j["path"] = path;
  j["stage"] = stage;
  j["status"] = status;
  j["detail"] = detail;
  return j;
}

std::vector<ResetOutcome> ResetReport::failed() const {
  std::vector<ResetOutcome> out;
  for (const auto& o : outcomes)
    if (o.status == STATUS_FAILED) out.push_back(o);
  return out;
}

// Missing and skipped targets do not spoil the result, and neither do kept paths. at() throws if
// the stage entry was removed from the map.
bool ResetReport::ok() const { return stages.at(std::string(STAGE_APP)) && failed().empty() && remaining.empty(); }

Json ResetReport::counts() const {
  Json c = Json::object();
  // Starting at zero keeps unused statuses visible: two deleted and one failed give 2, 0, 1, 0.
  for (auto status : STATUSES) c[std::string(status)] = 0;
  for (const auto& o : outcomes) c[o.status] = c.value(o.status, 0) + 1;
  return c;
}

Json ResetReport::to_json() const {
  Json j = Json::object();
  j["ok"] = ok();
  Json s = Json::object();
  for (auto stage : STAGES) s[std::string(stage)] = stages.at(std::string(stage));
  j["stages"] = s;
  j["counts"] = counts();
  Json list = Json::array();
  for (const auto& o : outcomes) list.push_back(o.to_json());
  j["outcomes"] = list;
  j["remaining"] = remaining;
  j["kept"] = kept;
  j["notes"] = notes;
  j["deletion_log_export"] = deletion_log_export;
  return j;
}

}  // namespace kestravane::reset

// Evaluation method: run_eval (not used by the user interface).
//
// Runs the evaluation harness over the German gold corpus, writes the German
// text report into the folder "eval" of the output folder and answers the
// figures. The corpus lies in the source tree (tests/eval), not in the
// installed program.
#include <ctime>
#include <filesystem>

#include "kestravane/app/facade.h"
#include "kestravane/core/clock.h"
#include "kestravane/core/files.h"
#include "kestravane/engine/eval_harness.h"
#include "kestravane/server/envelope.h"

namespace kestravane::app {
namespace {

namespace eval = engine::eval;

// Local date and time as 2026-03-01_142530.
std::string file_stamp() {
  const std::time_t t = static_cast<std::time_t>(core::clock().time());
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d_%H%M%S", &tm);
  return buf;
}

Json run_eval(KestraVaneAPI& api, const Args& args) {
  const bool with_classifier = args.flag("with_classifier");
  eval::RunResult result;
  try {
    result = eval::run(with_classifier);
  } catch (const eval::ClassifierUnavailable& e) {
    return err(e.what());
  }
  const std::string text = eval::format_run(result);
  const std::filesystem::path dir = std::filesystem::path(api.settings()->output_dir) / "eval";
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / (file_stamp() + "_eval_report.txt");
  core::atomic_write(path, text);
  const Json report = result.main.to_json();
  Json data = Json::object();
  data["path"] = path.string();
  data["report_text"] = text;
  data["with_classifier"] = with_classifier;
  data["overall"] = report["overall"];
  data["per_category"] = report["per_category"];
  return ok(data);
}

}  // namespace

void register_eval_methods(MethodRegistry& registry) {
  registry.add({"run_eval", {{"with_classifier", false}}, &run_eval});
}

}  // namespace kestravane::app

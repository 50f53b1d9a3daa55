/*
 * Runs a model download on a worker thread and keeps one record that callers get as copies.
 * start() fills the record and launches run(), which passes the pull's events to on_event() and
 * then settles the outcome. cancel() and the destructor raise a flag whose address the pull holds;
 * the worker, not they, closes the record.
 */
#include "kestravane/app/model_download.h"

#include <algorithm>

#include "kestravane/core/numbers.h"

namespace kestravane::app {

core::Json to_json(const PullState& s) {
  core::Json j = core::Json::object();
  j["running"] = s.running;
  j["model"] = s.model;
  j["percent"] = s.percent;
  j["status"] = s.status;
  j["error"] = s.error;
  j["done"] = s.done;
  return j;
}

ModelDownload::ModelDownload(api::ollama_setup::PullLimits limits) : limits_(limits) {}

ModelDownload::~ModelDownload() {
  cancel_ = true;
  std::thread worker;
  {
    // Takes the thread out under the lock but joins it after release: the worker needs the same
    // mutex to finish its record, so joining here would deadlock.
    std::lock_guard<std::mutex> lock(mu_);
    worker = std::move(worker_);
  }
  if (worker.joinable()) worker.join();
}

ModelDownload::Start ModelDownload::start(const std::string& model, const std::optional<std::string>& base) {
  std::lock_guard<std::mutex> lock(mu_);
  if (state_.running) {
    if (state_.model != model) return {"Es lädt bereits '" + state_.model + "'.", state_};
    return {"", state_};
  }
  // The previous worker has finished its record; it only has to return.
  if (worker_.joinable()) worker_.join();
  state_ = PullState{true, model, 0.0, "start", "", false};
  // Cleared before the thread exists, or a cancel of the previous download would also reach this
  // one.
  cancel_ = false;
  worker_ = std::thread([this, model, base] { run(model, base); });
  return {"", state_};
}

PullState ModelDownload::progress() const {
  std::lock_guard<std::mutex> lock(mu_);
  return state_;
}

PullState ModelDownload::cancel() {
  std::lock_guard<std::mutex> lock(mu_);
  if (state_.running) cancel_ = true;
  return state_;
}

bool ModelDownload::on_event(const core::Json& event) {
  std::lock_guard<std::mutex> lock(mu_);
  if (event.contains("error")) {
    const core::Json& e = event["error"];
    state_.running = false;
    state_.done = true;
    state_.error = e.is_string() ? e.get<std::string>() : e.dump();
    return false;
  }
  state_.status = core::text_field(event, "status");
  const double total = event.contains("total") && event["total"].is_number() ? event["total"].get<double>() : 0.0;
  if (total > 0) {
    const double completed =
        event.contains("completed") && event["completed"].is_number() ? event["completed"].get<double>() : 0.0;
    // Capped at 100 and rounded to one decimal: completed 1 of total 3 gives 33.3. Without a
    // positive total the last percentage stands.
    state_.percent = core::round_half_even(std::min(100.0, completed / total * 100.0), 1);
  }
  return true;
}

void ModelDownload::run(std::string model, std::optional<std::string> base) {
  try {
    bool failed = false;
    api::ollama_setup::PullLimits limits = limits_;
    limits.cancel = &cancel_;
    api::ollama_setup::pull_stream(
        model,
        [&](const core::Json& event) {
          const bool go_on = on_event(event);
          failed = failed || !go_on;
          return go_on;
        },
        base, limits);
    // on_event() has already recorded the runtime's error; going on would overwrite it.
    if (failed) return;
    std::lock_guard<std::mutex> lock(mu_);
    // A stream that ends without an error event does not count as success; the model's presence
    // decides.
    const bool present = api::ollama_setup::model_present(model, base);
    state_.running = false;
    state_.done = true;
    if (present) {
      state_.percent = 100.0;
      state_.error.clear();
    } else {
      state_.error = "Download unvollständig.";
    }
  } catch (const std::exception& e) {
    std::lock_guard<std::mutex> lock(mu_);
    state_.running = false;
    state_.done = true;
    state_.error = e.what();
  }
}

}  // namespace kestravane::app

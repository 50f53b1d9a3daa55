// ModelDownload: the one local-model download of the facade, run on a
// worker thread, and its progress record.
//
// Only one download runs at a time (tested and set under the record's
// lock). The worker reads the runtime's pull events, turns completed/total
// into a percentage, and at the end asks the runtime whether the model is
// now present. A download can be cancelled; the runtime's silence beyond
// the idle time-out ends it too, so a hung runtime never keeps the worker
// for ever. Destroying the object cancels a running download and waits for
// its worker.
//
// Thread-safety: every method may be called from any thread; the record is
// read and written only under the lock.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "kestravane/api/ollama_setup.h"
#include "kestravane/core/json.h"

namespace kestravane::app {

// The download record: idle (not running, not done) until the first start;
// running; then done, with or without an error, until the next start.
struct PullState {
  bool running = false;
  std::string model;
  double percent = 0.0;  // 0..100, one decimal
  std::string status;    // status text of the last progress event
  std::string error;     // empty when none
  bool done = false;
};

core::Json to_json(const PullState& state);

class ModelDownload {
 public:
  explicit ModelDownload(api::ollama_setup::PullLimits limits = {});
  ~ModelDownload();
  ModelDownload(const ModelDownload&) = delete;
  ModelDownload& operator=(const ModelDownload&) = delete;

  struct Start {
    std::string refusal;  // "Es lädt bereits '{model}'." when another model is loading
    PullState state;      // the record after the call
  };
  // Starts the download of `model` from the runtime at `base` unless one
  // is running: for the same model the running record is answered and
  // nothing new starts; for another model the start is refused.
  Start start(const std::string& model, const std::optional<std::string>& base = std::nullopt);
  PullState progress() const;
  // Asks a running download to stop; the worker ends it with an error.
  PullState cancel();

 private:
  void run(std::string model, std::optional<std::string> base);
  bool on_event(const core::Json& event);

  api::ollama_setup::PullLimits limits_;
  mutable std::mutex mu_;  // guards state_ and worker_
  PullState state_;
  std::thread worker_;
  std::atomic<bool> cancel_{false};
};

}  // namespace kestravane::app

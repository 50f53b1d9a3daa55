// Setup and readiness of the local model runtime: whether it is installed,
// running, reachable only on loopback and holding a usable chat model; the
// model list; the model download with its progress events.
//
// Every query takes an optional base address as its last argument (absent:
// config::default_base_url()). The guards are those of the local client: an
// address outside loopback makes no request at all, and the requests
// themselves go through LocalRuntimeHttp (pinned to loopback, no proxy, no
// redirect). Nothing here raises for the runtime's absence: a query answers
// false, an empty list, a state, or an `error` event.
//
// Thread-safety: stateless; every call makes its own requests.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::api::ollama_setup {

using Base = std::optional<std::string>;

// The runtime maker's download page, handed to the user interface.
inline constexpr std::string_view DOWNLOAD_URL = "https://ollama.com/download";

// Install locations tested when the program is not on the search path.
const std::vector<std::string>& KNOWN_BINARY_LOCATIONS();

// The hardware recommendation (config::cached_best_model(); the first tier
// when no recommendation is available).
std::string recommended_model();

bool have_binary();
// OllamaClient::is_available with a 1.5-second time-out.
bool is_running(const Base& base = std::nullopt);
// Installed local models in the runtime's order (no cloud models, no
// entries with remote_host / remote_model); empty on any failure.
std::vector<std::string> installed_models(const Base& base = std::nullopt);
// An installed name equals the model or begins with the model and ":".
bool model_present(std::string_view model, const std::vector<std::string>& installed);
bool model_present(const std::optional<std::string>& model = std::nullopt, const Base& base = std::nullopt);
// The preferred model when present; else the recommended one when present;
// else the first installed name without "embed"; else the recommended one.
std::string resolve_model(const std::optional<std::string>& preferred = std::nullopt, const Base& base = std::nullopt);

// {state, model, recommended, alternatives, pullable, [download_gb],
//  [recommended_download_gb], host}; states: host_blocked, model_cloud,
// service_down, ready, model_missing, no_chat_model.
core::Json readiness(const std::optional<std::string>& model = std::nullopt, const Base& base = std::nullopt);
// {binary, running, model, [model_present], host, host_allowed}
core::Json status(const std::optional<std::string>& model = std::nullopt, const Base& base = std::nullopt);

struct PullLimits {
  double connect_timeout_seconds = 30.0;
  // The longest silence of the runtime during a download (it reports
  // progress continuously, also while it verifies what it downloaded).
  double idle_timeout_seconds = 600.0;
  const std::atomic<bool>* cancel = nullptr;
};

// Downloads a model, handing every event the runtime streams ({status,
// digest, total, completed}, or its own {error}) to `on_event` as it
// arrives. A failure of the download itself ends with one {error} event:
// "Ollama nicht erreichbar: {reason}" when the runtime is not reachable or
// answers with an HTTP error status, else the failure's text.
// `on_event` returning false ends the download.
void pull_stream(const std::string& model, const std::function<bool(const core::Json& event)>& on_event,
                 const Base& base = std::nullopt, const PullLimits& limits = {});

inline constexpr std::string_view PULL_CANCELLED_MESSAGE = "Download abgebrochen.";

}  // namespace kestravane::api::ollama_setup

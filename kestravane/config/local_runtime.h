// What the settings need to know about the local model runtime before the
// AI-provider layer exists: its base address, whether an address is a
// loopback address, whether a model name is a cloud-hosted model, and the
// hardware-based model recommendation.
//
// The recommendation is computed by the AI-provider layer, which sits above
// this one; it plugs itself in with set_model_recommender. Without one,
// best_model_for() answers "".
//
// Thread-safety: all functions may be called from any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kestravane::config {

// The runtime's base address: OLLAMA_HOST when it is set, also when it is
// set to an empty value (which no request will accept), else
// "http://localhost:11434". Read once, at the first call.
const std::string& default_base_url();

// KESTRAVANE_OLLAMA_KEEP_ALIVE when set, else "30m": how long the runtime
// keeps a model loaded after a request. Read once.
const std::string& keep_alive();

// True when the host of the address (with or without scheme), lower-cased
// and without a trailing dot, is "localhost" or an IP literal in a loopback
// range (127.0.0.0/8, ::1, ::ffff:127.x.y.z). False for anything else,
// including addresses that cannot be parsed.
bool is_loopback_url(std::string_view url);

// True when the model's tag is "cloud" or ends with "-cloud": the name is
// lower-cased, cut at the first "@", reduced to its last "/"-segment, and
// the tag is the text after the last ":" (the whole segment without one).
bool is_cloud_model(std::string_view model_name);

// The runtime maker's online service to which a cloud model's requests go.
inline constexpr std::string_view LOCAL_RUNTIME_CLOUD_DOMAIN = "ollama.com";
// The German refusal for a cloud model of the local runtime: the text would
// leave the device, so only models that run here are used.
std::string cloud_model_message(std::string_view model_name);

// The model id recommended for this machine ("" when unknown). Failures of
// the recommender count as "".
using ModelRecommender = std::function<std::string()>;
void set_model_recommender(ModelRecommender recommender);  // also drops the settings' cached answer
std::string best_model_for();

// best_model_for(), asked at most once per process (until the recommender
// is replaced).
std::string cached_best_model();

}  // namespace kestravane::config

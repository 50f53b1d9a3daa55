/*
 * Answers questions about the local model runtime and carries out its model downloads. The
 * functions that take a base address bring it into one form with trimmed_base, and the loopback
 * test comes before a request goes out. installed_models turns the runtime's tag list into names,
 * and model_present, resolve_model, readiness and status draw their conclusions from that list.
 * Trouble with the runtime reaches the caller as a value: false, an empty list, a state or an
 * error event. No state is kept between calls, so two calls in a row may see different model
 * lists.
 */
#include "kestravane/api/ollama_setup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <tuple>

#include "kestravane/api/hardware.h"
#include "kestravane/api/local_runtime_http.h"
#include "kestravane/api/ollama_client.h"
#include "kestravane/api/probe_program.h"
#include "kestravane/config/local_runtime.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::api::ollama_setup {
namespace {

// Used as both the connect and the idle limit, so one listing can last longer than two seconds in
// total.
constexpr double TAGS_TIMEOUT_S = 2.0;
constexpr double RUNNING_TIMEOUT_S = 1.5;

std::string trimmed_base(const Base& base) {
  std::string b = base.value_or(config::default_base_url());
  while (!b.empty() && b.back() == '/') b.pop_back();
  return b;
}

// A missing key, null, "", false, 0 and an empty array or object all count as false. An entry with
// an empty "remote_host" therefore still counts as a local model.
bool truthy(const core::Json& obj, const char* key) {
  if (!obj.contains(key)) return false;
  const core::Json& v = obj[key];
  if (v.is_null()) return false;
  if (v.is_string()) return !v.get<std::string>().empty();
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  return !v.empty();
}

// Tells embedding models from chat models by name alone; lowering the name first makes
// "Nomic-Embed-Text" match too.
bool has_embed(std::string_view name) { return core::lower(name).find("embed") != std::string::npos; }

std::string lowered_trimmed(std::string_view s) { return core::lower(core::strip(s)); }

// Leaves the key out when the model has no tier, so a reader of the record must test for it before
// use.
void add_tier_size(core::Json& record, const char* key, std::string_view model) {
  if (const auto* tier = hardware::find_tier(model)) record[key] = tier->download_gb;
}

// The chat models ordered: the recommended one, then tiers by quality,
// then the others; ties by name.
std::vector<std::string> ordered_alternatives(std::vector<std::string> chat, const std::string& recommended) {
  // Tuples compare from left to right, and the negated quality puts the better tier first. Tiers
  // of quality 3 and 5 give (1, -3) and (1, -5), so the second leads; a model without a tier gives
  // (2, 0) and follows both. The name decides the remaining ties.
  auto key = [&](const std::string& name) {
    const auto* tier = hardware::find_tier(name);
    const int group = name == recommended ? 0 : tier ? 1 : 2;
    return std::make_tuple(group, tier ? -tier->quality : 0, name);
  };
  std::sort(chat.begin(), chat.end(), [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
  return chat;
}

}  // namespace

const std::vector<std::string>& KNOWN_BINARY_LOCATIONS() {
  // Built once on the first call and kept for the life of the program, so the returned reference
  // stays valid.
  static const std::vector<std::string> locations = {
      "/usr/local/bin/ollama", "/opt/homebrew/bin/ollama", "/Applications/Ollama.app/Contents/Resources/ollama"};
  return locations;
}

std::string recommended_model() {
  std::string best = config::cached_best_model();
  return best.empty() ? std::string(hardware::FALLBACK_MODEL) : best;
}

// The search path comes first and the fixed locations second, which finds an installation even
// when PATH does not list its folder.
bool have_binary() {
  if (find_on_path("ollama")) return true;
  for (const std::string& path : KNOWN_BINARY_LOCATIONS()) {
    struct stat st{};
    // The regular-file test is needed because a directory with its search bit set also passes
    // X_OK. stat follows links, so a link to the program counts.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0) return true;
  }
  return false;
}

bool is_running(const Base& base) { return OllamaClient::is_available(trimmed_base(base), RUNNING_TIMEOUT_S); }

std::vector<std::string> installed_models(const Base& base) {
  const std::string b = trimmed_base(base);
  // Tested before the try block, so a foreign address gives an empty list without a request.
  if (!config::is_loopback_url(b)) return {};
  std::vector<std::string> names;
  try {
    LocalRequestLimits limits;
    limits.connect_timeout_seconds = TAGS_TIMEOUT_S;
    limits.idle_timeout_seconds = TAGS_TIMEOUT_S;
    const core::Json tags = core::json_loads(local_get(normalize_ollama_url(b), "/api/tags", limits).body);
    // An answer of another shape is treated like a runtime without models.
    if (!tags.is_object() || !tags.contains("models") || !tags["models"].is_array()) return {};
    for (const core::Json& m : tags["models"]) {
      // One malformed entry is skipped by itself and does not cost the rest of the list.
      if (!m.is_object() || !m.contains("name") || !m["name"].is_string()) continue;
      const std::string name = m["name"].get<std::string>();
      // Models that run on a remote machine are dropped here, so no caller can offer or choose one
      // from this list.
      if (config::is_cloud_model(name) || truthy(m, "remote_host") || truthy(m, "remote_model")) continue;
      names.push_back(name);
    }
  } catch (const std::exception&) {
    // A caller cannot tell this from a runtime that has no models; readiness and status therefore
    // ask is_running first.
    return {};
  }
  return names;
}

bool model_present(std::string_view model, const std::vector<std::string>& installed) {
  // The colon keeps the match on whole names: "llama3" finds "llama3:8b" but not "llama3.1:8b".
  const std::string prefix = std::string(model) + ":";
  return std::any_of(installed.begin(), installed.end(),
                     [&](const std::string& n) { return n == model || n.rfind(prefix, 0) == 0; });
}

bool model_present(const std::optional<std::string>& model, const Base& base) {
  return model_present(model.value_or(recommended_model()), installed_models(base));
}

std::string resolve_model(const std::optional<std::string>& preferred, const Base& base) {
  // Fetched once, so every step of the choice below looks at the same list.
  const std::vector<std::string> installed = installed_models(base);
  if (preferred && !preferred->empty() && model_present(*preferred, installed)) return *preferred;
  const std::string recommended = recommended_model();
  if (model_present(recommended, installed)) return recommended;
  for (const std::string& name : installed)
    if (!has_embed(name)) return name;
  // Reached when nothing suitable is installed, or the list could not be read; the returned name
  // is then no proof that the model is present.
  return recommended;
}

// Runs its checks from cheapest to most specific and returns at the first that fails. The fields
// set before the checks are therefore in every result, while "alternatives" stays empty unless the
// runtime was reached.
core::Json readiness(const std::optional<std::string>& model_arg, const Base& base) {
  const std::string recommended = recommended_model();
  const std::string model = model_arg && !model_arg->empty() ? *model_arg : recommended;
  const std::string host = trimmed_base(base);
  core::Json r = core::Json::object();
  // Assumed at first; each failing check below overwrites it.
  r["state"] = "ready";
  r["model"] = model;
  r["recommended"] = recommended;
  r["alternatives"] = core::Json::array();
  r["pullable"] = hardware::find_tier(model) != nullptr;
  add_tier_size(r, "download_gb", model);
  add_tier_size(r, "recommended_download_gb", recommended);
  r["host"] = host;

  // Must stay ahead of is_running and installed_models, which contact the address.
  if (!config::is_loopback_url(host)) {
    r["state"] = "host_blocked";
    return r;
  }
  if (config::is_cloud_model(model)) {
    r["state"] = "model_cloud";
    return r;
  }
  if (!is_running(host)) {
    r["state"] = "service_down";
    return r;
  }
  const auto installed = installed_models(host);
  std::vector<std::string> chat;
  for (const std::string& name : installed)
    if (!has_embed(name)) chat.push_back(name);
  for (const std::string& name : ordered_alternatives(chat, recommended)) r["alternatives"].push_back(name);

  std::string wanted = lowered_trimmed(model);
  // A name without a tag means the tag "latest" to the runtime. "Mistral" becomes
  // "mistral:latest", which matches that installed name but not "mistral:7b"; this is stricter
  // than model_present.
  if (wanted.find(':') == std::string::npos) wanted += ":latest";
  const bool ready = std::any_of(installed.begin(), installed.end(),
                                 [&](const std::string& n) { return lowered_trimmed(n) == wanted; });
  // With at least one chat model installed the user can switch to an alternative, so the two cases
  // get different states.
  if (!ready) r["state"] = chat.empty() ? "no_chat_model" : "model_missing";
  return r;
}

core::Json status(const std::optional<std::string>& model_arg, const Base& base) {
  const std::string model = model_arg && !model_arg->empty() ? *model_arg : recommended_model();
  const std::string host = trimmed_base(base);
  const bool allowed = config::is_loopback_url(host);
  // The short circuit keeps a blocked address from being contacted.
  const bool running = allowed && is_running(host);
  core::Json r = core::Json::object();
  r["binary"] = have_binary();
  r["running"] = running;
  r["model"] = model;
  // Set only when the runtime answers; a missing key means unknown, not absent.
  if (running) r["model_present"] = model_present(model, installed_models(host));
  r["host"] = host;
  r["host_allowed"] = allowed;
  return r;
}

void pull_stream(const std::string& model, const std::function<bool(const core::Json& event)>& on_event,
                 const Base& base, const PullLimits& pull_limits) {
  const std::string host = trimmed_base(base);
  // The callback's return value is ignored here, because after an error event there is no download
  // left to stop.
  auto error_event = [&](const std::string& text) { on_event(core::Json{{"error", text}}); };
  if (!config::is_loopback_url(host)) {
    error_event("OLLAMA_HOST (" + host + ") ist kein Loopback-Host.");
    return;
  }
  LocalRequestLimits limits;
  limits.connect_timeout_seconds = pull_limits.connect_timeout_seconds;
  limits.idle_timeout_seconds = pull_limits.idle_timeout_seconds;
  // Only the pointer is passed on, so the caller's flag must outlive this call.
  limits.cancel = pull_limits.cancel;
  core::Json body = core::Json::object();
  body["model"] = model;
  body["stream"] = true;
  try {
    local_post_lines(normalize_ollama_url(host), "/api/pull", core::json_dumps_compact(body), limits,
                     [&](std::string_view raw) {
                       // Lenient decoding keeps a line with broken UTF-8 from throwing and ending
                       // the download.
                       const std::string line = core::strip(core::to_utf8(core::to_u32_lenient(std::string(raw))));
                       if (line.empty()) return true;
                       core::Json event;
                       try {
                         event = core::json_loads(line);
                       } catch (const std::exception&) {
                         // True means carry on: an unreadable line is skipped and the stream
                         // continues.
                         return true;
                       }
                       // JSON that is not an object is passed over without reaching the callback;
                       // for an object the callback decides whether to go on.
                       return !event.is_object() || on_event(event);
                     });
  } catch (const LocalHttpError& e) {
    switch (e.kind()) {
      case LocalHttpFailure::unreachable:
        error_event("Ollama nicht erreichbar: " + std::string(e.what()));
        break;
      case LocalHttpFailure::http_status:
        // Without a reason phrase the number stands in, as in "HTTP 500".
        error_event("Ollama nicht erreichbar: " + (e.phrase().empty() ? "HTTP " + std::to_string(e.status()) : e.phrase()));
        break;
      case LocalHttpFailure::cancelled:
        error_event(std::string(PULL_CANCELLED_MESSAGE));
        break;
      case LocalHttpFailure::idle_timeout:
        // The cast drops the fraction, so the default of 600.0 appears as "600".
        error_event("Ollama hat beim Laden von '" + model + "' " +
                    std::to_string(static_cast<long>(pull_limits.idle_timeout_seconds)) +
                    " Sekunden lang keinen Fortschritt gemeldet. Der Download wurde abgebrochen.");
        break;
      default:
        error_event(e.what());
    }
  } catch (const std::exception& e) {
    error_event(e.what());
  }
}

}  // namespace kestravane::api::ollama_setup

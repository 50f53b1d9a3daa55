/*
 * Holds guided set-up data for two providers, Mistral and Gemini, and runs a one-phrase connection
 * test against them. Most lookups trim and lower-case the provider name, then search a static
 * guide table, which counts an entry only if the provider configuration knows it too. The test
 * resolves the model and endpoint, refuses local mode and missing keys before building a client,
 * then sends the phrase and turns a thrown error into a reason code. Each failure code must have
 * an entry in the message map.
 */
#include "kestravane/api/eu_keys.h"

#include <algorithm>
#include <utility>

#include "kestravane/api/http_transport.h"
#include "kestravane/config/providers.h"
#include "kestravane/core/clock.h"
#include "kestravane/core/numbers.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::api::eu_keys {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct Step {
  std::string id;
  std::string where;
  // Role names, not addresses; each must match a role in the guide's own links so that a reader of
  // the JSON can resolve it.
  std::vector<std::string> links;
};

struct KeyGuide {
  std::string provider;
  std::string headquarters;
  std::string default_model;      // empty: the provider table's default
  std::string endpoint_template;  // empty: the table's base URL + "/chat/completions"
  std::int64_t test_max_tokens;
  Pairs models;  // id, label
  Pairs links;   // role, address
  // Bare lower-case host names without a leading dot: is_allowed_link lower-cases the host and
  // adds the dot itself when it matches subdomains.
  std::vector<std::string> allowed_domains;
  bool plan_note;
  bool data_note;
  std::vector<Step> steps;
};

// Built once on first use and never changed, so the pointers and references handed out by
// find_guide and require_guide stay valid. Entries are filled by position, so swapping the two
// neighbouring bools would still compile.
const std::vector<KeyGuide>& guides() {
  static const std::vector<KeyGuide> g = {
      {"mistral",
       "FR",
       "",
       "",
       TEST_MAX_TOKENS,
       {{"mistral-medium-latest", "Mistral Medium"}, {"mistral-large-latest", "Mistral Large"}},
       {{"api_keys", "https://console.mistral.ai/api-keys"},
        {"trust_center", "https://trust.mistral.ai"},
        {"pricing", "https://mistral.ai/pricing"}},
       {"mistral.ai"},
       true,
       false,
       {{"hinweis", "provider", {"api_keys", "trust_center"}}, {"einfuegen", "kestravane", {"pricing"}}}},
      {"gemini",
       "US",
       "gemini-3.5-flash-lite",
       "https://generativelanguage.googleapis.com/v1beta/models/{model}:generateContent",
       GEMINI_TEST_MAX_TOKENS,
       {{"gemini-3.5-flash-lite", "Gemini 3.5 Flash-Lite"}, {"gemini-3.8-flash", "Gemini 3.8 Flash"}},
       {{"api_keys", "https://aistudio.google.com/apikey"},
        {"terms", "https://ai.google.dev/gemini-api/terms"},
        {"billing", "https://ai.google.dev/gemini-api/docs/billing"},
        {"pricing", "https://ai.google.dev/gemini-api/docs/pricing"}},
       {"aistudio.google.com", "ai.google.dev"},
       true,
       true,
       {{"hinweis", "provider", {"api_keys", "terms", "billing"}}, {"einfuegen", "kestravane", {"pricing"}}}},
  };
  return g;
}

std::string normalized(std::string_view provider) { return core::lower(core::strip(provider)); }

// Returns null both for a provider without a guide and for a guide whose provider is absent from
// the configuration table.
const KeyGuide* find_guide(std::string_view provider) {
  const std::string id = normalized(provider);
  for (const auto& g : guides())
    if (g.provider == id && config::find_provider(id)) return &g;
  return nullptr;
}

const KeyGuide& require_guide(std::string_view provider) {
  const KeyGuide* g = find_guide(provider);
  if (!g) throw core::UserError("Kein Schluessel-Assistent fuer Anbieter: '" + std::string(provider) + "'");
  return *g;
}

// An empty default in the guide defers to the provider table, as for Mistral, so that model is
// maintained in one place.
std::string guide_default_model(const KeyGuide& g) {
  if (!g.default_model.empty()) return g.default_model;
  const auto* entry = config::find_provider(g.provider);
  return entry ? entry->default_model : "";
}

std::string link_of(const KeyGuide& g, std::string_view role) {
  for (const auto& [r, url] : g.links)
    if (r == role) return url;
  return "";
}

// Expects text already in lower case, since the searches are case-sensitive. For 400 and 422 the
// key check comes before the model check, so "api key not valid for this model" gives
// key_rejected, not model_unknown.
std::string by_status(int status, const std::string& text) {
  if (status == 401 || status == 403) return "key_rejected";
  if (status == 404) return "model_unknown";
  if (status == 429) return "rate_limited";
  if (status == 400 || status == 422) {
    if (text.find("api key") != std::string::npos || text.find("api_key_invalid") != std::string::npos)
      return "key_rejected";
    if (text.find("model") != std::string::npos) return "model_unknown";
  }
  return "other";
}

// Takes a start value in seconds from the same monotonic clock. Exact halves go to the even
// number: 0.0625 s is 62.5 ms and becomes 62.
std::int64_t elapsed_ms(double started) {
  return static_cast<std::int64_t>(core::round_half_even((core::clock().monotonic() - started) * 1000.0));
}

std::int64_t usage_value(const Usage& u, const char* key) {
  auto it = u.find(key);
  return it == u.end() ? 0 : it->second;
}

}  // namespace

const std::map<std::string, std::string>& MESSAGES() {
  static const std::map<std::string, std::string> m = {
      {"local_mode", std::string(LOCAL_MODE_MESSAGE)},
      {"no_key", "Es ist noch kein Schlüssel für diesen Anbieter im Tresor gespeichert."},
      {"key_rejected",
       "Der Anbieter hat den Schlüssel abgelehnt. Bitte prüfen Sie, ob er vollständig kopiert wurde, noch nicht "
       "abgelaufen ist und für diesen Anbieter erzeugt wurde."},
      {"timeout", "Zeitüberschreitung: Der Anbieter hat nicht innerhalb von 30 Sekunden geantwortet."},
      {"no_network", "Keine Verbindung zum Anbieter. Bitte prüfen Sie Ihre Internetverbindung."},
      {"rate_limited", "Der Anbieter hat die Anfrage wegen Limits abgelehnt. Bitte später erneut versuchen."},
      {"model_unknown",
       "Der Anbieter kennt dieses Modell nicht oder der Schlüssel darf es nicht nutzen. Bitte ein anderes Modell "
       "wählen."},
      {"other", "Der Verbindungstest ist fehlgeschlagen."},
  };
  return m;
}

// Consults ASSISTED_PROVIDERS, not the guide table, so the two must be kept in step when a
// provider is added.
bool is_assisted(std::string_view provider) {
  const std::string id = normalized(provider);
  return std::find(ASSISTED_PROVIDERS.begin(), ASSISTED_PROVIDERS.end(), id) != ASSISTED_PROVIDERS.end();
}

std::string default_model(std::string_view provider) {
  if (const KeyGuide* g = find_guide(provider)) return guide_default_model(*g);
  const auto* entry = config::find_provider(normalized(provider));
  return entry ? entry->default_model : "";
}

std::string chat_endpoint(std::string_view provider, std::string_view model) {
  const std::string m = model.empty() ? default_model(provider) : std::string(model);
  const KeyGuide* g = find_guide(provider);
  // With a template the model becomes part of the path, for example
  // ".../models/gemini-3.8-flash:generateContent"; without one the model does not affect the
  // address.
  if (g && !g->endpoint_template.empty()) return core::replace_all(g->endpoint_template, "{model}", m);
  const auto* entry = config::find_provider(normalized(provider));
  std::string base = entry ? entry->base_url : "";
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/chat/completions";
}

// Throws UserError for a provider without a guide. Steps carry link roles, which the reader looks
// up in the "links" object built here.
core::Json guide(std::string_view provider) {
  const KeyGuide& g = require_guide(provider);
  core::Json r = core::Json::object();
  r["provider"] = g.provider;
  r["label"] = provider_label(g.provider);
  r["headquarters"] = g.headquarters;
  r["endpoint"] = chat_endpoint(g.provider);
  r["default_model"] = guide_default_model(g);
  r["models"] = core::Json::array();
  for (const auto& [id, label] : g.models) r["models"].push_back({{"id", id}, {"label", label}});
  r["links"] = core::Json::object();
  for (const auto& [role, url] : g.links) r["links"][role] = url;
  r["plan_note"] = g.plan_note;
  r["data_note"] = g.data_note;
  r["steps"] = core::Json::array();
  for (const Step& s : g.steps) r["steps"].push_back({{"id", s.id}, {"where", s.where}, {"links", s.links}});
  r["test"] = {{"phrase", std::string(TEST_PHRASE)}, {"timeout_s", TEST_TIMEOUT_S}};
  r["pricing_link"] = link_of(g, "pricing");
  return r;
}

bool is_allowed_link(std::string_view provider, std::string_view url) {
  const KeyGuide* g = find_guide(provider);
  constexpr std::string_view scheme = "https://";
  if (!g || url.substr(0, scheme.size()) != scheme) return false;
  // A browser may read a backslash as a slash, and text before '@' is user info rather than the
  // host, so either character anywhere rejects the link.
  if (url.find('\\') != std::string_view::npos || url.find('@') != std::string_view::npos) return false;
  std::string_view rest = url.substr(scheme.size());
  // find gives npos, the largest value, for a missing delimiter, so min picks the earliest one
  // present, or the whole rest if there is none.
  std::string host(rest.substr(0, std::min({rest.find('/'), rest.find('?'), rest.find('#')})));
  if (auto colon = host.find(':'); colon != std::string::npos) host.resize(colon);
  host = core::lower(host);
  if (host.empty()) return false;
  // The dot in the suffix keeps the match on a label boundary. For "mistral.ai" (10 characters),
  // "console.mistral.ai" (18) is compared from position 7, ".mistral.ai", and passes;
  // "notmistral.ai" does not.
  return std::any_of(g->allowed_domains.begin(), g->allowed_domains.end(), [&](const std::string& d) {
    return host == d || (host.size() > d.size() && host.compare(host.size() - d.size() - 1, d.size() + 1, "." + d) == 0);
  });
}

// The pointer must not be null. The error kind decides first; the HTTP status and text count only
// for kinds without their own case, and exceptions other than ProviderError give "other".
std::string classify_error(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ProviderError& e) {
    const std::string text = core::lower(std::string(e.what()) + " " + e.provider_message());
    switch (e.kind()) {
      case ProviderErrorKind::timeout: return "timeout";
      case ProviderErrorKind::authentication:
      case ProviderErrorKind::permission: return "key_rejected";
      case ProviderErrorKind::rate_limit: return "rate_limited";
      case ProviderErrorKind::not_found: return "model_unknown";
      case ProviderErrorKind::connection: return "no_network";
      default: return e.status() > 0 ? by_status(e.status(), text) : "other";
    }
  } catch (...) {
    return "other";
  }
}

// Strips blanks, punctuation and Markdown marks around the answer, so "**Ok.**" passes, while "OK,
// gerne" fails because inner text stays.
bool reply_is_ok(std::string_view answer) {
  const std::string stripped = core::strip(answer, " \t\r\n.!\"'`*_");
  return core::upper(stripped) == "OK";
}

// An unknown provider throws UserError from require_guide, before the try block; failures of the
// request itself come back as a result with ok set to false.
core::Json connection_test(std::string_view provider, const std::optional<std::string>& api_key,
                           std::string_view model_arg, std::string_view ai_mode, const ClientMaker& make_client,
                           const ClientFactoryOptions& factory, double timeout_seconds) {
  const KeyGuide& g = require_guide(provider);
  const std::string id = g.provider;
  std::string model = core::strip(model_arg);
  if (model.empty()) model = guide_default_model(g);

  core::Json r = core::Json::object();
  r["endpoint"] = chat_endpoint(id, model);
  r["model"] = model;
  r["provider"] = id;
  r["duration_ms"] = 0;
  // Fills the shared result and returns a copy. The at() call throws for a reason without a
  // message, so new codes need an entry in MESSAGES.
  auto failed = [&](const std::string& reason) {
    r["ok"] = false;
    r["reason"] = reason;
    r["message"] = MESSAGES().at(reason);
    return r;
  };
  // Checked before the key and before a client exists, so local mode sends nothing; duration_ms
  // stays 0 here and for a missing key.
  if (ai_mode == "local") return failed("local_mode");
  if (provider_needs_key(id) && (!api_key || core::strip(*api_key).empty())) return failed("no_key");

  const double started = core::clock().monotonic();
  GetClientArgs args;
  args.model = model;
  args.max_tokens = g.test_max_tokens;
  args.ai_mode = std::string(ai_mode);
  RawResult answer;
  try {
    std::unique_ptr<ChatClient> client =
        make_client ? make_client(id, api_key.value_or(""), args) : get_client(id, api_key.value_or(""), args, factory);
    // Must precede the request to take effect. Zero retries keeps the test to a single attempt, so
    // waiting is not multiplied by repeats.
    if (client->supports_limit_requests()) client->limit_requests(timeout_seconds, 0);
    answer = client->generate_raw(std::string(TEST_PHRASE));
  } catch (const LocalModeViolation&) {
    // Caught ahead of the general handler so the refusal keeps its own reason instead of passing
    // through classify_error.
    return failed("local_mode");
  } catch (...) {
    const std::string reason = classify_error(std::current_exception());
    // The returned copy is dropped on purpose: r itself is updated through the capture and still
    // needs its duration.
    failed(reason);
    r["duration_ms"] = elapsed_ms(started);
    return r;
  }
  r["duration_ms"] = elapsed_ms(started);
  // Means that the request succeeded, whatever the model wrote; reply_is_ok reports separately
  // whether it answered as asked.
  r["ok"] = true;
  r["reason"] = "ok";
  r["message"] = "";
  // Cutting at 80 code points instead of bytes cannot split a multi-byte character such as an
  // umlaut. The check below uses the uncut answer.
  std::u32string reply = core::strip(core::to_u32_lenient(answer.text));
  if (reply.size() > 80) reply.resize(80);
  r["reply"] = core::to_utf8(reply);
  r["reply_is_ok"] = reply_is_ok(answer.text);
  r["usage"] = {{"input_tokens", usage_value(answer.usage, "input_tokens")},
                {"output_tokens", usage_value(answer.usage, "output_tokens")}};
  return r;
}

}  // namespace kestravane::api::eu_keys

// The API-key assistant for Mistral and Google Gemini: the guide the user
// interface walks through (steps, links, models, notes) and the connection
// test that sends one fixed test phrase with the stored key and sorts a
// failure into a fixed set of reasons, each with a German message.
//
// The test text is no personal data and goes out unchanged through
// generate_raw. It never retries and waits at most TEST_TIMEOUT_S where the
// client takes request limits.
//
// Thread-safety: pure functions over immutable tables; connection_test
// builds its own client.
#pragma once

#include <array>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/api/provider.h"
#include "kestravane/core/json.h"

namespace kestravane::api::eu_keys {

inline constexpr std::string_view TEST_PHRASE = "Antworte mit OK.";
inline constexpr double TEST_TIMEOUT_S = 30.0;
inline constexpr std::int64_t TEST_MAX_TOKENS = 16;
inline constexpr std::int64_t GEMINI_TEST_MAX_TOKENS = 256;
inline constexpr std::array<std::string_view, 2> ASSISTED_PROVIDERS = {"mistral", "gemini"};

// reason -> German message: local_mode, no_key, key_rejected, timeout,
// no_network, rate_limited, model_unknown, other.
const std::map<std::string, std::string>& MESSAGES();

bool is_assisted(std::string_view provider);
// The guide's default model, else the provider table's.
std::string default_model(std::string_view provider);
// The chat endpoint shown for the provider and model (default model when empty).
std::string chat_endpoint(std::string_view provider, std::string_view model = "");
// The guide record; a provider without a guide throws core::UserError
// "Kein Schluessel-Assistent fuer Anbieter: '{provider}'".
core::Json guide(std::string_view provider = "mistral");

// An HTTPS address whose host is an allowed domain of the provider's guide
// or lies below it, without backslash or at-sign.
bool is_allowed_link(std::string_view provider, std::string_view url);

using ClientMaker = std::function<std::unique_ptr<ChatClient>(const std::string& provider, const std::string& key,
                                                             const GetClientArgs& args)>;

// {endpoint, model, provider, duration_ms, ok, reason, message[, reply,
// reply_is_ok, usage]}. Only a provider without a guide throws. The clock
// is core::clock().monotonic(); `make_client` defaults to get_client with
// `factory`; `timeout_seconds` is the request limit set on clients that
// take one (TEST_TIMEOUT_S; only the backend's test mode shortens it).
core::Json connection_test(std::string_view provider, const std::optional<std::string>& api_key,
                           std::string_view model, std::string_view ai_mode, const ClientMaker& make_client = {},
                           const ClientFactoryOptions& factory = {}, double timeout_seconds = TEST_TIMEOUT_S);

std::string classify_error(std::exception_ptr error);
bool reply_is_ok(std::string_view answer);

}  // namespace kestravane::api::eu_keys

/*
 * Reads the environment overrides for AI clients and for the key test's time limit. Both functions
 * return their normal defaults unless KESTRAVANE_TEST_METHODS is exactly "1".
 */
#include "kestravane/app/provider_endpoints.h"

#include "kestravane/api/eu_keys.h"
#include "kestravane/config/local_runtime.h"
#include "kestravane/config/providers.h"
#include "kestravane/core/env.h"
#include "kestravane/core/unicode.h"

namespace kestravane::app {

api::ClientFactoryOptions client_factory_options() {
  api::ClientFactoryOptions options;
  if (core::getenv("KESTRAVANE_TEST_METHODS").value_or("") != "1") return options;
  const std::string desc = core::getenv("KESTRAVANE_TEST_PROVIDER_URLS").value_or("");
  for (const std::string& entry : core::split(desc, ",")) {
    // Splits at the first "=", so a URL may contain further ones.
    const auto eq = entry.find('=');
    if (eq == std::string::npos) continue;
    const std::string id = core::strip(std::string_view(entry).substr(0, eq));
    const std::string url = core::strip(std::string_view(entry).substr(eq + 1));
    if (!config::find_provider(id)) continue;
    // Both this and the loopback check must pass before the address is stored.
    if (url.rfind("http://", 0) != 0) continue;
    if (!config::is_loopback_url(url)) continue;
    options.base_urls[id] = url;
  }
  api::TransportOptions transport;
  transport.max_retries = 0;
  options.transport = transport;
  return options;
}

double key_test_timeout_seconds() {
  if (core::getenv("KESTRAVANE_TEST_METHODS").value_or("") != "1") return api::eu_keys::TEST_TIMEOUT_S;
  const std::string value = core::getenv("KESTRAVANE_TEST_KEY_TEST_TIMEOUT").value_or("");
  try {
    // An empty or non-numeric value makes std::stod throw and a NaN fails both comparisons, so
    // each ends at the default. A value of 5 is taken, while 0 or anything at or above the default
    // is not.
    const double seconds = std::stod(value);
    if (seconds > 0 && seconds < api::eu_keys::TEST_TIMEOUT_S) return seconds;
  } catch (const std::exception&) {
  }
  return api::eu_keys::TEST_TIMEOUT_S;
}

}  // namespace kestravane::app

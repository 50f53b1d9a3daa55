// How the facade builds AI clients.
//
// In production every client talks to its provider's own address. Only in
// the backend's test mode (KESTRAVANE_TEST_METHODS=1, the mode that also
// adds the test methods) does the variable KESTRAVANE_TEST_PROVIDER_URLS
// ("claude=http://127.0.0.1:4711,openai=http://127.0.0.1:4712/v1") point
// providers at fake servers; entries that are not plain http addresses on
// the loopback interface are ignored, so even a test setting can never
// send a request to another host. Test mode also turns retries off.
//
// Thread-safety: reads the environment once per call; the result is a value.
#pragma once

#include "kestravane/api/provider.h"

namespace kestravane::app {

api::ClientFactoryOptions client_factory_options();

// The request limit of the API-key connection test: 30 seconds; in test
// mode KESTRAVANE_TEST_KEY_TEST_TIMEOUT (seconds, above 0) may shorten it.
double key_test_timeout_seconds();

}  // namespace kestravane::app

// The origins whose requests get a CORS allow header.
//
// The desktop shell's web view serves the user interface under one origin,
// that of its own scheme (PRODUCTION_ORIGINS). Development front ends add loopback http
// origins through KESTRAVANE_DEV_ORIGINS (comma separated); anything else in
// that variable is reported and ignored. Pure functions; thread-safe.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::server {

// The origin of the shell's page, kestravane://localhost/. No other origin
// is allowed: a page elsewhere (such as http://kestravane.localhost) could
// otherwise read the answers of a backend whose token it learned.
inline constexpr std::array<std::string_view, 1> PRODUCTION_ORIGINS = {
    "kestravane://localhost",
};

// "http://localhost:", "http://127.0.0.1:" or "http://[::1]:" followed by a
// port from 1 to 65535.
bool is_loopback_http_origin(std::string_view origin);

// The Host header of a request to this backend: "127.0.0.1", "localhost"
// (any case) or "[::1]", followed by ":" and `port`, or with no port at all
// (the shell's health probe sends "Host: 127.0.0.1"). Any other name is
// refused, so a web page whose own host name was made to resolve to
// 127.0.0.1 (DNS rebinding) cannot read the backend's answers. Trailing
// blanks are not part of the value.
bool is_loopback_host(std::string_view host, unsigned short port);

// PRODUCTION_ORIGINS followed by the accepted development origins (each
// once, trimmed of blanks and trailing "/"); `reject` is called with each
// refused entry.
std::vector<std::string> build_allowed_origins(std::string_view dev_origins,
                                               const std::function<void(const std::string&)>& reject);

}  // namespace kestravane::server

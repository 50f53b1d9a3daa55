// One health check of the backend: a raw HTTP/1.1 GET /health on
// 127.0.0.1 without the token, judged by its status line only.
//
// The check succeeds when the answer, read until the backend closes the
// connection, is at least 12 bytes long and begins with "HTTP/1.1 200" or
// "HTTP/1.0 200". Connecting, sending and each read are bounded by the
// time-outs below; any error, a time-out included, fails the check.
//
// Thread-safety: stateless; safe from any thread. A call blocks its thread
// for at most the connect time-out plus the read and write time-outs.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestravane::desktop {

// The 60 bytes sent as they stand.
inline constexpr std::string_view HEALTH_REQUEST =
    "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

struct ProbeTimeouts {
  int connect_ms = 2000;
  int io_ms = 2000;  // read and write time-out of the socket
};

// Judges the bytes of a complete answer.
bool is_healthy_response(std::string_view answer);

// Sends HEALTH_REQUEST to 127.0.0.1:port and judges the answer.
bool probe_health(std::uint16_t port, const ProbeTimeouts& timeouts = {});

}  // namespace kestravane::desktop

/*
 * Decides which browser origins and Host values count as local. build_allowed_origins starts from
 * the built-in list and adds the configured entries that pass is_loopback_http_origin;
 * is_loopback_host works on its own and checks a Host value against the given port.
 */
#include "kestravane/server/origins.h"

#include <algorithm>

#include "kestravane/core/unicode.h"

namespace kestravane::server {

bool is_loopback_http_origin(std::string_view origin) {
  static constexpr std::array<std::string_view, 3> prefixes = {"http://localhost:", "http://127.0.0.1:",
                                                               "http://[::1]:"};
  bool prefixed = std::any_of(prefixes.begin(), prefixes.end(),
                              [&](std::string_view p) { return origin.substr(0, p.size()) == p; });
  if (!prefixed) return false;
  std::string_view port = origin.substr(origin.rfind(':') + 1);
  // At most five digits keeps stoi within int, so 99999 reaches the range check below instead of
  // throwing.
  if (port.empty() || port.size() > 5) return false;
  if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  int value = std::stoi(std::string(port));
  return value >= 1 && value <= 65535;
}

bool is_loopback_host(std::string_view host, unsigned short port) {
  std::string_view name = host;
  std::string_view given_port;
  const std::size_t colon = host.rfind(':');
  const std::size_t bracket = host.rfind(']');
  // A colon inside brackets belongs to the IPv6 address. "[::1]" has its last colon at index 2,
  // before the bracket at 4, so no port is split off and the port check is skipped.
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    name = host.substr(0, colon);
    given_port = host.substr(colon + 1);
    if (given_port != std::to_string(port)) return false;
  }
  if (name == "127.0.0.1" || name == "[::1]") return true;
  return name.size() == 9 && core::lower(std::string(name)) == "localhost";
}

std::vector<std::string> build_allowed_origins(std::string_view dev_origins,
                                               const std::function<void(const std::string&)>& reject) {
  std::vector<std::string> out(PRODUCTION_ORIGINS.begin(), PRODUCTION_ORIGINS.end());
  for (const std::string& raw : core::split(dev_origins, ",")) {
    std::string entry = core::strip(raw);
    while (!entry.empty() && entry.back() == '/') entry.pop_back();
    // Empty entries, as in "a,,b", are skipped without a call to reject.
    if (entry.empty()) continue;
    if (!is_loopback_http_origin(entry)) {
      reject(entry);
      continue;
    }
    if (std::find(out.begin(), out.end(), entry) == out.end()) out.push_back(entry);
  }
  return out;
}

}  // namespace kestravane::server

/*
 * Checks and builds connector records, and turns the ones a case has switched on into request
 * parameters. build_connector validates before it creates anything and hands the record back
 * without storing it. At send time active_mcp_servers_for matches the ids held in the session
 * against the vault's list and converts each hit with to_mcp_server_param.
 */
#include "kestravane/turn/case/mcp_connectors.h"

#include <arpa/inet.h>

#include <cstring>

#include "kestravane/core/clock.h"
#include "kestravane/core/random.h"
#include "kestravane/core/unicode.h"
#include "kestravane/vault/vault.h"

namespace kestravane::turn {
namespace {

// The host of a URL (or of a bare "host[:port][/path]"), brackets of an
// IPv6 literal and a trailing dot removed.
std::string host_of(std::string_view url) {
  std::string_view rest = url;
  if (auto scheme = rest.find("://"); scheme != std::string_view::npos) rest = rest.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  std::string host;
  // An IPv6 literal contains colons itself, so it must end at the bracket and not at the first
  // colon: "[::1]:8080" gives "::1".
  if (!rest.empty() && rest.front() == '[') {
    auto close = rest.find(']');
    host = std::string(rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  } else {
    host = std::string(rest.substr(0, rest.find(':')));
  }
  if (!host.empty() && host.back() == '.') host.pop_back();
  return core::lower(host);
}

bool is_loopback_host(const std::string& host) {
  if (host == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) return v6.s6_addr[12] == 127;
  }
  return false;
}

}  // namespace

void validate_connector_url(std::string_view url_in) {
  const std::string url = core::strip(url_in);
  if (url.empty()) throw ConnectorError("URL darf nicht leer sein.");
  if (is_loopback_host(host_of(url))) return;
  if (url.rfind("https://", 0) != 0)
    throw ConnectorError("Nur HTTPS-URLs oder lokale/Loopback-Adressen (localhost/127.0.0.1) sind erlaubt.");
}

core::Json build_connector(std::string_view name, std::string_view url, std::string_view token) {
  const std::string n = core::strip(name);
  if (n.empty()) throw ConnectorError("Name darf nicht leer sein.");
  validate_connector_url(url);
  core::Json record = core::Json::object();
  record["id"] = "mcp_" + core::random().token_hex(4);
  record["name"] = n;
  record["url"] = core::strip(url);
  record["token"] = std::string(token);
  record["created_at"] = core::clock().time();
  return record;
}

core::Json to_mcp_server_param(const core::Json& record) {
  core::Json p = core::Json::object();
  p["type"] = "url";
  p["url"] = record.value("url", "");
  p["name"] = record.value("name", "");
  const std::string token = record.value("token", "");
  if (!token.empty()) p["authorization_token"] = token;
  return p;
}

std::vector<core::Json> active_mcp_servers_for(vault::Vault& vault, const std::string& case_id,
                                               const std::string& provider, const config::Settings& settings) {
  if (provider != "claude" || case_id.empty() || settings.ai_mode == "local") return {};
  const auto session = vault.load_session(case_id);
  if (!session || session->active_mcp_connectors.empty()) return {};
  const core::Json stored = vault.load_mcp_connectors();
  std::vector<core::Json> out;
  for (const auto& id : session->active_mcp_connectors) {
    // A stored value that is not a list yields no servers instead of an error.
    if (!stored.is_array()) break;
    for (const auto& record : stored)
      if (record.is_object() && record.value("id", "") == id) {
        out.push_back(to_mcp_server_param(record));
        break;
      }
  }
  return out;
}

}  // namespace kestravane::turn

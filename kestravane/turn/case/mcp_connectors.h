// MCP connectors: remote tool servers that Claude may use during a send,
// switched on per case.
//
// A connector record is {id ("mcp_" + 8 hex digits), name, url, token,
// created_at}. The bearer token lives only in the encrypted vault and no
// method ever answers it. The URL must be HTTPS, or point at this machine
// (loopback), so that a tool server's traffic is never plain HTTP across a
// network.
//
// Thread-safety: pure functions, except active_mcp_servers_for, which reads
// the vault (it locks itself).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestravane/config/settings.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/json.h"

namespace kestravane::vault {
class Vault;
}

namespace kestravane::turn {

class ConnectorError : public core::UserError {
 public:
  using core::UserError::UserError;
};

// Refuses an empty URL ("URL darf nicht leer sein.") and one that is
// neither https:// (exactly, in lower case) nor a loopback address (host
// "localhost" or a loopback IP, also IPv4 mapped into IPv6, whatever the
// scheme; a URL without "://" is read as a host; a trailing dot of the host
// is ignored): "Nur HTTPS-URLs oder lokale/Loopback-Adressen
// (localhost/127.0.0.1) sind erlaubt."
void validate_connector_url(std::string_view url);

// Checks the name ("Name darf nicht leer sein."), then the URL, and makes a
// new record with a fresh id and the current time.
core::Json build_connector(std::string_view name, std::string_view url, std::string_view token = "");

// {type: "url", url, name} plus authorization_token when the record has a
// token: the connector server entry of the Anthropic Messages API.
core::Json to_mcp_server_param(const core::Json& record);

// The connector server parameters for a send: none unless the provider is
// "claude", a case id is given and the AI mode is not "local"; the
// parameters of the case's active ids that exist in the stored list, in the
// session's order.
std::vector<core::Json> active_mcp_servers_for(vault::Vault& vault, const std::string& case_id,
                                               const std::string& provider, const config::Settings& settings);

}  // namespace kestravane::turn

// The services of the case, client and connector areas that the preview
// and the send call (see neighbour_services.h): the client card seeded into
// the case session, the pattern-group check of the case's type, and the
// case's active connectors.
//
// Thread-safety: the installed functions are callable from any request
// thread; the session passed in belongs to the calling request.
#pragma once

#include <optional>
#include <string>

#include "kestravane/app/neighbour_services.h"
#include "kestravane/clients/client.h"

namespace kestravane::app {

// A client of the register by id, else by the register's search (exact
// name or company, else the single partial match); none when not found.
std::optional<clients::Client> find_client(vault::Vault& vault, const std::string& client_id);

// Replaces the stand-ins of client_card, assert_pattern_groups_for_case and
// active_mcp_servers.
void install_case_services(NeighbourServices& services);

}  // namespace kestravane::app

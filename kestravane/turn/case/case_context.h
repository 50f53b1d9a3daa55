// What a turn takes from the case, client and case-type areas: a client of
// the register with its card seeded into the case session, and the check
// that the case's type can be worked on with the profile's pattern groups.
//
// Thread-safety: the vault locks itself; the session passed in belongs to
// the calling request.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/clients/client.h"
#include "kestravane/session/session.h"

namespace kestravane::vault {
class Vault;
}

namespace kestravane::turn {

// A client of the register by id, else by the register's search (exact
// name or company, else the single partial match); none when not found.
std::optional<clients::Client> find_client(vault::Vault& vault, const std::string& client_id);

// The client card of a client of the register, seeded into the session;
// "" when the client is unknown or yields no data.
std::u32string client_card(vault::Vault& vault, const std::string& client_id, session::Session& session,
                           std::string_view lang);

// Refuses (throws a user error) when the case's type needs pattern groups
// the profile lacks; nothing without a case or a case type.
void assert_pattern_groups_for_case(vault::Vault& vault, const std::string& case_id,
                                    const std::vector<std::string>& groups, const std::string& profile);

}  // namespace kestravane::turn

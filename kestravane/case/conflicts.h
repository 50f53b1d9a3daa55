// The conflict-of-interest check across cases.
//
// Real names never leave a case in the clear: each case stores, for its
// parties that hold a role and whose pseudonym has a real value in the
// case session, a map from the keyed hash of the normalised real name to
// the role (vault section `__party_hmacs__`, keyed by the vault's conflict
// salt). A case's check compares its own map with every other case's map
// and reports each party that holds, in another case, a role the case type
// declares opposed to its role here.
//
// Thread-safety: pure functions.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kestravane/core/json.h"

namespace kestravane::cases {

inline constexpr const char* NO_CONFLICT_PAIRS_NOTE = "Diese Aktenart erklaert keine gegnerischen Rollenpaare.";

struct ConflictHit {
  std::string case_id;  // the other case
  std::string own_role;
  std::string other_role;
  std::string party_id;  // the party of this case
  core::Json to_dict() const;
};

// The comparison form of a real name: NFC, lower case, umlauts and ß
// written out, every run of other characters than a-z and 0-9 a blank,
// title words dropped, the words sorted and joined by one blank. So
// "Dr. Müller, Hans" and "Hans Mueller" compare equal.
std::string normalize_name(const std::string& name);

// Lower-case hex HMAC-SHA256 of the comparison form's UTF-8 bytes, keyed
// with the salt (raw bytes).
std::string name_hmac(const std::string& name, const std::string& salt);

// Whether two roles are opposed by one of the pairs (order within a pair
// does not matter; pairs of another size are passed over).
bool conflicting(const std::string& a, const std::string& b, const std::vector<std::vector<std::string>>& pairs);

// This case's parties: name hash -> (party id, role), in order.
using OwnParties = std::vector<std::pair<std::string, std::pair<std::string, std::string>>>;
// The other cases: case id -> (name hash -> role), in order.
using OtherCases = std::vector<std::pair<std::string, std::map<std::string, std::string>>>;

std::vector<ConflictHit> find_conflicts(const OwnParties& own, const OtherCases& others,
                                        const std::vector<std::vector<std::string>>& pairs);

}  // namespace kestravane::cases

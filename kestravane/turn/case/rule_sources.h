// Where the detection rules of a request come from: the profile's pattern
// groups widened by the active country, the profile's custom
// abbreviations, and the learned rules and user-defined categories of the
// open vault for the profile (the case's own learned entries first).
//
// Thread-safety: reads the profile registry, the active country of the
// calling thread and the vault (which locks itself).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/session/change_record.h"
#include "kestravane/turn/case/rule_options.h"

namespace kestravane::vault {
class Vault;
}

namespace kestravane::turn {

// The profile's groups (["standard"] for a profile the registry does not
// have) plus the active country's own groups. Refuses (a user error) a
// profile the active country does not offer.
std::vector<std::string> pattern_groups_for(std::string_view profile);

struct LearnedRules {
  std::vector<engine::LearnedEntry> learned;
  std::vector<core::Json> user_categories;
};

// Rules whose profile is empty or this profile, the case's own learned
// entries first; without a vault, or on any failure, none.
LearnedRules learned_for_profile(vault::Vault* vault, std::string_view profile, const std::string& case_id);

// The profile's custom abbreviations as patterns.
std::vector<engine::CustomPatternRule> custom_patterns_for(std::string_view profile);

// All four for one request.
RuleOptions rule_options_for(vault::Vault* vault, std::string_view profile, const std::string& case_id);

// Pseudonymises the text with the session (changed in place) under these
// rules, exactly as the AI client does before it sends.
session::AnonymizeResult anonymize_with(std::u32string_view text, session::Session& session, const std::string& mode,
                                        const RuleOptions& rules);

// The anonymisation call's form of stored learned rules (maps that are no
// objects are left out).
std::vector<engine::LearnedEntry> learned_entries(const std::vector<core::Json>& records);

// The values the learned rules release as "not personal data".
std::vector<std::u32string> released_values(const std::vector<engine::LearnedEntry>& learned);

}  // namespace kestravane::turn
